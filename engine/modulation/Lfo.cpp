/*
 * Drives a single LFO through the lane-wide step. process copies its scalar fields into every lane
 * of a four-wide State, advances one sample and writes lane 0 back, so the fields carry the state
 * between calls. setSampleRate updates the rate, its reciprocal and the slew's rate together,
 * since step reads all three.
 */
#include "engine/modulation/Lfo.h"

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
    using V = dsp::Vec4;
    using I = lanes::I<V>;
    State<V> s{dsp::splat(phase),      dsp::splat(heldValue),    dsp::splat(fadeIn),
               dsp::splat(slew.value), dsp::splat(slew.step),    dsp::splat(slew.factor),
               I{} + delayCounter,     I{} + (slewJump ? 1 : 0), I{} + static_cast<int32_t>(seed.state)};
    const float out = step<V>(s, dsp::splat(rate), dsp::splat(sampleRate), dsp::splat(inverseSampleRate),
                              dsp::splat(slew.sampleRate), {waveform, delay, unipolar, slewAmount}, I{} - 1)[0];
    phase = s.phase[0];
    heldValue = s.heldValue[0];
    fadeIn = s.fadeIn[0];
    slew.value = s.slewValue[0];
    slew.step = s.slewStep[0];
    slew.factor = s.slewFactor[0];
    delayCounter = s.delayCounter[0];
    slewJump = s.slewJump[0] != 0;
    seed.state = static_cast<uint32_t>(s.seed[0]);
    return out;
}
