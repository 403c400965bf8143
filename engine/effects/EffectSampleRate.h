// The sample rate an effect is prepared for. A host rate that is 0, negative or not a
// number would give empty buffers and infinite coefficients, so it becomes 44100; rates
// below 1 kHz are treated the same way (no delay line or comb fits them), and absurdly high
// ones are limited so that buffer lengths stay within int range.
#pragma once

#include <cmath>

namespace dsp
{
constexpr float minimumEffectSampleRate = 1000.0f;
constexpr float maximumEffectSampleRate = 768000.0f;

inline float usableSampleRate(float sampleRate)
{
    if (!(std::isfinite(sampleRate) && sampleRate >= minimumEffectSampleRate))
        return 44100.0f;
    return sampleRate < maximumEffectSampleRate ? sampleRate : maximumEffectSampleRate;
}

// Buffers are reserved for at least this rate when an effect is built, before any host
// has said which rate it runs at.
constexpr float defaultReservedSampleRate = 48000.0f;
} // namespace dsp
