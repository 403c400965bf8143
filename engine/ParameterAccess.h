// How engine objects reach the host parameters: through the processor's parameter state,
// naming parameters by their ID text.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterAccess
{

// Normalised value 0..1 of a parameter, or 0 for an unknown ID. The lookup neither locks
// nor allocates.
inline float normalisedValue(const juce::AudioProcessorValueTreeState& state, juce::StringRef id)
{
    if (auto* parameter = state.getParameter(id))
        return parameter->getValue();
    return 0.0f;
}

// Plain value (0 to the parameter's maximum), or 0 for an unknown ID.
inline float plainValue(const juce::AudioProcessorValueTreeState& state, juce::StringRef id)
{
    if (auto* value = state.getRawParameterValue(id))
        return value->load(std::memory_order_relaxed);
    return 0.0f;
}

// Every parameter ID of the processor, in host order.
inline juce::StringArray allParameterIds(const juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray ids;
    for (auto* parameter : state.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            ids.add(withId->getParameterID());
    return ids;
}

// Registers a listener for each ID and applies each ID's current plain value to it.
inline void listenAndApply(juce::AudioProcessorValueTreeState& state,
                           juce::AudioProcessorValueTreeState::Listener& listener,
                           std::initializer_list<const char*> ids)
{
    for (auto* id : ids)
    {
        state.addParameterListener(id, &listener);
        listener.parameterChanged(id, plainValue(state, id));
    }
}

} // namespace ParameterAccess
