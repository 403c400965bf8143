// The flash rule shared by the text, arrow and preset-browser buttons: with flashOnClick
// set, a click leaves the button on for 200 ms instead of toggling it for good.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

template <typename ButtonBase> class FlashingButton : public ButtonBase, public juce::Timer
{
public:
    template <typename... Args> explicit FlashingButton(Args&&... args) : ButtonBase(std::forward<Args>(args)...)
    {
        this->setWantsKeyboardFocus(false);
    }

    ~FlashingButton() override { stopTimer(); }

    static constexpr int kFlashMilliseconds = 200;

    bool flashOnClick = false;

    using ButtonBase::clicked;

    // A click while the flash runs starts the 200 ms again.
    void clicked() override
    {
        if (!flashOnClick)
            return;
        this->setToggleState(true, juce::dontSendNotification);
        startTimer(kFlashMilliseconds);
    }

    void timerCallback() override
    {
        stopTimer();
        this->setToggleState(false, juce::dontSendNotification);
        this->repaint();
    }
};
