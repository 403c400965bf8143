// The vertical bar fader of the envelope sections and the sequencer steps.
#pragma once

#include "gui/widgets/DisplayReportingSlider.h"

class QuibSliderComponent : public DisplayReportingSlider
{
public:
    QuibSliderComponent();

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibSliderComponent)
};
