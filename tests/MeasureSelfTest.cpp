// The measuring helpers themselves, on signals with known answers.
#include "support/Measure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Builds n samples of amplitude·sin(2π·freq·i/sampleRate), starting at phase 0 and rounded to
// float, so the frequency, RMS and peak of the signal are known in advance.
measure::Signal sine(double freq, double amplitude, double sampleRate, size_t n)
{
    measure::Signal x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * freq * static_cast<double>(i) / sampleRate));
    return x;
}

TEST(Measure, FrequencyAndLevelOfASine)
{
    // 65536 samples at 44.1 kHz is about 1.49 s, which covers the 44100-sample slice below. A sine
    // of amplitude 0.5 has RMS 0.5/√2 ≈ 0.354 and peak 0.5.
    const auto x = sine(440.0, 0.5, 44100.0, 1 << 16);
    EXPECT_NEAR(measure::cents(measure::peakFrequency(x, 44100.0, 1 << 16), 440.0), 0.0, 0.1);
    EXPECT_NEAR(measure::cents(measure::zeroCrossingFrequency(x, 44100.0), 440.0), 0.0, 0.1);
    EXPECT_NEAR(measure::rms(x), 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(measure::amplitudeAt(measure::slice(x, 0, 44100), 440.0, 44100.0), 0.5, 1e-3);
    EXPECT_NEAR(measure::peak(x), 0.5, 1e-3);
}

TEST(Measure, AliasMeasureSeesANonHarmonicTone)
{
    auto x = sine(1000.0, 1.0, 48000.0, 1 << 15);
    // 1234.5 Hz is no multiple of 1000 Hz, and amplitude 1e-3 against a unit fundamental is
    // 20·log10(1e-3) = −60 dB, the level the check expects within 1 dB.
    const auto alias = sine(1234.5, 1e-3, 48000.0, 1 << 15);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += alias[i];
    EXPECT_NEAR(measure::worstAliasDb(x, 1000.0, 48000.0, 15000.0, 1 << 15), -60.0, 1.0);
}
} // namespace
