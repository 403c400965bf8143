/*
 * Maps the six reverb parameters onto a ReverbCore and blends its wet output with the dry signal.
 * The listener stores shaped values and counts switch changes. process copies the values into the
 * core each sample and clears the core when the count has moved. reserve and prepare pass every
 * rate through usableSampleRate first.
 */
#include "engine/effects/ReverbEngine.h"

#include "engine/ParameterAccess.h"
#include "engine/effects/EffectSampleRate.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParamId kIds[] = {ParamId::reverbOn,    ParamId::reverbDryWet, ParamId::reverbSize,
                            ParamId::reverbDelay, ParamId::reverbLow,    ParamId::reverbHigh};
} // namespace

ReverbEngine::ReverbEngine(juce::AudioProcessorValueTreeState& s) : state(s)
{
    // Buffers for 48000 Hz are allocated before any host rate is known, and prepare(44100) fits
    // within them.
    reserve(dsp::defaultReservedSampleRate);
    prepare(44100.0f);
    ParameterAccess::listenAndApply(state, *this, kIds);
}

ReverbEngine::~ReverbEngine()
{
    ParameterAccess::stopListening(state, *this, kIds);
}

void ReverbEngine::parameterChanged(const juce::String& idText, float x)
{
    const auto id = ParameterIds::find(idText);
    if (!id)
        return;
    switch (*id)
    {
        case ParamId::reverbOn:
            on = x > 0.5f;
            onChanges.fetch_add(1, std::memory_order_relaxed);
            break;
        case ParamId::reverbDryWet:
            // Squared: 0.5 gives a wet share of 0.25.
            wet = x * x;
            break;
        case ParamId::reverbSize:
            // x = 1 gives 1, x = 0 gives 0, and x = 0.5 gives about 0.82.
            size = 1.0f - (std::exp((1.0f - x) * 2.9957323f) - 1.0f) / 19.0f;
            break;
        case ParamId::reverbDelay:
            preDelay = x * x;
            break;
        case ParamId::reverbLow:
            // Ranges over 0.1..1, so x = 0 still gives 0.1.
            lowPass = 0.9f * x * x + 0.1f;
            break;
        case ParamId::reverbHigh:
            highPass = x * x;
            break;
        default:
            break;
    }
}

void ReverbEngine::refreshParameters()
{
    ParameterAccess::applyCurrent(state, *this, kIds);
}

void ReverbEngine::reserve(float maxSampleRate)
{
    maxSampleRate = dsp::usableSampleRate(maxSampleRate);
    if (maxSampleRate <= reservedRate)
        return;
    reservedRate = maxSampleRate;
    core.reserve(maxSampleRate);
    // Re-prepares at the current rate so the lines take the lengths the larger buffers now allow.
    prepare(sampleRate);
}

void ReverbEngine::prepare(float rate)
{
    sampleRate = dsp::usableSampleRate(rate);
    core.prepare(sampleRate);
}

void ReverbEngine::process(float& left, float& right)
{
    if (!on.load())
        return;
    const float w = std::clamp(wet.load(), 0.0f, 1.0f);
    if (!(w > 0.0f))
        return;

    core.size = size.load();
    core.preDelay = preDelay.load();
    core.lowPass = lowPass.load();
    core.highPass = highPass.load();

    const uint32_t changes = onChanges.load(std::memory_order_relaxed);
    // Reached only when the reverb is on with some wet share, so a clear waits for the first
    // processed sample. A counter also catches an off and on between two samples.
    if (changes != clearedOnChanges)
    {
        // A switch-on starts from silence: nothing left in the combs, allpasses or the
        // pre-delay from before the reverb was last switched off.
        clearedOnChanges = changes;
        core.clear();
        core.clearPreDelay();
    }

    float l = left, r = right;
    core.process(l, r);
    // Linear dry/wet blend by the squared share.
    left = left * (1.0f - w) + w * l;
    right = right * (1.0f - w) + w * r;
}
