// One oscillator core: pitch, level and duty cycle of each waveform, the wrap flag, the
// start-up delay and robustness against extreme phases, widths and increments.
#include "engine/oscillators/OscillatorCore.h"
#include "support/Measure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// One set of tables is shared by every test in this file; it is built on first use.
const BlepTables& sharedTables()
{
    static const BlepTables tables;
    return tables;
}

// An unscoped enum, so each value converts to the int waveform argument of render without a cast.
enum Waveform
{
    saw = 1,
    pulse = 2,
    triangle = 3,
    sine = 4
};

// Each call starts a fresh core and throws away 64 warm-up samples before recording n. The width
// only matters for the pulse.
measure::Signal renderWave(int waveform, double frequency, double sampleRate, size_t n, float width = 0.5f)
{
    OscillatorCore core(sharedTables());
    const auto increment = static_cast<float>(frequency / sampleRate);
    for (int i = 0; i < 64; ++i)
        core.render(waveform, increment, width);
    return measure::render(n, [&] { return core.render(waveform, increment, width); });
}

// The blep step must start at about 0, end at exactly 1 and pass about 0.5 at its midpoint. blep2
// must mirror about index last/2, and blep3 must negate about the point halfway between last/2 and
// last/2 + 1.
TEST(BlepTables, StepRisesFromZeroToOneAndTheCorrectionsAreSymmetric)
{
    const auto& t = sharedTables();
    const size_t last = BlepTables::length - 1;
    EXPECT_NEAR(t.blep[0], 0.0f, 1e-6f);
    EXPECT_EQ(t.blep[last], 1.0f);
    EXPECT_NEAR(t.blep[last / 2], 0.5f, 0.01f);
    // m stops below last/2, so the mirrored indices stay within 2..last-1. The ends are checked
    // separately after the loop.
    for (size_t m = 1; m < last / 2; ++m)
    {
        ASSERT_EQ(t.blep2[last / 2 + m], t.blep2[last / 2 - m]) << m;
        // For m = 1 this compares blep3[last/2 + 1] with -blep3[last/2], the two samples either
        // side of the centre point.
        ASSERT_EQ(t.blep3[last / 2 + m], -t.blep3[last / 2 + 1 - m]) << m;
    }
    EXPECT_EQ(t.blep2[0], 0.0f);
    EXPECT_EQ(t.blep3[last], 0.0f);
}

struct PitchCase
{
    int waveform;
    double frequency;
    double sampleRate;
};

class OscillatorPitch : public ::testing::TestWithParam<PitchCase>
{};

