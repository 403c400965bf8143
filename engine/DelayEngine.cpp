/*
 * Delay methods, the tempo setter included, that accept their arguments and leave the left and
 * right samples passed by reference unchanged.
 */
#include "engine/DelayEngine.h"

DelayEngine::DelayEngine(juce::AudioProcessorValueTreeState&) {}
DelayEngine::~DelayEngine() = default;
void DelayEngine::parameterChanged(const juce::String&, float) {}
void DelayEngine::refreshParameters() {}
void DelayEngine::prepare(float) {}
void DelayEngine::process(float&, float&) {}
void DelayEngine::reserve(float) {}
void DelayEngine::setBpm(float) {}
