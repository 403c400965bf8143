// The arithmetic of the voice filters for one lane, written over a lane type so that the
// same source runs on four or eight voices at once: the cutoff and resonance mapping, the
// ladder's per-sample coefficients and one oversampled ladder step.
#pragma once

#include "engine/LaneMath.h"

namespace ladder
{
constexpr int numModes = 9;

// Weights of the ladder's input after feedback (w0) and its four stage outputs (w1..w4).
// "LP 1P" and "LP 3P" come out with inverted polarity because their tap is subtracted.
constexpr float kModeWeights[numModes][5] = {
    {0, 0, 0, 0, 1}, // "LP 4P"
    {0, 0, 0, 1, 0}, // "LP 3P"
    {0, 0, 1, 0, 0}, // "LP 2P"
    {0, 1, 0, 0, 0}, // "LP 1P"
    {1, 2, 1, 0, 0}, // "HP 2P"
    {1, 3, 3, 1, 0}, // "HP 3P"
    {0, 0, 1, 2, 1}, // "BP 4P"
    {1, 2, 2, 0, 0}, // "Notch 2P"
    {1, 3, 6, 4, 0}, // "All Pass"
};

// Twice the cutoff over the sample rate for a cutoff of 55 * 2^((x - 69) / 12) Hz times the
// jitter, limited to 0..2 (the sample rate itself, half the Nyquist frequency at 4x); NaN
// gives 0.
template <typename V> BRENOR_INLINE V normalisedCutoff(V x, V jitter, float inverseSampleRate)
{
    const V fn = inverseSampleRate * jitter * lanes::fastExp2<V>((x - 24.0f - 45.0f) * 0.083333336f) * 440.0f * 0.25f;
    const V two = dsp::splat<V>(2.0f);
    return dsp::select<V>(fn > V{}, dsp::select<V>(fn < two, fn, two), V{});
}

// g = tan(pi * cutoff / (4 * sampleRate)) for fn 0..2, by two short polynomials.
template <typename V> BRENOR_INLINE V cutoffCoefficient(V fn)
{
    const V w = fn * 0.125f * 3.14159274f;
    const V c = 1.0f - 0.636619747f * lanes::absolute(w);
    const V cosine = c + 0.546413362f * c * (1.0f - c * c);
    return lanes::parabolicSinPolynomial<V>(w) / cosine;
}

// Resonance feedback: up to 5.5 at low cutoffs, 3.52 at fn = 2; never negative.
template <typename V> BRENOR_INLINE V resonanceFeedback(V fn, V resonance)
{
    const V one = dsp::splat<V>(1.0f);
    const V k = (1.0f - 0.18f * fn) * 5.5f * dsp::select<V>(resonance < one, resonance, one);
    return dsp::select<V>(V{} < k, k, V{});
}

// What the ladder derives from g and k once per output sample; the four oversampled steps
// of a sample share it.
template <typename V> struct Coefficients
{
    V g, twoG, k, inputGain, G, a4, s1Weight, s2Weight, s3Weight, denominator;
};

template <typename V> BRENOR_INLINE Coefficients<V> coefficients(V g, V k)
{
    const V one = dsp::splat<V>(1.0f);
    const V G = one / (one + g);
    const V a = g * G;
    const V a2 = a * a;
    const V a4 = a2 * a2;
    // 1 + 0.36363637 k offsets the passband loss that resonance causes; a^3 G, a^2 G, a G
    // are the states' shares of the resolved fourth stage.
    return {
        g,           dsp::splat<V>(2.0f) * g, k, one + dsp::splat<V>(0.36363637f) * k, G, a4, a2 * a * G, a2 * G, a * G,
        one + k * a4};
}

template <typename V> struct Weights
{
    V w0, w1, w2, w3, w4;
};

template <typename V> struct State
{
    V s1, s2, s3, s4, previousInput;
};

// One oversampled step of a zero-delay-feedback ladder with input saturation; returns the
// mode's mix of the taps.
template <typename V> BRENOR_INLINE V step(State<V>& s, V input, const Coefficients<V>& c, const Weights<V>& w)
{
    const V xin = input * c.inputGain;
    const V t = (s.previousInput + xin) * dsp::splat<V>(0.5f) - (s.s4 + dsp::splat<V>(0.05f)) * c.k;
    s.previousInput = xin;
    const V t2 = t * t;
    const V saturation = (t2 + dsp::splat<V>(50.0f)) / (dsp::splat<V>(15.0f) * t2 + dsp::splat<V>(50.0f));

    // The fourth stage's output with the feedback loop resolved (no unit delay).
    const V y4 = (c.a4 * xin + c.s1Weight * s.s1 + c.s2Weight * s.s2 + c.s3Weight * s.s3 + c.G * s.s4) / c.denominator;
    const V u = (xin - c.k * y4) * saturation;
    const V y1 = (c.g * u + s.s1) * c.G;
    const V y2 = (c.g * y1 + s.s2) * c.G;
    const V y3 = (c.g * y2 + s.s3) * c.G;

    s.s1 += c.twoG * (u - y1);
    s.s2 += c.twoG * (y1 - y2);
    s.s3 += c.twoG * (y2 - y3);
    s.s4 += c.twoG * (y3 - y4);

    return w.w0 * u - w.w1 * y1 + w.w2 * y2 - w.w3 * y3 + w.w4 * y4;
}
} // namespace ladder
