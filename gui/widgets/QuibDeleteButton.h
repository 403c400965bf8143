// A small square toggle marked with an X: deletes the row it sits on.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibDeleteButton : public juce::ToggleButton
{
public:
    QuibDeleteButton() { setWantsKeyboardFocus(false); }

protected:
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibDeleteButton)
};
