// The rotary knob: a dark cap with a drop shadow and a pointer, optionally inside a value
// ring in the arc colour; unipolar, bipolar or five-step.
#pragma once

#include "gui/widgets/MidiLearnTarget.h"
#include "gui/widgets/QuibDisplayCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QuibKnob : public juce::Slider, public QuibSetOnDisplay
{
public:
    // bipolar: the value arc grows from the top centre. showArc: draw the ring, the arc
    // and the value dot (the cap is then smaller).
    QuibKnob(bool bipolar, bool showArc);

    // A press then records parameterId as the processor's touched parameter.
    void setMidiLearnTarget(QuibAudioProcessor* processor, juce::String parameterId);

    void setOnDisplay(QuibShowOnDisplayCallback* callback) override { displayCallback = callback; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    // The value box is never laid out, so it never shows.
    void resized() override {}

    // Five positions from -90 to +90 degrees; the value itself stays continuous.
    bool stepped = false;
    const bool bipolar;
    const bool showArc;

private:
    MidiLearnTarget midiLearn;
    QuibShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE(QuibKnob)
};
