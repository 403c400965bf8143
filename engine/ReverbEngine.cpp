/*
 * Empty reverb definitions: every method returns at once, so process leaves both samples as they
 * are.
 */
#include "engine/ReverbEngine.h"

ReverbEngine::ReverbEngine(juce::AudioProcessorValueTreeState&) {}
ReverbEngine::~ReverbEngine() = default;
void ReverbEngine::parameterChanged(const juce::String&, float) {}
void ReverbEngine::refreshParameters() {}
void ReverbEngine::prepare(float) {}
void ReverbEngine::process(float&, float&) {}
void ReverbEngine::reserve(float) {}
