// The vertical bar fader of the envelope sections and the sequencer steps.
#pragma once

#include "gui/widgets/MidiLearnTarget.h"
#include "gui/widgets/QuibDisplayCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QuibSliderComponent : public juce::Slider, public QuibSetOnDisplay
{
public:
    QuibSliderComponent();

    // A press then records parameterId as the processor's touched parameter.
    void setMidiLearnTarget(QuibAudioProcessor* processor, juce::String parameterId);

    void setOnDisplay(QuibShowOnDisplayCallback* callback) override { displayCallback = callback; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    MidiLearnTarget midiLearn;
    QuibShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE(QuibSliderComponent)
};
