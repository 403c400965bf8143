// MIDI controller number to learned parameter. Fixed storage so the audio thread can read
// and learn without allocating; the parameter is kept as its host index and named by ID
// only on the editor's and the preset reader's side.
#pragma once

#include "engine/DspHelpers.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

class MidiLearnMap
{
public:
    static constexpr int numControllers = 256;

    explicit MidiLearnMap(const juce::AudioProcessorValueTreeState& state);

    // Assigns a controller to a parameter ID; an ID that names no parameter, or a controller
    // outside 0..255, changes nothing. Returns whether the assignment was made.
    bool set(int controller, const juce::String& parameterId);

    // Audio thread: assigns by host parameter index (no lookup, no allocation).
    void setHostIndex(int controller, int hostIndex);

    // The parameter ID assigned to the controller, or empty.
    juce::String get(int controller) const;

    // Host index of the assigned parameter, or -1.
    int getHostIndex(int controller) const;

    bool contains(int controller) const { return getHostIndex(controller) >= 0; }
    void clear();

private:
    const juce::AudioProcessorValueTreeState& state;
    std::array<dsp::Relaxed<int>, numControllers> entries;
};
