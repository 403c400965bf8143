// Alias rejection of the band-limited saw and pulse across the keyboard.
#include "engine/oscillators/OscillatorCore.h"
#include "support/Measure.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Each case is one sample rate and one fundamental in Hz. The pair also gives the test's name, so
// no two cases may share both integer parts.
struct AliasCase
{
    double sampleRate;
    double fundamental;
};

enum class Shape
{
    saw,
    pulse
};

// A fresh core per call means the saw and pulse renders share no phase. The function-local static
// tables are built once and reused by every call. The 64 discarded samples are the warm-up the
// comment below refers to, and only the next n samples are measured.
measure::Signal renderShape(Shape shape, const AliasCase& c, size_t n)
{
    static const BlepTables tables;
    OscillatorCore core(tables);
    // The increment is in cycles per sample: for example, 440 / 44100 gives about 0.00998.
    const auto increment = static_cast<float>(c.fundamental / c.sampleRate);
    // Skip the zeroed delay line at the start.
    for (int i = 0; i < 64; ++i)
        shape == Shape::saw ? core.renderSaw(increment) : core.renderPulse(increment, 0.5f);
    // The lambda repeats the same shape choice as the warm-up loop, so the measured samples
    // continue the warmed-up waveform.
    return measure::render(
        n, [&] { return shape == Shape::saw ? core.renderSaw(increment) : core.renderPulse(increment, 0.5f); });
}

class OscillatorAliasing : public ::testing::TestWithParam<AliasCase>
{};

// Every alias component below 15 kHz stays 80 dB under the fundamental. The fundamentals
// avoid exact divisors of the sample rate, whose aliases would fall on harmonics and hide.
TEST_P(OscillatorAliasing, SawAndPulseKeepAliasesDown)
{
    const auto c = GetParam();
    // The same length is used for the render and for the analysis size, 32768 samples.
    constexpr size_t fftSize = 1 << 15;
    for (const auto shape : {Shape::saw, Shape::pulse})
    {
        const auto x = renderShape(shape, c, fftSize);
        // worstAliasDb receives the fundamental, the rate, a 15 kHz upper limit and the analysis
        // size. The result must stay under -80 dB for both shapes.
        const double alias = measure::worstAliasDb(x, c.fundamental, c.sampleRate, 15000.0, fftSize);
        EXPECT_LT(alias, -80.0) << (shape == Shape::saw ? "saw" : "pulse") << " at " << c.fundamental << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Keyboard, OscillatorAliasing,
                         ::testing::Values(AliasCase{44100.0, 110.0}, AliasCase{44100.0, 440.0},
                                           AliasCase{44100.0, 1010.0}, AliasCase{44100.0, 2030.0},
                                           AliasCase{44100.0, 3070.0}, AliasCase{44100.0, 4090.0},
                                           AliasCase{44100.0, 6110.0}, AliasCase{44100.0, 7930.0},
                                           AliasCase{48000.0, 110.0}, AliasCase{48000.0, 440.0},
                                           AliasCase{48000.0, 1010.0}, AliasCase{48000.0, 2030.0},
                                           AliasCase{48000.0, 3070.0}, AliasCase{48000.0, 4090.0},
                                           AliasCase{48000.0, 6110.0}, AliasCase{48000.0, 7930.0}),
                         [](const auto& testInfo) {
                             // Parameter names become, for example, "at44100Hz_1010Hz". The int
                             // casts drop any fraction, and every fundamental listed here is a
                             // whole number.
                             return "at" + std::to_string(static_cast<int>(testInfo.param.sampleRate)) + "Hz_" +
                                    std::to_string(static_cast<int>(testInfo.param.fundamental)) + "Hz";
                         });
} // namespace
