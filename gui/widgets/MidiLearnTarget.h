// Where a control records itself for MIDI learn when it is pressed: the editor model's
// touched parameter. Controls without a target record nothing.
#pragma once

#include <juce_core/juce_core.h>

class QuibAudioProcessor;

struct MidiLearnTarget
{
    QuibAudioProcessor* processor = nullptr;
    juce::String parameterId;

    // Message thread: makes parameterId the processor's touched parameter.
    void touch() const;
};
