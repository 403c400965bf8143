/*
 * Connects the four EQ parameters to one EqFilter. The listener turns each value into a plain
 * setting. On the audio thread, process hands those settings to the filter on every sample, and
 * the StageFade blends the filtered and dry signals.
 */
#include "engine/effects/EqEngine.h"

#include "engine/ParameterAccess.h"
#include "engine/effects/EffectSampleRate.h"

namespace
{
constexpr ParamId kIds[] = {ParamId::eqOn, ParamId::eqAmount, ParamId::eqFreq, ParamId::eqQ};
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

void EqEngine::parameterChanged(const juce::String& idText, float x)
{
    const auto id = ParameterIds::find(idText);
    if (!id)
        return;
    switch (*id)
    {
        case ParamId::eqOn:
            on = x > 0.5f;
            break;
        case ParamId::eqAmount:
            gain = x;
            break;
        case ParamId::eqFreq:
            // Quartic curve: 0 gives 40 Hz, 0.5 gives 975 Hz and 1 gives 15000 Hz.
            frequency = 14960.0f * x * x * x * x + 40.0f;
            break;
        case ParamId::eqQ:
            // Inverted: 0 gives 2 octaves and 1 gives 0.1 octaves.
            bandwidth = (1.0f - x) * 1.9f + 0.1f;
            break;
        default:
            break;
    }
}

void EqEngine::refreshParameters()
{
    ParameterAccess::applyCurrent(state, *this, kIds);
}

void EqEngine::prepare(float sampleRate)
{
    filter.setSampleRate(dsp::usableSampleRate(sampleRate));
    // Computes coefficients at the new rate at once. The first processed sample replaces them
    // unless the parameter values match.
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
