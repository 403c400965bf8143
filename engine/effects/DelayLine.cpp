#include "engine/effects/DelayLine.h"

#include <algorithm>
#include <cmath>

int DelayLine::lengthFor(float sampleRate)
{
    return static_cast<int>(std::floor(4.0f * sampleRate + 1.0f));
}

DelayLine::DelayLine()
{
    setLowCut(1.0f);
}

void DelayLine::reserve(float maxSampleRate)
{
    const auto needed = static_cast<size_t>(std::max(2, lengthFor(maxSampleRate)));
    if (buffer.size() < needed)
        buffer.assign(needed, 0.0f);
}

void DelayLine::prepare(float rate)
{
    sampleRate = rate;
    rateFactor = std::min(1.0f, 44100.0f / rate);
    nominalLength = std::max(2, lengthFor(rate));
    length = std::min(nominalLength, static_cast<int>(buffer.size()));
    glideA = 2000.0 * static_cast<double>(rate) / 44100.0;
    glideB = 1.0 / (glideA + 1.0);
    smoothedTime = 0.0;
    lowPassState = 0.0f;
    smoothingState = 0.0f;
    highPassInput = 0.0f;
    highPassOutput = 0.0f;
    highPassCoefficient = 1.0f;
    // Until the owner applies "delayLowCut" the line must still pass signal, so it starts
    // with the coefficient of the open setting rather than none at all.
    setLowCut(1.0f);
    clear();
}

void DelayLine::clear()
{
    written = 0;
    writePosition = std::max(0, length - 1);
}

void DelayLine::silence()
{
    clear();
    lowPassState = 0.0f;
    smoothingState = 0.0f;
    highPassInput = 0.0f;
    highPassOutput = 0.0f;
}

void DelayLine::setLowCut(float x)
{
    const float m = rateFactor * x * x * 0.38f;
    const float w = -0.649f * m + 1.873f * m * m * m + 0.4955f * m * m + 0.9988f;
    const float q = -3.1415927f * w * m;
    // The fifth-order series of e^q stands for the exponential.
    const float series =
        1.0f + q + q * q / 2.0f + q * q * q / 6.0f + q * q * q * q / 24.0f + q * q * q * q * q / 120.0f;
    lowPassCoefficient = 2.0f * (1.0f - series);
}

void DelayLine::setHighCut(float x)
{
    highPassCoefficient = 0.999f - rateFactor * x * x;
}

float DelayLine::process(float x)
{
    if (length <= 0)
        return 0.0f; // never reserved: nothing to delay with
    smoothedTime = (glideA * smoothedTime + static_cast<double>(time)) * glideB;
    const auto s = static_cast<float>(smoothedTime);
    // The time is a fraction of the full four seconds at this rate; a shorter buffer (a rate
    // above the reserved one) holds the longest times at its end.
    int k = static_cast<int>(std::floor(static_cast<float>(nominalLength - 1) * s));
    k = std::clamp(k, 0, length - 1);
    int readPosition = writePosition - k;
    if (readPosition < 0)
        readPosition += length;
    // The slot was written k samples ago (a whole buffer ago for k = 0); one not written
    // since the clear holds what a cleared buffer holds.
    const int age = k > 0 ? k : length;
    const float delayed = age <= written ? buffer[static_cast<size_t>(readPosition)] : 0.0f;

    const float u = x + feedbackGain * delayed;
    lowPassState = (0.5f * u - 0.5f * lowPassState) * lowPassCoefficient + lowPassState;

    smoothingState = 0.875f * lowPassState + 0.125f * smoothingState;
    float e = smoothingState;
    if (e > 0.0f)
        e *= 0.999f;

    highPassOutput = highPassCoefficient * highPassOutput + (e - highPassInput);
    highPassInput = e;

    const float y = 2.0f * highPassOutput;
    const float a = std::fabs(y);
    const float p = (3.0f + a) * a + 6.0f;
    buffer[static_cast<size_t>(writePosition)] = y * p / (p * a + 12.0f);

    if (++writePosition >= length)
        writePosition = 0;
    if (written < length)
        ++written;
    return delayed;
}
