/*
 * Builds and runs the reverb. lengthsFor derives prime line lengths from a rate, reserve sizes the
 * rings for the highest rate, and prepare restarts them at the current rate's lengths. process
 * moves one sample through the pre-delay, the damping filters, the modulated combs and the
 * allpasses. Rings keep their buffers between prepares; only their length, index and contents
 * change.
 */
#include "engine/effects/ReverbCore.h"

#include <algorithm>

namespace
{
// Milliseconds; combs use entries 0..3, allpasses 3..7.
constexpr float kDelayTable[] = {44.2824478f, 47.8276901f, 51.656765f,  55.7923889f,
                                 60.2591133f, 65.0834427f, 70.2940063f, 75.9217224f};

constexpr float kAllpassCoefficient = 0.68f;

float unitValue(uint32_t s)
{
    return static_cast<float>(s & 0x7FFFFFFFu) * 4.656613e-10f;
}

// Spreads successive generator states over the whole 32-bit range: the modulators run the
// same multiplier, so plain successive states would make them copies a sample apart.
uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h | 1u; // odd: the multiplicative sequence never reaches 0
}
} // namespace

int ReverbCore::nextPrime(int n)
{
    // Counts below 1 start at 1, so 0 or a negative count gives 1.
    n = std::max(n, 1);
    for (;; ++n)
    {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d)
            if (n % d == 0)
            {
                prime = false;
                break;
            }
        if (prime)
            return n;
    }
}

ReverbCore::Lengths ReverbCore::lengthsFor(float r)
{
    Lengths l;
    // One pre-delay sample per Hz, so up to one second: at 44100 Hz, 44100 rounds up to the prime
    // 44101.
    l.preDelay = nextPrime(static_cast<int>(r));
    for (int i = 0; i < 4; ++i)
    {
        // Each comb has a plain length and one 0.8 % longer. Even combs take the longer one on the
        // left and odd combs on the right.
        const int longer = nextPrime(static_cast<int>(kDelayTable[i] * 1.008f * r / 1000.0f));
        const int plain = nextPrime(static_cast<int>(kDelayTable[i] * r / 1000.0f));
        const bool even = i % 2 == 0;
        l.combs[0][static_cast<size_t>(i)] = even ? longer : plain;
        l.combs[1][static_cast<size_t>(i)] = even ? plain : longer;
    }
    for (int j = 0; j < 5; ++j)
    {
        // Allpasses use table entries 3 to 7 at about a tenth of their length, with the left ones
        // 5 % longer.
        l.allpasses[0][static_cast<size_t>(j)] = nextPrime(static_cast<int>(kDelayTable[j + 3] * 0.105f * r / 1000.0f));
        l.allpasses[1][static_cast<size_t>(j)] = nextPrime(static_cast<int>(kDelayTable[j + 3] * 0.1f * r / 1000.0f));
    }
    return l;
}

void ReverbCore::Ring::reserve(int n)
{
    // Grows only. Growing zeroes the whole buffer.
    if (buffer.size() < static_cast<size_t>(n))
        buffer.assign(static_cast<size_t>(n), 0.0f);
}

void ReverbCore::Ring::restart(int n)
{
    // Capped at the buffer size, so prepare stays within what reserve allocated.
    length = std::min(n, static_cast<int>(buffer.size()));
    index = 0;
    zero();
}

void ReverbCore::Ring::zero()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

float ReverbCore::Modulator::next()
{
    const float p = phase;
    // When the phase is at or above 1, a new random falling step is chosen. Its denominator runs
    // from 22188 to 44955, so one sweep lasts that many samples.
    if (p >= 1.0f)
    {
        seed *= 16807u;
        step = -1.0f / static_cast<float>(static_cast<int>(unitValue(seed) * 22768.0f) + 22188);
    }
    uint32_t toAdvance = seed;
    // When the phase is at or below 0, which includes the first call, a new rising step comes from
    // the next generator state.
    if (p <= 0.0f)
    {
        const uint32_t t = seed * 16807u;
        step = 1.0f / static_cast<float>(static_cast<int>(unitValue(t) * 22768.0f) + 22188);
        toAdvance = t;
    }
    phase = p + step;
    // One-pole glide towards the phase. With b = 1/(a+1), the new value weighs about 1/5001 per
    // sample at 44100 Hz.
    smoothed = (smoothed * a + p + step) * b;
    seed = toAdvance * 16807u;
    return (unitValue(seed) * depth + smoothed) * 0.014f;
}

void ReverbCore::Damping::restart(float sampleRate)
{
    // Above 44100 Hz the parameter shrinks by the rate ratio: at 88200 Hz, 0.8 acts as 0.4.
    rateFactor = std::min(1.0f, 44100.0f / sampleRate);
    cachedParameter = -1.0f;
    previousInput = stage1 = previousStage1 = stage2 = 0.0f;
}

float ReverbCore::Damping::process(float x, float parameter)
{
    if (parameter != cachedParameter)
    {
        cachedParameter = parameter;
        const float k0 = std::clamp(parameter * rateFactor, 0.0f, 1.0f);
        const float k = k0 * k0;
        // Parameter 0 gives c1 = -1 and c2 = 0, so each stage holds its state; 1 at 44100 Hz gives
        // c1 = c2 = 1. With c2 = (c1+1)/2, a constant input passes at gain 1 whenever c1 is not
        // -1.
        c1 = 3.6f * k - 1.6f * k * k - 1.0f;
        c2 = (c1 + 1.0f) * 0.5f;
    }
    stage1 = (previousInput + x) * c2 - c1 * stage1;
    stage2 = (previousStage1 + stage1) * c2 - c1 * stage2;
    // Adding and removing 0.1 flushes values too small to matter.
    previousInput = (x + 0.1f) - 0.1f;
    previousStage1 = (stage1 + 0.1f) - 0.1f;
    return stage2;
}

