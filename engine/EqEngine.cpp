/*
 * process leaves both references as they are, and the other methods hold no state to update.
 */
#include "engine/EqEngine.h"

EqEngine::EqEngine(juce::AudioProcessorValueTreeState&) {}
EqEngine::~EqEngine() = default;
void EqEngine::parameterChanged(const juce::String&, float) {}
void EqEngine::refreshParameters() {}
void EqEngine::prepare(float) {}
void EqEngine::process(float&, float&) {}
