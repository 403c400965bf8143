// What the knob and the fader share: a slider that reports the mouse entering it to the
// parameter display and, given a MIDI-learn target, records its parameter when pressed.
#pragma once

#include "gui/widgets/MidiLearnTarget.h"
#include "gui/widgets/QuibDisplayCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DisplayReportingSlider : public juce::Slider, public QuibSetOnDisplay
{
public:
    // A press then records parameterId as the processor's touched parameter.
    void setMidiLearnTarget(QuibAudioProcessor* processor, juce::String parameterId);

    void setOnDisplay(QuibShowOnDisplayCallback* callback) override { displayCallback = callback; }

    // Tells the display callback, when there is one; the framework's own handling is not
    // wanted here.
    void mouseEnter(const juce::MouseEvent& event) override;
    // Records the MIDI-learn target, then the slider's usual press.
    void mouseDown(const juce::MouseEvent& event) override;

private:
    MidiLearnTarget midiLearn;
    QuibShowOnDisplayCallback* displayCallback = nullptr;
};
