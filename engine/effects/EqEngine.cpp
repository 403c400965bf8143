#include "engine/effects/EqEngine.h"

#include "engine/effects/EffectSampleRate.h"
#include "engine/ParameterAccess.h"

namespace
{
constexpr const char* kIds[] = {"eqOn", "eqAmount", "eqFreq", "eqQ"};
} // namespace

EqEngine::EqEngine(juce::AudioProcessorValueTreeState& s) : state(s)
{
    prepare(44100.0f);
    ParameterAccess::listenAndApply(state, *this, kIds);
}

EqEngine::~EqEngine()
{
    ParameterAccess::stopListening(state, *this, kIds);
}

void EqEngine::parameterChanged(const juce::String& id, float x)
{
    if (id == "eqOn")
        on = x > 0.5f;
    else if (id == "eqAmount")
        gain = x;
    else if (id == "eqFreq")
        frequency = 14960.0f * x * x * x * x + 40.0f;
    else if (id == "eqQ")
        bandwidth = (1.0f - x) * 1.9f + 0.1f;
}

void EqEngine::refreshParameters()
{
    ParameterAccess::applyCurrent(state, *this, kIds);
}

void EqEngine::prepare(float sampleRate)
{
    filter.setSampleRate(dsp::usableSampleRate(sampleRate));
    filter.setCoefficients(10000.0f, 1.0f, 0.0f);
}

void EqEngine::process(float& left, float& right)
{
    if (!fade.follow(on.load()))
        return;

    filter.setCoefficients(frequency.load(), bandwidth.load(), gain.load());
    const float filteredLeft = filter.processLeft(left);
    const float filteredRight = filter.processRight(right);
    fade.mix(left, right, filteredLeft, filteredRight);
}
