// A button with a caption and a momentary flag; the base of the icon button.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibButton : public juce::Button
{
public:
    QuibButton(const juce::String& caption, bool isMomentary);

    const bool momentary;

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE(QuibButton)
};
