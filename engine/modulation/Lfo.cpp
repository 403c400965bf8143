#include "engine/modulation/Lfo.h"

#include <algorithm>
#include <cmath>

void Lfo::setSampleRate(float rate)
{
    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    slew.sampleRate = rate;
}

void Lfo::retrigger(float startPhase)
{
    phase = startPhase;
    delayCounter = 0;
    fadeIn = 0.0f;
    heldValue = seed.next();
}

float Lfo::process(int waveform, float rate, float delay, bool unipolar, float slewAmount)
{
    // NaN counts as 0 and the rate is kept below one cycle per sample, so a runaway
    // modulation value can neither poison the phase nor spin the wrap loop forever.
    const float r = rate > 0.0f ? std::min(rate, sampleRate) : 0.0f;

    if (delay == 0.0f || fadeIn >= 1.0f)
        fadeIn = 1.0f;
    else if (delayCounter < static_cast<int32_t>(sampleRate * delay * 2.0f))
    {
        fadeIn = 0.0f;
        ++delayCounter;
    }
    else
        fadeIn = std::min(1.0f, fadeIn + (1.01f - delay) * inverseSampleRate * 20.0f);

    phase += inverseSampleRate * r;
    const float p = phase;

    float w = 0.0f;
    switch (waveform)
    {
        case triangle:
            w = 2.0f * static_cast<float>(std::fabs(2.0 * static_cast<double>(p) - 1.0)) - 1.0f;
            break;
        case sine:
            w = dsp::parabolicSin(static_cast<float>(static_cast<double>(p) * 3.141592653589793 * 2.0));
            break;
        case square:
            w = p < 0.5f ? 1.0f : -1.0f;
            break;
        case saw:
            w = 2.0f * p - 1.0f;
            break;
        case sampleAndHold:
            if (p >= 1.0f)
            {
                heldValue = seed.next();
                // Every jump then takes the same fraction of a period, whatever its size.
                slew.factor = std::fabs(slew.value - heldValue) * 0.25f;
            }
            w = heldValue;
            break;
        case noise:
            w = seed.next();
            break;
        default:
            break;
    }

    while (phase >= 1.0f)
        phase -= 1.0f;

    const float out = w * fadeIn + (unipolar ? 1.0f : 0.0f);

    if (!(slewAmount > 0.0f))
        return out;
    if (slewJump)
    {
        slew.value = out;
        slewJump = false;
        return out;
    }
    if (waveform == triangle || waveform == sine || waveform == noise)
        return out;
    if (waveform == square || waveform == saw)
        slew.factor = 1.0f;

    const float distance = 1.0f - slewAmount;
    slew.step = (1.0f / slew.sampleRate) * (r * (100.0f * distance * distance + 4.0f)) * slew.factor;
    return slew.moveToward(out);
}
