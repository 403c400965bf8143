// The unison bank: gains and stereo spread, detuned cores, hard sync to the sub oscillator
// and robustness against runaway detune.
#include "engine/oscillators/OscillatorBank.h"
#include "support/Measure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// A function-local static built on first use, so every test in this file passes the same tables to
// its banks and cores.
const BlepTables& sharedTables()
{
    static const BlepTables tables;
    return tables;
}

// The expected per-side gains of one unison setting. Core 0 is checked alone, and the other cores
// are grouped by the parity of their index.
struct GainCase
{
    int voices;
    float stereo, mix;
    float centre;            // gain of core 0 on both sides
    float oddLeft, oddRight; // cores 1, 3, 5
    float evenLeft, evenRight;
};

TEST(OscillatorBank, UnisonGainsAndSpread)
{
    // The rows fit centre = 1 - 0.75 * mix, with each other core's left + right = 2 * mix /
    // voices. That sum is split (1 - stereo)/2 and (1 + stereo)/2, odd cores taking the larger
    // share on the right. Example with 7 voices, stereo 0.5, mix 1: 2/7 splits into 0.5/7 left and
    // 1.5/7 right.
    const GainCase cases[] = {
        {1, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0}, // one voice ignores stereo and mix
        {3, 1.0f, 1.0f, 0.25f, 0.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.0f},
        {3, 0.0f, 0.5f, 0.625f, 0.5f / 3.0f, 0.5f / 3.0f, 0.5f / 3.0f, 0.5f / 3.0f},
        {7, 0.5f, 1.0f, 0.25f, 0.5f / 7.0f, 1.5f / 7.0f, 1.5f / 7.0f, 0.5f / 7.0f},
        {2, 1.0f, 1.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f}, // even counts have no spread
        {4, 1.0f, 0.8f, 0.4f, 0.2f, 0.2f, 0.2f, 0.2f},
        {6, 0.7f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        OscillatorBank bank(sharedTables());
        // The second argument is the starting phase of core 0 (see the next test), which has no
        // effect on the gains.
        bank.setUnison(c.voices, 0.0f);
        bank.setStereoAndMix(c.stereo, c.mix);
        EXPECT_FLOAT_EQ(bank.core(0).gainLeft, c.centre) << c.voices;
        EXPECT_FLOAT_EQ(bank.core(0).gainRight, c.centre) << c.voices;
        // With one voice this loop does not run, so that row's zero odd/even values are never
        // read.
        for (int k = 1; k < c.voices; ++k)
        {
            const auto core = bank.core(k);
            EXPECT_NEAR(core.gainLeft, (k & 1) ? c.oddLeft : c.evenLeft, 1e-6) << c.voices << " core " << k;
            EXPECT_NEAR(core.gainRight, (k & 1) ? c.oddRight : c.evenRight, 1e-6) << c.voices << " core " << k;
        }
    }
}

// Core 0 takes the phase given to setUnison, and core k of 4 starts at k/4.
TEST(OscillatorBank, UnisonCoresStartSpreadOverTheCycle)
{
    OscillatorBank bank(sharedTables());
    bank.setUnison(4, 0.3f);
    const float expected[] = {0.3f, 0.25f, 0.5f, 0.75f};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(bank.core(static_cast<int>(k)).phase, expected[k]) << k;
}

// With 3 voices, stereo 0 and mix 1, the gain formula above gives core 0 0.25 and each other core
// 2/3 split evenly, 1/3 per side. Those are the gains listed below.
TEST(OscillatorBank, DetunedCoresSoundAtTheirOwnPitches)
{
    OscillatorBank bank(sharedTables());
    bank.setWaveform(OscillatorBank::sine);
    bank.setUnison(3, 0.0f);
    bank.setStereoAndMix(0.0f, 1.0f);
    const double sampleRate = 44100.0, f = 1000.0;
    // 44100 samples at 44.1 kHz is one second of output; the third render argument, 0.5, is the
    // detune amount.
    const auto x = measure::render(44100, [&] {
        float left = 0.0f, right = 0.0f;
        bank.render(static_cast<float>(f / sampleRate), 0.5f, 0.5f, left, right);
        // With stereo 0 both sides carry the same mix, so the left channel alone is measured.
        return left;
    });
    // Core k plays f * (1 + factor_k * amount); each sine has amplitude 0.5 times its gain.
    const double gains[] = {0.25, 1.0 / 3.0, 1.0 / 3.0};
    for (size_t k = 0; k < 3; ++k)
    {
        // For example, a detune factor of 0.1 would place that core at 1000 * 1.05 = 1050 Hz.
        const double fk = f * (1.0 + OscillatorBank::detuneFactors[k] * 0.5);
        EXPECT_NEAR(measure::amplitudeAt(x, fk, sampleRate), 0.5 * gains[k], 0.01) << k;
    }
}

// Thirty saw samples move core 0 away from its start, so an unchanged phase after the off render
// shows that the cores were not advanced.
TEST(OscillatorBank, OffRendersNothingAndLeavesTheCoresAlone)
{
    OscillatorBank bank(sharedTables());
    bank.setWaveform(OscillatorBank::saw);
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 30; ++i)
        bank.render(0.01f, 0.5f, 0.0f, left, right);
    bank.setWaveform(OscillatorBank::off);
    const float phase = bank.core(0).phase;
    left = right = 0.0f;
    bank.render(0.01f, 0.5f, 0.0f, left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
    EXPECT_EQ(bank.core(0).phase, phase);
    bank.setWaveform(OscillatorBank::saw); // switching back restarts the cores
    EXPECT_EQ(bank.core(0).phase, bank.core(0).startPhase);
}

// The bank synced to a sub oscillator repeats with the sub's period: all its energy lies on
// the sub's harmonics, whatever its own pitch.
TEST(OscillatorBank, SyncedBankFollowsTheSubOscillator)
{
    // The sub frequencies are not whole numbers, and the bank runs at 2.37 times the sub. That
    // ratio keeps the free-running pitch off the sub's harmonic series.
    const double sampleRate = 48000.0;
    constexpr size_t n = 1 << 15;
    for (const int waveform :
         {OscillatorBank::saw, OscillatorBank::pulse, OscillatorBank::triangle, OscillatorBank::sine})
        for (const double subFrequency : {110.3, 331.7})
        {
            OscillatorCore sub(sharedTables());
            OscillatorBank bank(sharedTables());
            bank.setWaveform(waveform);
            bank.setUnison(1, 0.0f);
            const auto subIncrement = static_cast<float>(subFrequency / sampleRate);
            const auto increment = static_cast<float>(2.37 * subFrequency / sampleRate);
            // The sub is advanced first, so its wrapped flag and phase describe this same sample
            // when the bank decides whether to sync.
            auto step = [&](bool sync) {
                sub.renderSaw(subIncrement);
                float left = 0.0f, right = 0.0f;
                // On the sample where the sub wraps, the bank receives the sub's new phase and
                // last increment, so it can place its restart inside the sample.
                if (sync && sub.wrapped)
                    bank.renderSynced(increment, sub.phase, sub.lastIncrement, 0.4f, 0.0f, left, right);
                else
                    bank.render(increment, 0.4f, 0.0f, left, right);
                return left;
            };
            const auto synced = measure::render(n, [&] { return step(true); });
            EXPECT_LT(measure::worstAliasDb(synced, subFrequency, sampleRate, 15000.0, n), -60.0)
                << waveform << " at " << subFrequency;
            // This guards against a silent output passing the alias check trivially.
            EXPECT_GT(measure::amplitudeAt(synced, subFrequency, sampleRate), 0.01);
            // Free-running, the bank's own pitch is not a harmonic of the sub.
            const auto free = measure::render(n, [&] { return step(false); });
            // A control run: without sync, the same measurement must find strong energy off the
            // sub's harmonics. This shows the check above can fail.
            EXPECT_GT(measure::worstAliasDb(free, subFrequency, sampleRate, 15000.0, n), -20.0) << waveform;
        }
}

// The amounts cover huge, NaN and infinite detune. The increment check uses inc >= 0 && inc <=
// 0.5, which is false for NaN, so a NaN increment also fails.
TEST(OscillatorBank, RunawayDetuneKeepsEveryCoreMovingForwardBelowNyquist)
{
    OscillatorBank bank(sharedTables());
    bank.setWaveform(OscillatorBank::pulse);
    bank.setUnison(7, 0.0f);
    bank.setStereoAndMix(1.0f, 1.0f);
    for (const float amount : {-1e6f, -20.0f, 20.0f, 1e6f, std::nanf(""), INFINITY})
    {
        // Every one of maxVoices cores is checked, not only the 7 in use.
        for (int k = 0; k < OscillatorBank::maxVoices; ++k)
        {
            const float inc = bank.coreIncrement(k, 0.2f, amount);
            EXPECT_TRUE(inc >= 0.0f && inc <= 0.5f) << amount << " core " << k;
        }
        // ASSERT ends the test at the first bad sample rather than reporting up to 500 failures
        // per amount.
        for (int i = 0; i < 500; ++i)
        {
            float left = 0.0f, right = 0.0f;
            bank.render(0.2f, 0.5f, amount, left, right);
            ASSERT_TRUE(std::isfinite(left) && std::isfinite(right)) << amount;
            ASSERT_LT(std::fabs(left) + std::fabs(right), 10.0f) << amount;
        }
    }
}

// Voice counts are clamped: 12 becomes 7 and -3 becomes 1.
TEST(OscillatorBank, UnisonCountIsKeptWithinTheCores)
{
    OscillatorBank bank(sharedTables());
    bank.setUnison(12, 0.0f);
    EXPECT_EQ(bank.voiceCount(), 7);
    bank.setUnison(-3, 0.0f);
    EXPECT_EQ(bank.voiceCount(), 1);
}
} // namespace
