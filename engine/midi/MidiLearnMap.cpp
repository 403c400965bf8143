/*
 * Keeps one atomic host parameter index per controller number, with -1 meaning unassigned.
 * Parameter IDs are turned into indices through the value tree state when setting, and back into
 * IDs through the processor's parameter list when getting. The audio thread reads and writes the
 * indices directly.
 */
#include "engine/midi/MidiLearnMap.h"

MidiLearnMap::MidiLearnMap(const juce::AudioProcessorValueTreeState& stateToUse) : state(stateToUse)
{
    // Every slot starts unassigned, so contains stays false until a controller is learned.
    clear();
}

bool MidiLearnMap::set(int controller, const juce::String& parameterId)
{
    if (!juce::isPositiveAndBelow(controller, numControllers))
        return false;
    auto* parameter = state.getParameter(parameterId);
    if (parameter == nullptr)
        return false;
    entries[static_cast<size_t>(controller)] = parameter->getParameterIndex();
    return true;
}

void MidiLearnMap::setHostIndex(int controller, int hostIndex)
{
    if (juce::isPositiveAndBelow(controller, numControllers))
        entries[static_cast<size_t>(controller)] = hostIndex;
}

int MidiLearnMap::getHostIndex(int controller) const
{
    return juce::isPositiveAndBelow(controller, numControllers) ? entries[static_cast<size_t>(controller)].load() : -1;
}

juce::String MidiLearnMap::get(int controller) const
{
    const auto index = getHostIndex(controller);
    const auto& parameters = state.processor.getParameters();
    if (!juce::isPositiveAndBelow(index, parameters.size()))
        return {};
    // A parameter that carries no ID yields an empty string, the same as an unassigned controller.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameters[index]))
        return withId->getParameterID();
    return {};
}

void MidiLearnMap::clear()
{
    for (auto& entry : entries)
        entry = -1;
}
