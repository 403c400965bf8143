// A toggle drawn as a padlock, green when on.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibLockButton : public juce::ToggleButton
{
public:
    QuibLockButton();

protected:
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibLockButton)
};
