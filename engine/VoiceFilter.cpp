#include "engine/VoiceFilter.h"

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

void writeWeights(std::array<float, 5>& weights, int mode)
{
    for (size_t i = 0; i < 5; ++i)
        weights[i] = kModeWeights[static_cast<size_t>(mode)][i];
}
} // namespace

VoiceFilter::VoiceFilter()
{
    writeWeights(weights[0], 0);
    writeWeights(weights[1], 0);
}

void VoiceFilter::setModes(int mode1, int mode2)
{
    const int requested[2] = {mode1, mode2};
    for (size_t f = 0; f < 2; ++f)
    {
        int mode = requested[f];
        mode = mode < 0 ? 0 : (mode >= numModes ? numModes - 1 : mode);
        if (mode != modes[f])
        {
            modes[f] = mode;
            writeWeights(weights[f], mode);
        }
    }
}

const VoiceFilter::Lanes& VoiceFilter::step(const Lanes& input, float g1, float g2, float k1, float k2)
{
    const Lanes g{g1, g1, g2, g2};
    const Lanes k{k1, k1, k2, k2};
    const auto& wa = weights[0];
    const auto& wb = weights[1];

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& w = i < 2 ? wa : wb;
        const float gi = g[i];
        const float ki = k[i];

        // Input gain compensates the passband loss that resonance causes.
        const float xin = input[i] * (1.0f + 0.36363637f * ki);
        const float t = (previousInput[i] + xin) * 0.5f - (s4[i] + 0.05f) * ki;
        previousInput[i] = xin;
        const float t2 = t * t;
        const float saturation = (t2 + 50.0f) / (15.0f * t2 + 50.0f);

        const float G = 1.0f / (1.0f + gi);
        const float a = gi * G;
        const float a2 = a * a;
        const float a4 = a2 * a2;
        // The fourth stage's output with the feedback loop resolved (no unit delay).
        const float y4 =
            (a4 * xin + a2 * a * G * s1[i] + a2 * G * s2[i] + a * G * s3[i] + G * s4[i]) / (1.0f + ki * a4);
        const float u = (xin - ki * y4) * saturation;
        const float y1 = (gi * u + s1[i]) * G;
        const float y2 = (gi * y1 + s2[i]) * G;
        const float y3 = (gi * y2 + s3[i]) * G;

        const float g2x = 2.0f * gi;
        s1[i] += g2x * (u - y1);
        s2[i] += g2x * (y1 - y2);
        s3[i] += g2x * (y2 - y3);
        s4[i] += g2x * (y3 - y4);

        output[i] = w[0] * u - w[1] * y1 + w[2] * y2 - w[3] * y3 + w[4] * y4;
    }
    return output;
}

void VoiceFilter::clear()
{
    output.fill(0.0f);
    s1.fill(0.0f);
    s2.fill(0.0f);
    s3.fill(0.0f);
    s4.fill(0.0f);
    previousInput.fill(0.0f);
}
