// Placeholder until MPE input lands.
#pragma once

#include "engine/QuibMpeInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

class QuibMpeProcessor : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Takes the MPE interface but keeps no reference to it.
    explicit QuibMpeProcessor(QuibMpeInterface&) {}
    // Ignores every parameter change and stores nothing.
    void parameterChanged(const juce::String&, float) override {}
    void applyPendingModeSwitch() {}
    // Always reports MPE as off, whatever the parameters say.
    bool isMpeEnabled() const { return false; }
    void processNextMidiEvent(const juce::MidiMessage&) {}
    void setNotePressure(int, float) {}
    void setNotePitch(int, float) {}
    void setNoteTimbre(int, float) {}
    void setPitchBend(int, float) {}
};
