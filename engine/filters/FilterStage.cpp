#include "engine/filters/FilterStage.h"

#include "engine/DspHelpers.h"

#include <algorithm>
#include <cmath>

void FilterStage::setSampleRate(float sampleRate)
{
    inverseSampleRate = 1.0f / (sampleRate > 0.0f ? sampleRate : 44100.0f);
}

float FilterStage::cutoffCoefficient(float fn)
{
    const float w = fn * 0.125f * 3.14159274f;
    const float c = 1.0f - 0.636619747f * std::fabs(w);
    const float cosine = c + 0.546413362f * c * (1.0f - c * c);
    return dsp::parabolicSinPolynomial(w) / cosine;
}

float FilterStage::resonanceFeedback(float fn, float resonance)
{
    return std::max(0.0f, (1.0f - 0.18f * fn) * 5.5f * std::min(1.0f, resonance));
}

// Twice the cutoff over the sample rate for a cutoff of 55 * 2^((X - 69) / 12) Hz, limited
// to the sample rate itself (half the Nyquist frequency of the 4x rate).
float FilterStage::normalisedCutoff(float x, float jitter) const
{
    const float fn = inverseSampleRate * jitter * dsp::fastExp2((x - 24.0f - 45.0f) * 0.083333336f) * 440.0f * 0.25f;
    return fn > 0.0f ? std::min(2.0f, fn) : 0.0f; // also maps NaN to 0
}

FilterStageOutput FilterStage::process(const FilterSettings& s, float pitch, float envelope, float noise,
                                       const Sources& sources)
{
    filter.setModes(s.mode1, s.mode2);

    const float jitter = 1.0f + 0.002f * noise;
    const float keyTrack = (pitch - 36.0f) * 0.00625f * 160.0f;
    const float x1 = 180.0f * (s.envelope1 * envelope + s.cutoff1 + s.link) + s.keyFollow1 * keyTrack;
    const float x2 = 180.0f * (s.envelope2 * envelope + s.cutoff2 + s.link) + s.keyFollow2 * keyTrack;
    const float fn1 = normalisedCutoff(x1, jitter);
    const float fn2 = normalisedCutoff(x2, jitter);
    const float g1 = cutoffCoefficient(fn1);
    const float g2 = cutoffCoefficient(fn2);
    filterCoefficients = {g1, g2};
    const float k1 = resonanceFeedback(fn1, s.resonance1);
    const float k2 = resonanceFeedback(fn2, s.resonance2);
    const auto coefficients = VoiceFilter::coefficients(g1, g2, k1, k2);

    FilterStageOutput out;
    std::array<std::array<float, 2>, 2> inputs{}; // [filter][side]
    for (size_t source = 0; source < numFilterSources; ++source)
    {
        const bool toFirst = s.switches[0][source];
        const bool toSecond = s.parallel && s.switches[1][source];
        const float left = sources[source][0] * s.drive;
        const float right = sources[source][1] * s.drive;
        if (toFirst)
        {
            inputs[0][0] += left;
            inputs[0][1] += right;
        }
        if (toSecond)
        {
            inputs[1][0] += left;
            inputs[1][1] += right;
        }
        if (!toFirst && !toSecond)
        {
            out.bypassLeft += left;
            out.bypassRight += right;
        }
    }

    if (s.parallel)
    {
        const auto in1 = halfbandA.upsample(inputs[0][0], inputs[0][1]);
        const auto in2 = halfbandB.upsample(inputs[1][0], inputs[1][1]);
        const float gain1 = std::min(1.0f, 2.0f * (1.0f - s.balance));
        const float gain2 = std::min(1.0f, 2.0f * s.balance);

        std::array<VoiceFilter::Lanes, 4> lanes, y;
        for (size_t i = 0; i < 4; ++i)
            lanes[i] = {in1.left[i], in1.right[i], in2.left[i], in2.right[i]};
        filter.process(lanes, coefficients, y);
        HalfbandFilter::Stereo mix{};
        for (size_t i = 0; i < 4; ++i)
        {
            mix.left[i] = gain1 * y[i][0] + gain2 * y[i][2];
            mix.right[i] = gain1 * y[i][1] + gain2 * y[i][3];
        }
        const auto filtered = halfbandC.downsample(mix);
        out.filteredLeft = filtered[0];
        out.filteredRight = filtered[1];
    }
    else
    {
        // Filter 2 takes filter 1's output of the previous sample, so both run as one step.
        const auto in = halfbandA.upsample(inputs[0][0], inputs[0][1]);

        std::array<VoiceFilter::Lanes, 4> lanes, y;
        for (size_t i = 0; i < 4; ++i)
            lanes[i] = {in.left[i], in.right[i], serialInput[0][i], serialInput[1][i]};
        filter.process(lanes, coefficients, y);
        HalfbandFilter::Stereo second{};
        std::array<std::array<float, 4>, 2> first{};
        for (size_t i = 0; i < 4; ++i)
        {
            first[0][i] = y[i][0];
            first[1][i] = y[i][1];
            second.left[i] = y[i][2];
            second.right[i] = y[i][3];
        }
        const auto filtered = halfbandA.downsample(second);
        out.filteredLeft = filtered[0];
        out.filteredRight = filtered[1];
        serialInput = first;
    }
    return out;
}

void FilterStage::clear()
{
    filter.clear();
    for (auto& side : serialInput)
        side.fill(0.0f);
    halfbandA.clear();
    halfbandB.clear();
    halfbandC.clear();
}
