// The 4x halfband oversampler of the voice filters: its design, its flatness through the
// up/down chain and its image rejection.
#include "engine/filters/HalfbandFilter.h"
#include "support/Measure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr double kPi = 3.14159265358979323846;

float sineAt(double freq, double sampleRate, size_t i)
{
    return static_cast<float>(std::sin(2.0 * kPi * freq * static_cast<double>(i) / sampleRate));
}

TEST(Oversampling, DesignGivesTheEllipticHalfbandCoefficients)
{
    // The classic two-path elliptic halfband design for this modulus and nome.
    struct Case
    {
        int n;
        double expected[4];
    };
    const Case cases[] = {
        {4, {0.07986642, 0.28382933, 0.54532367, 0.83441192}},
        {2, {0.23647101, 0.71454215, 0.0, 0.0}},
    };
    for (const auto& c : cases)
    {
        const auto a = designHalfband(c.n);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(a[static_cast<size_t>(i)], c.expected[i], 1e-7) << "n " << c.n << " coefficient " << i;
    }
}

// Gain of a sine through upsample then downsample, in dB.
double chainGainDb(double freq, double sampleRate)
{
    HalfbandFilter filter;
    const size_t settle = 4096;
    const size_t n = static_cast<size_t>(sampleRate); // one second: whole periods for integer frequencies
    measure::Signal out;
    out.reserve(n);
    for (size_t i = 0; i < settle + n; ++i)
    {
        const float y = filter.downsample(filter.upsample(sineAt(freq, sampleRate, i), 0.0f))[0];
        if (i >= settle)
            out.push_back(y);
    }
    return measure::toDb(measure::amplitudeAt(out, freq, sampleRate));
}

TEST(Oversampling, UpDownChainIsFlatThroughTheAudioBand)
{
    // The elliptic passband ripple is tiny; the transition band starts just below 20 kHz at
    // 44.1 kHz, so 19 kHz is the highest frequency still within 0.05 dB.
    const double rates[] = {44100.0, 96000.0};
    const double freqs[] = {50.0, 1000.0, 5000.0, 10000.0, 15000.0, 18000.0, 19000.0};
    for (const double rate : rates)
        for (const double freq : freqs)
            EXPECT_NEAR(chainGainDb(freq, rate), 0.0, 0.05) << freq << " Hz at " << rate;
}

TEST(Oversampling, UpsamplingRejectsTheImage)
{
    // A 10 kHz tone at 44.1 kHz upsampled to 176.4 kHz: its first image (34.1 kHz) falls in
    // the first stage's stopband, about 70 dB down by design.
    const double rate = 44100.0;
    const double freq = 10000.0;
    HalfbandFilter filter;
    measure::Signal up;
    const size_t n = 44100;
    for (size_t i = 0; i < n; ++i)
        for (const float s : filter.upsample(0.0f, sineAt(freq, rate, i)).right)
            up.push_back(s);
    const auto steady = measure::slice(up, 4096);
    const double tone = measure::amplitudeAt(steady, freq, 4.0 * rate);
    const double image = measure::amplitudeAt(steady, rate - freq, 4.0 * rate);
    EXPECT_NEAR(tone, 1.0, 0.01);
    EXPECT_LT(measure::toDb(image / tone), -60.0);
}

TEST(Oversampling, ChannelsAreIndependentAndClearRestartsFromZero)
{
    HalfbandFilter filter;
    for (size_t i = 0; i < 100; ++i)
        filter.downsample(filter.upsample(1.0f, 0.0f));
    // The right channel has seen nothing; the left still rings.
    const auto ringing = filter.downsample(filter.upsample(0.0f, 0.0f));
    EXPECT_EQ(ringing[1], 0.0f);
    EXPECT_NE(ringing[0], 0.0f);
    filter.clear();
    const auto cleared = filter.downsample(filter.upsample(0.0f, 0.0f));
    EXPECT_EQ(cleared[0], 0.0f);
    EXPECT_EQ(cleared[1], 0.0f);
}
} // namespace