ReverbCore::ReverbCore()
{
    seedSource.state = 0x2545F491u;
}

void ReverbCore::reserve(float maxSampleRate)
{
    if (maxSampleRate <= reservedRate)
        return;
    reservedRate = maxSampleRate;
    const auto l = lengthsFor(maxSampleRate);
    preDelayLine.reserve(l.preDelay);
    for (size_t c = 0; c < 2; ++c)
    {
        for (size_t i = 0; i < 4; ++i)
            combs[c][i].reserve(l.combs[c][i]);
        for (size_t j = 0; j < 5; ++j)
            allpasses[c][j].reserve(l.allpasses[c][j]);
    }
}

void ReverbCore::prepare(float sampleRate)
{
    // Lengths grow with the rate, so those of the reserved rate always fit.
    const auto l = lengthsFor(std::min(sampleRate, reservedRate));
    preDelayLine.restart(l.preDelay);
    for (size_t c = 0; c < 2; ++c)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            combs[c][i].restart(l.combs[c][i]);
            auto& m = modulators[c][i];
            m = Modulator{};
            // The glide factor scales with the rate so the glide lasts the same time: 5000 at
            // 44100 Hz and 10000 at 88200 Hz.
            m.a = 5000.0f * sampleRate / 44100.0f;
            m.b = 1.0f / (m.a + 1.0f);
            // One generator step per comb, spread by mix.
            seedSource.next();
            m.seed = mix(seedSource.state);
        }
        for (size_t j = 0; j < 5; ++j)
            allpasses[c][j].restart(l.allpasses[c][j]);
    }
    lowPassFilter.restart(sampleRate);
    highPassFilter.restart(sampleRate);
    sizeSmoother.setSampleRate(sampleRate);
}

void ReverbCore::clear()
{
    for (size_t c = 0; c < 2; ++c)
    {
        for (auto& comb : combs[c])
            comb.zero();
        for (auto& allpass : allpasses[c])
            allpass.zero();
    }
}

void ReverbCore::silence()
{
    clear();
    clearPreDelay();
    // Coefficients and the cached parameter stay; only the signal history is zeroed.
    for (auto* damping : {&lowPassFilter, &highPassFilter})
        damping->previousInput = damping->stage1 = damping->previousStage1 = damping->stage2 = 0.0f;
}

void ReverbCore::clearPreDelay()
{
    preDelayLine.zero();
}

void ReverbCore::process(float& left, float& right)
{
    preDelay = std::clamp(preDelay, 0.0f, 1.0f);
    lowPass = std::clamp(lowPass, 0.0f, 0.99f);
    highPass = std::clamp(highPass, 0.0f, 0.99f);
    size = std::clamp(size, 0.0f, 1.0f);

    auto& pre = preDelayLine;
    // Delay runs from 1 to length-1 samples: with 44101 samples, preDelay 1 reads 44100 back and 0
    // reads 1 back. Reading before writing keeps the oldest sample available.
    const int back = static_cast<int>(static_cast<float>(pre.length - 2) * preDelay + 1.0f);
    int readIndex = pre.index - std::min(back, pre.length - 1);
    if (readIndex < 0)
        readIndex += pre.length;
    const float x = pre.buffer[static_cast<size_t>(readIndex)];
    pre.buffer[static_cast<size_t>(pre.index)] = (left + right) * 0.25f;
    if (++pre.index >= pre.length)
        pre.index = 0;

    const float w = lowPassFilter.process(x, lowPass);
    const float f = highPassFilter.process(w, highPass);
    // The second filter low-passes the first filter's output, and subtracting it leaves the upper
    // band. At highPass 0 its stages hold zero after a restart, so s equals w.
    const float s = w - f;

    const float feedback = 0.98f * sizeSmoother.step(size);

    float sums[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        for (size_t c = 0; c < 2; ++c)
        {
            auto& comb = combs[c][i];
            const float offset = modulators[c][i].next();
            // Read distance grows with feedback plus the modulator offset, so size lengthens the
            // combs as well as their decay. Fraction a interpolates between k and k+1 samples
            // back.
            const float J = static_cast<float>(comb.length - 2) * (offset + feedback) + 1.0f;
            const int k = std::clamp(static_cast<int>(J), 0, comb.length - 1);
            const float a = J - static_cast<float>(k);
            int read = comb.index - k;
            if (read < 0)
                read += comb.length;
            const int read2 = read == 0 ? comb.length - 1 : read - 1;
            const float y =
                a * comb.buffer[static_cast<size_t>(read2)] + (1.0f - a) * comb.buffer[static_cast<size_t>(read)];
            comb.buffer[static_cast<size_t>(comb.index)] = y * feedback + s;
            if (++comb.index >= comb.length)
                comb.index = 0;
            sums[c] += sign * y;
        }
    }

    for (size_t c = 0; c < 2; ++c)
    {
        float v = sums[c];
        for (size_t j = 1; j < 5; ++j)
        {
            auto& ap = allpasses[c][j];
            // This slot was written one ring length ago, so d is the delayed value.
            const float d = ap.buffer[static_cast<size_t>(ap.index)];
            const float stored = kAllpassCoefficient * d + v;
            ap.buffer[static_cast<size_t>(ap.index)] = stored;
            v = d - kAllpassCoefficient * stored;
            if (++ap.index >= ap.length)
                ap.index = 0;
        }
        sums[c] = v;
    }
    left = sums[0];
    right = sums[1];
}
