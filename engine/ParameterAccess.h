// How engine objects reach the host parameters: through the processor's parameter state,
// naming each parameter by its typed ID.
#pragma once

#include "engine/ParameterId.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterAccess
{

// Plain value (0 to the parameter's maximum), or 0 when the state has no such parameter. The
// lookup neither locks nor allocates.
inline float plainValue(const juce::AudioProcessorValueTreeState& state, ParamId id)
{
    if (auto* value = state.getRawParameterValue(ParameterIds::text(id)))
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

// Hands each ID's current plain value to the listener, in the order of ids.
template <typename Ids>
void applyCurrent(const juce::AudioProcessorValueTreeState& state,
                  juce::AudioProcessorValueTreeState::Listener& listener, const Ids& ids)
{
    for (const ParamId id : ids)
        listener.parameterChanged(ParameterIds::text(id), plainValue(state, id));
}

// Registers a listener for each ID and applies each ID's current plain value to it.
template <typename Ids>
void listenAndApply(juce::AudioProcessorValueTreeState& state, juce::AudioProcessorValueTreeState::Listener& listener,
                    const Ids& ids)
{
    for (const ParamId id : ids)
    {
        state.addParameterListener(ParameterIds::text(id), &listener);
        listener.parameterChanged(ParameterIds::text(id), plainValue(state, id));
    }
}

// Unregisters the listener from each ID (its destructor's counterpart of listenAndApply).
template <typename Ids>
void stopListening(juce::AudioProcessorValueTreeState& state, juce::AudioProcessorValueTreeState::Listener& listener,
                   const Ids& ids)
{
    for (const ParamId id : ids)
        state.removeParameterListener(ParameterIds::text(id), &listener);
}

} // namespace ParameterAccess
