// The voice's ADSR envelope: exponential-like segments whose curvature is blended between
// a fast-start and a slow-start curve by a shape value per segment. The step is written over
// a lane type, so the voices' envelopes advance side by side; Adsr is one envelope on its own.
#pragma once

#include "engine/LaneMath.h"

#include <cstdint>

class Adsr
{
public:
    enum Stage : int32_t
    {
        attack = 0,
        decay = 1,
        sustain = 2,
        release = 3,
        idle = 4
    };

    // Rates are per-sample steps (0 means only the minimum rate acts), the sustain level and
    // shapes are 0..1; the same for every lane.
    struct Settings
    {
        float attackRate, decayRate, sustainLevel, releaseRate, attackShape, decayShape, releaseShape;
    };

    // Advances one sample and returns the level.
    float process(float attackRate, float decayRate, float sustainLevel, float releaseRate, float attackShape,
                  float decayShape, float releaseShape);

    void setSampleRate(float sampleRate) { minimumRate = minimumRateFor(sampleRate); }
    static float minimumRateFor(float sampleRate) { return 1.0f / (6.0f * sampleRate); }

    // One sample of the envelopes in the lanes: stage and value advance, the level is returned.
    // m is the minimum rate.
    template <typename V> static BRENOR_INLINE V step(lanes::I<V>& stage, V& value, V m, const Settings& s);

    int32_t stage = idle; // any value above release behaves as idle
    float value = 0.0f;
    // Guarantees progress when a rate is 0: a full attack or release then lasts about 8.6 s.
    float minimumRate = 1.0f / (6.0f * 44100.0f);
};

template <typename V> BRENOR_INLINE V Adsr::step(lanes::I<V>& stage, V& value, V m, const Settings& s)
{
    using dsp::select;
    using dsp::splat;
    const V v = value;
    const float a = s.attackRate, b = s.decayRate, sustainLevel = s.sustainLevel, r = s.releaseRate;
    const float e = s.attackShape, f = s.decayShape, g = s.releaseShape;

    // Attack approaches 1.01 so the top is reached in finite time; the shaped curve grows with v.
    const V attackPlain = ((1.0f - v) * 2.0f + 0.12f) * m + (1.01f - v) * a;
    V increment = attackPlain;
    if (e > 0.0f)
        increment = attackPlain * (1.0f - e) + ((2.0f * v + 0.12f) * m + (0.01f + v) * a) * e;
    const V attacked = v + increment;
    const auto attackDone = attacked >= 1.0f;

    // Decay approaches 0.05 below the sustain level, so the sustain threshold is always crossed.
    const V d = v - sustainLevel;
    const V decayPlain = (0.12f + d) * m + (0.05f + d) * b;
    V decrement = decayPlain;
    if (f > 0.0f)
        decrement = decayPlain * (1.0f - f) + (((1.0f - d) + 0.12f) * m + ((1.0f - d) + 0.05f) * b) * f;
    const V decayed = v - decrement;
    const auto decayGoes = 0.001f + sustainLevel < decayed;

    const V releasePlain = (2.0f * v + 0.12f) * m + (0.001f + v) * r;
    V releaseStep = releasePlain;
    if (g > 0.0f)
        releaseStep = releasePlain * (1.0f - g) + (((1.0f - v) * 2.0f + 0.12f) * m + (1.001f - v) * r) * g;
    const V released = v - releaseStep;
    const auto releaseDone = released <= 0.0001f;

    const auto isAttack = stage == int32_t{attack}, isDecay = stage == int32_t{decay};
    const auto isSustain = stage == int32_t{sustain}, isRelease = stage == int32_t{release};
    const V held = splat<V>(sustainLevel);
    const V attackOut = select<V>(attackDone, splat<V>(1.0f), attacked);
    const V decayOut = select<V>(decayGoes, decayed, held);
    const V releaseOut = select<V>(releaseDone, V{}, released);
    const V out =
        select<V>(isAttack, attackOut,
                  select<V>(isDecay, decayOut, select<V>(isSustain, held, select<V>(isRelease, releaseOut, V{}))));
    // An idle (or unknown) stage keeps its value.
    value = select<V>(isAttack | isDecay | isSustain | isRelease, out, v);
    stage = select<lanes::I<V>>(isAttack & attackDone, stage + 1,
                                select<lanes::I<V>>(isDecay & ~decayGoes, stage + 1,
                                                    select<lanes::I<V>>(isRelease & releaseDone, stage + 1, stage)));
    return out;
}
