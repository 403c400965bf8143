#include "engine/effects/ChorusCore.h"

#include <algorithm>
#include <cmath>

namespace
{
// The interpolation reads the tap one sample older than the delay, so a delay must stay
// two samples inside the buffer; four samples is the least a line is built with.
constexpr int kMinimumLength = 4;
} // namespace

int ChorusLine::lengthFor(float sampleRate)
{
    // In single precision, as the lengths have always been computed.
    return 2 * static_cast<int>(std::floor(7.0f * sampleRate * 0.001f));
}

void ChorusLine::reserve(float maxSampleRate)
{
    const auto needed = static_cast<size_t>(std::max(kMinimumLength, lengthFor(maxSampleRate)));
    if (buffer.size() < needed)
        buffer.assign(needed, 0.0f);
}

void ChorusLine::prepare(float rate, float lfoStart, float lfoStepTimesRate)
{
    sampleRate = rate;
    length = std::min(std::max(kMinimumLength, lengthFor(rate)), static_cast<int>(buffer.size()));
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    writePosition = length - 1;
    maxDelay = static_cast<float>(length - 2);
    delay = 0.0f;
    lowPassState = 0.0f;
    allpassState = 0.0f;
    lfoValue = lfoStart;
    lfoDirection = 1.0f;
    lfoStep = lfoStepTimesRate / rate;
}

void ChorusLine::silence()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    lowPassState = 0.0f;
    allpassState = 0.0f;
}

float ChorusLine::process(float x)
{
    if (lfoValue >= 1.0f)
        lfoDirection = -1.0f;
    else if (lfoValue <= -1.0f)
        lfoDirection = 1.0f;
    lfoValue += lfoDirection * lfoStep;

    delay = std::min((0.3f * lfoValue + 0.4f) * delayMs * sampleRate * 0.001f, maxDelay);
    const int k = static_cast<int>(delay);
    int tap1 = writePosition - k;
    if (tap1 < 0)
        tap1 += length;
    int tap2 = tap1 - 1;
    if (tap2 < 0)
        tap2 += length;
    const float e = 1.0f - (delay - static_cast<float>(k));

    const float y = e * buffer[static_cast<size_t>(tap1)] + buffer[static_cast<size_t>(tap2)] - e * allpassState;
    allpassState = y;

    const float z = 0.24872541f * y + 0.7512746f * lowPassState + 2.3283064e-10f;
    lowPassState = z;

    buffer[static_cast<size_t>(writePosition)] = x;
    if (++writePosition >= length)
        writePosition = 0;
    return z;
}
