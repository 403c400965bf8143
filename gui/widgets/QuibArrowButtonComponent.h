// The small left or right arrow beside the preset name; flashes on a click.
#pragma once

#include "gui/widgets/FlashingButton.h"

class QuibArrowButtonComponent : public FlashingButton<juce::Button>
{
public:
    QuibArrowButtonComponent();

    bool pointsLeft = false;

protected:
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibArrowButtonComponent)
};
