// The rotary knob: a dark cap with a drop shadow and a pointer, optionally inside a value
// ring in the arc colour; unipolar, bipolar or five-step.
#pragma once

#include "gui/widgets/DisplayReportingSlider.h"

class QuibKnob : public DisplayReportingSlider
{
public:
    // bipolar: the value arc grows from the top centre. showArc: draw the ring, the arc
    // and the value dot (the cap is then smaller).
    QuibKnob(bool bipolar, bool showArc);

    void paint(juce::Graphics& g) override;
    // The value box is never laid out, so it never shows.
    void resized() override {}

    // Five positions from -90 to +90 degrees; the value itself stays continuous.
    bool stepped = false;
    const bool bipolar;
    const bool showArc;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibKnob)
};
