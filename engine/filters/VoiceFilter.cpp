/*
 * Runs the two stereo ladder filters of one voice as one Vec4, with lanes 0 and 1 for filter 1 and
 * lanes 2 and 3 for filter 2. coefficients packs each filter's g and k into its pair of lanes once
 * per output sample. process loads the states, runs the four oversampled steps in order with those
 * coefficients and the mode weights, and stores the states back. setModes rewrites the weights
 * only when a mode changes.
 */
#include "engine/filters/VoiceFilter.h"
#include "engine/Vec4.h"

namespace
{
// Weights of the ladder's input after feedback (w0) and its four stage outputs (w1..w4).
// "LP 1P" and "LP 3P" come out with inverted polarity because their tap is subtracted.
constexpr float kModeWeights[VoiceFilter::numModes][5] = {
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

using dsp::load;
using dsp::splat;
using dsp::store;
using dsp::Vec4;

struct LadderState
{
    Vec4 s1, s2, s3, s4, previousInput;
};

struct LadderCoefficients
{
    Vec4 g, twoG, k, inputGain, G, a4, s1Weight, s2Weight, s3Weight, denominator;
    Vec4 w0, w1, w2, w3, w4;
};

// t averages this step's input with the previous one and subtracts k times (s4 + 0.05). Its
// saturation factor is 1 at t = 0 and falls toward 1/15 as t grows; t = 1 gives 51/65, about 0.78.
// u feeds back the resolved y4, so the loop has no unit delay.
inline Vec4 ladderStep(LadderState& s, Vec4 input, const LadderCoefficients& c)
{
    const Vec4 xin = input * c.inputGain;
    const Vec4 t = (s.previousInput + xin) * splat(0.5f) - (s.s4 + splat(0.05f)) * c.k;
    s.previousInput = xin;
    const Vec4 t2 = t * t;
    const Vec4 saturation = (t2 + splat(50.0f)) / (splat(15.0f) * t2 + splat(50.0f));

    // The fourth stage's output with the feedback loop resolved (no unit delay).
    const Vec4 y4 =
        (c.a4 * xin + c.s1Weight * s.s1 + c.s2Weight * s.s2 + c.s3Weight * s.s3 + c.G * s.s4) / c.denominator;
    const Vec4 u = (xin - c.k * y4) * saturation;
    const Vec4 y1 = (c.g * u + s.s1) * c.G;
    const Vec4 y2 = (c.g * y1 + s.s2) * c.G;
    const Vec4 y3 = (c.g * y2 + s.s3) * c.G;

    s.s1 += c.twoG * (u - y1);
    s.s2 += c.twoG * (y1 - y2);
    s.s3 += c.twoG * (y2 - y3);
    s.s4 += c.twoG * (y3 - y4);

    return c.w0 * u - c.w1 * y1 + c.w2 * y2 - c.w3 * y3 + c.w4 * y4;
}

// Merges the per-sample coefficients with the mode weights into one struct for ladderStep.
LadderCoefficients loadCoefficients(const VoiceFilter::Coefficients& c, const std::array<VoiceFilter::Lanes, 5>& w)
{
    return {load(c.g),  load(c.twoG),     load(c.k),        load(c.inputGain), load(c.G),
            load(c.a4), load(c.s1Weight), load(c.s2Weight), load(c.s3Weight),  load(c.denominator),
            load(w[0]), load(w[1]),       load(w[2]),       load(w[3]),        load(w[4])};
}
} // namespace

VoiceFilter::VoiceFilter()
{
    // -1 matches no clamped mode, so setModes(0, 0) sees both filters change and writes the LP 4P
    // weights. With the zeroed modes it would skip both and leave every weight at 0.
    modes = {-1, -1};
    setModes(0, 0);
}

void VoiceFilter::setModes(int mode1, int mode2)
{
    const int requested[2] = {mode1, mode2};
    for (size_t f = 0; f < 2; ++f)
    {
        int mode = requested[f];
        // A mode of 12 becomes 8 (All Pass), and -3 becomes 0 (LP 4P).
        mode = mode < 0 ? 0 : (mode >= numModes ? numModes - 1 : mode);
        if (mode != modes[f])
        {
            modes[f] = mode;
            for (size_t tap = 0; tap < 5; ++tap)
            {
                const float w = kModeWeights[static_cast<size_t>(mode)][tap];
                // Filter f's weight goes to both of its lanes: left is 2f and right is 2f + 1.
                laneWeights[tap][2 * f] = w;
                laneWeights[tap][2 * f + 1] = w;
            }
        }
    }
}

VoiceFilter::Coefficients VoiceFilter::coefficients(float g1, float g2, float k1, float k2)
{
    const Vec4 g{g1, g1, g2, g2};
    const Vec4 k{k1, k1, k2, k2};
    // For g = 1 and k = 0: G = 0.5, a = 0.5, a4 = 0.0625 and the denominator is 1. With k = 4, the
    // input gain is about 2.45 and the denominator is 1.25.
    const Vec4 G = splat(1.0f) / (splat(1.0f) + g);
    const Vec4 a = g * G;
    const Vec4 a2 = a * a;
    const Vec4 a4 = a2 * a2;

    Coefficients c;
    store(c.g, g);
    store(c.twoG, splat(2.0f) * g);
    store(c.k, k);
    store(c.inputGain, splat(1.0f) + splat(0.36363637f) * k);
    store(c.G, G);
    store(c.a4, a4);
    store(c.s1Weight, a2 * a * G);
    store(c.s2Weight, a2 * G);
    store(c.s3Weight, a * G);
    store(c.denominator, splat(1.0f) + k * a4);
    return c;
}

void VoiceFilter::process(const std::array<Lanes, 4>& inputs, const Coefficients& c, std::array<Lanes, 4>& outputs)
{
    const auto lc = loadCoefficients(c, laneWeights);
    LadderState s{load(s1), load(s2), load(s3), load(s4), load(previousInput)};
    Vec4 y{};
    // The steps must run in order: each step's states feed the next, and output keeps the fourth
    // step's result.
    for (size_t i = 0; i < 4; ++i)
    {
        y = ladderStep(s, load(inputs[i]), lc);
        store(outputs[i], y);
    }
    store(output, y);
    store(s1, s.s1);
    store(s2, s.s2);
    store(s3, s.s3);
    store(s4, s.s4);
    store(previousInput, s.previousInput);
}

void VoiceFilter::clear()
{
    // laneWeights and modes are left as they are, so the current modes still apply after the
    // clear.
    output.fill(0.0f);
    s1.fill(0.0f);
    s2.fill(0.0f);
    s3.fill(0.0f);
    s4.fill(0.0f);
    previousInput.fill(0.0f);
}
