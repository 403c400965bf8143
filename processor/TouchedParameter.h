// The parameter of the control last pressed in the editor, for MIDI learn. The editor sets
// and reads it by ID; the audio thread reads the parameter's host index without a lock.
#pragma once

#include "engine/LockedString.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

class TouchedParameter
{
public:
    explicit TouchedParameter(const juce::AudioProcessorValueTreeState& stateToUse) : state(stateToUse) {}

    // Message thread. An empty or unknown ID clears it.
    void set(const juce::String& parameterId)
    {
        auto* parameter = parameterId.isEmpty() ? nullptr : state.getParameter(parameterId);
        id.set(parameter != nullptr ? parameterId : juce::String());
        index.store(parameter != nullptr ? parameter->getParameterIndex() : -1, std::memory_order_relaxed);
    }

    juce::String get() const { return id.get(); }

    // Host index of the parameter, or -1 when none is set.
    const std::atomic<int>& hostIndex() const { return index; }

private:
    const juce::AudioProcessorValueTreeState& state;
    LockedString id;
    std::atomic<int> index{-1};
};
