// A text toggle drawn as a filled rounded box; optionally flashes for 200 ms on a click
// instead of staying on.
#pragma once

#include "gui/widgets/FlashingButton.h"

class QuibTextButton : public FlashingButton<juce::ToggleButton>
{
public:
    explicit QuibTextButton(const juce::String& captionText);

    // What is drawn: a copy of the constructor's text.
    const juce::String caption;

protected:
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibTextButton)
};
