/*
 * Chorus methods that accept the parameter tree, the sample rate and the stereo pair passed by
 * reference, and leave both samples and all state unchanged.
 */
#include "engine/ChorusEngine.h"

ChorusEngine::ChorusEngine(juce::AudioProcessorValueTreeState&) {}
ChorusEngine::~ChorusEngine() = default;
void ChorusEngine::parameterChanged(const juce::String&, float) {}
void ChorusEngine::refreshParameters() {}
void ChorusEngine::prepare(float) {}
void ChorusEngine::process(float&, float&) {}
void ChorusEngine::reserve(float) {}