// 65536 samples per case. The strongest bin must lie within half a cent of the requested
// frequency, the peak within 0.45..0.6 and the mean within 0.01 of zero.
TEST_P(OscillatorPitch, PlaysItsFrequencyAtHalfAmplitude)
{
    const auto c = GetParam();
    constexpr size_t n = 1 << 16;
    const auto x = renderWave(c.waveform, c.frequency, c.sampleRate, n);
    // Half a cent: the accumulated float phase drifts far less than that.
    EXPECT_NEAR(measure::cents(measure::peakFrequency(x, c.sampleRate, n), c.frequency), 0.0, 0.5);
    EXPECT_TRUE(measure::allFinite(x));
    // Every waveform spans about -0.5..+0.5; the band-limited edges ring up to ~9 % over.
    EXPECT_GT(measure::peak(x), 0.45);
    EXPECT_LT(measure::peak(x), 0.6);
    EXPECT_LT(std::fabs(measure::dc(x)), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, OscillatorPitch,
                         ::testing::Values(PitchCase{saw, 261.6, 44100.0}, PitchCase{pulse, 261.6, 44100.0},
                                           PitchCase{triangle, 261.6, 44100.0}, PitchCase{sine, 261.6, 44100.0},
                                           PitchCase{saw, 3520.0, 96000.0}, PitchCase{pulse, 1234.5, 48000.0},
                                           PitchCase{triangle, 5000.0, 44100.0}, PitchCase{sine, 55.0, 96000.0}));

// Example: width 0.25 spends a quarter of the cycle at -0.5 and the rest at +0.5, giving a mean of
// -0.125 + 0.375 = 0.25. At 100 Hz and 44.1 kHz a period is exactly 441 samples, so 44100 samples
// hold 100 whole periods.
TEST(OscillatorCore, PulseWidthSetsTheDutyCycle)
{
    // Low for the part of the cycle below the width, high above it: the mean is 0.5 - width.
    for (const float width : {0.01f, 0.1f, 0.25f, 0.5f, 0.75f, 0.99f})
    {
        const auto x = renderWave(pulse, 100.0, 44100.0, 44100, width);
        EXPECT_NEAR(measure::dc(x), 0.5 - width, 0.005) << width;
    }
}

// A width passed mid-cycle is not taken at once: the core keeps 0.5 until the sample on which the
// phase wraps.
TEST(OscillatorCore, NewPulseWidthWaitsForTheNextWrap)
{
    OscillatorCore core(sharedTables());
    const float increment = 0.01f;
    for (int i = 0; i < 30; ++i)
        core.renderPulse(increment, 0.5f);
    core.renderPulse(increment, 0.2f);
    EXPECT_EQ(core.width, 0.5f);
    while (!core.wrapped)
        core.renderPulse(increment, 0.2f);
    EXPECT_EQ(core.width, 0.2f);
}

// An increment of 0.01 is 100 samples per period, so 1050 samples hold exactly 10 wraps. Adjacent
// wraps may differ by one sample because the float phase accumulates rounding.
TEST(OscillatorCore, SawWrapsOncePerPeriodAndRaisesTheFlagForThatSample)
{
    OscillatorCore core(sharedTables());
    std::vector<int> wraps;
    for (int i = 0; i < 1050; ++i)
    {
        core.renderSaw(0.01f);
        if (core.wrapped)
            wraps.push_back(i);
    }
    ASSERT_EQ(wraps.size(), 10u);
    for (size_t k = 1; k < wraps.size(); ++k)
        EXPECT_NEAR(wraps[k] - wraps[k - 1], 100, 1);
}

// For the first seven samples the output must be exactly 0.0 for saw, pulse and sine, and the
// eighth must not be.
TEST(OscillatorCore, FirstSevenSamplesComeFromTheEmptyDelayLine)
{
    for (const int waveform : {saw, pulse, sine})
    {
        OscillatorCore core(sharedTables());
        core.startPhase = 0.3f;
        core.reset();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(core.render(waveform, 0.001f, 0.5f), 0.0f) << waveform << " sample " << i;
        EXPECT_NE(core.render(waveform, 0.001f, 0.5f), 0.0f) << waveform;
    }
}

// A start phase of exactly 1.0 must be folded back into 0..1 on the first sample and reported as a
// wrap.
TEST(OscillatorCore, StartPhaseOfOneWrapsOnTheFirstSample)
{
    for (const int waveform : {saw, pulse, triangle, sine})
    {
        OscillatorCore core(sharedTables());
        core.startPhase = 1.0f;
        core.reset();
        core.render(waveform, 0.01f, 0.5f);
        EXPECT_TRUE(core.wrapped) << waveform;
        EXPECT_GE(core.phase, 0.0f);
        EXPECT_LT(core.phase, 1.0f);
    }
}

// Inputs at and beyond the ends of their ranges: the output stays finite and bounded and
// the phase stays in 0..1.
TEST(OscillatorCore, ExtremeInputsStayFiniteAndBounded)
{
    // 0.99999994f is the largest float below 1. With 4 waveforms, 11 increments, 4 widths and 4
    // start phases this runs 704 cores of 200 samples each.
    const float increments[] = {0.0f, 1e-9f, 0.25f, 0.49f, 0.5f, 0.999f, 1.0f, 3.0f, -0.1f, std::nanf(""), INFINITY};
    const float widths[] = {0.0f, 0.01f, 0.99f, 1.0f};
    const float startPhases[] = {0.0f, 0.5f, 0.99999994f, 1.0f};
    for (const int waveform : {saw, pulse, triangle, sine})
        for (const float increment : increments)
            for (const float width : widths)
                for (const float start : startPhases)
                {
                    OscillatorCore core(sharedTables());
                    core.startPhase = start;
                    core.reset();
                    for (int i = 0; i < 200; ++i)
                    {
                        const float out = core.render(waveform, increment, width);
                        ASSERT_TRUE(std::isfinite(out) && std::fabs(out) < 4.0f)
                            << waveform << " inc " << increment << " width " << width << " start " << start;
                        ASSERT_TRUE(core.phase >= 0.0f && core.phase < 1.0f) << waveform << " inc " << increment;
                    }
                }
}

// Sync offsets include the largest float below 1, exactly 1, values outside 0..1, NaN and
// infinity. Each must give a finite output below 4 and a phase in 0..1.
TEST(OscillatorCore, SyncOffsetsAtAndBeyondOneStayInsideTheTables)
{
    for (const int waveform : {saw, pulse, triangle, sine})
        for (const float offset : {0.0f, 0.99999994f, 1.0f, 1.5f, -0.5f, std::nanf(""), INFINITY})
        {
            OscillatorCore core(sharedTables());
            core.startPhase = 0.3f;
            for (int i = 0; i < 100; ++i)
            {
                const float out = core.renderSynced(waveform, 0.013f, 0.4f, offset);
                ASSERT_TRUE(std::isfinite(out) && std::fabs(out) < 4.0f) << waveform << " offset " << offset;
                ASSERT_TRUE(core.phase >= 0.0f && core.phase < 1.0f);
            }
        }
}
} // namespace
