#include "engine/effects/EqCore.h"

#include "engine/DspHelpers.h"

#include <algorithm>

namespace
{
// 1/sqrt(x) from the bit pattern, refined once.
float invSqrt(float x)
{
    float y = dsp::bitsToFloat(0x5F1F1412u - (dsp::floatToBits(x) >> 1));
    return y * (1.6900023f - 0.7141582f * x * y * y);
}

float fastSinh(float u)
{
    return (dsp::fastExp2(1.442695f * u) - dsp::fastExp2(-1.442695f * u)) * 0.5f;
}
} // namespace

void EqFilter::setSampleRate(float rate)
{
    sampleRate = rate;
    valid = false;
}

void EqFilter::setCoefficients(float frequency, float bandwidth, float gain)
{
    if (valid && frequency == lastFrequency && bandwidth == lastBandwidth && gain == lastGain)
        return;
    valid = true;
    lastFrequency = frequency;
    lastBandwidth = bandwidth;
    lastGain = gain;

    gain = std::clamp(gain, 0.0f, 1.0f);
    bandwidth = std::clamp(bandwidth, 0.1f, 2.0f);
    // At or above the Nyquist limit sin(w0) reaches 0 and alpha divides by it: the centre
    // stays below 0.45 times the rate.
    const float highest = std::min(15000.0f, 0.45f * sampleRate);
    frequency = std::clamp(frequency, std::min(40.0f, highest), highest);

    const float gainDb = static_cast<float>(maxGainDb) - 2.0f * (1.0f - gain) * static_cast<float>(maxGainDb);
    const float w0 = frequency * 6.2831855f / sampleRate;
    // A flat setting passes the signal unchanged, so it must not carry the approximation's
    // error of a few hundredths of a dB.
    const float A = gainDb == 0.0f ? 1.0f : 1.0f / invSqrt(dsp::fastExp2(gainDb / 20.0f * 3.3218646f));
    const float s = dsp::sinApprox(w0);
    const float alpha = s * fastSinh(bandwidth * 0.34657276f * w0 / s);
    const float c = dsp::sinApproxPolynomial(w0 > 1.5707964f ? w0 - 4.712389f : w0 + 1.5707964f);

    const float k = 1.0f / (alpha / A + 1.0f);
    a1 = -2.0f * c * k;
    a2 = (1.0f - alpha / A) * k;
    b0 = (1.0f + alpha * A) * k;
    b1 = -2.0f * c * k;
    b2 = (1.0f - alpha * A) * k;
}
