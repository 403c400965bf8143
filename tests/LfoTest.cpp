// The LFO: frequency, delay and fade-in, sample and hold, unipolar offset, slew and
// robustness against broken rates.
#include "engine/modulation/Lfo.h"
#include "support/Measure.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
Lfo makeLfo(float sampleRate)
{
    Lfo lfo;
    lfo.setSampleRate(sampleRate);
    return lfo;
}

struct FrequencyCase
{
    float sampleRate;
    float rate;
    int waveform;
};

class LfoFrequency : public ::testing::TestWithParam<FrequencyCase>
{};

TEST_P(LfoFrequency, RunsAtItsRate)
{
    const auto c = GetParam();
    auto lfo = makeLfo(c.sampleRate);
    // Forty cycles; a tenth of a per cent is about 1.7 cents.
    const auto n = static_cast<size_t>(40.0f * c.sampleRate / c.rate);
    const auto x = measure::render(n, [&] { return lfo.process(c.waveform, c.rate, 0.0f, false, 0.0f); });
    const double f = measure::zeroCrossingFrequency(x, c.sampleRate);
    EXPECT_NEAR(f / c.rate, 1.0, 0.001) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, LfoFrequency,
    ::testing::Values(FrequencyCase{44100.0f, 1.0f, Lfo::sine}, FrequencyCase{44100.0f, 5.5f, Lfo::triangle},
                      FrequencyCase{96000.0f, 5.5f, Lfo::sine}, FrequencyCase{48000.0f, 37.0f, Lfo::square},
                      FrequencyCase{44100.0f, 200.0f, Lfo::saw}, FrequencyCase{96000.0f, 400.0f, Lfo::triangle}),
    [](const auto& testInfo) {
        return "at" + std::to_string(static_cast<int>(testInfo.param.sampleRate)) + "Hz_" +
               std::to_string(static_cast<int>(testInfo.param.rate * 10.0f)) + "deciHz_waveform" +
               std::to_string(testInfo.param.waveform);
    });

TEST(Lfo, WaveformsStartWhereTheyShould)
{
    // One tiny step from phase 0: triangle at the top, sine rising from 0, square high,
    // saw at the bottom.
    struct Row
    {
        int waveform;
        float expected;
    };
    for (const auto row :
         {Row{Lfo::triangle, 1.0f}, Row{Lfo::sine, 0.0f}, Row{Lfo::square, 1.0f}, Row{Lfo::saw, -1.0f}})
    {
        auto lfo = makeLfo(44100.0f);
        EXPECT_NEAR(lfo.process(row.waveform, 0.01f, 0.0f, false, 0.0f), row.expected, 1e-3) << row.waveform;
    }
}

TEST(Lfo, DelayHoldsThenFadesIn)
{
    auto lfo = makeLfo(44100.0f);
    // Half a second of delay parameter: 1 s of silence, then a fade of 1 / ((1.01 - 0.5) * 20) s.
    const auto x = measure::render(60000, [&] { return lfo.process(Lfo::square, 3.0f, 0.5f, false, 0.0f); });
    const auto start = measure::onsetIndex(x, 1e-6f);
    EXPECT_NEAR(static_cast<double>(start), 44100.0, 2.0);
    const auto full = measure::onsetIndex(x, 0.9999f);
    EXPECT_NEAR(static_cast<double>(full - start) / 44100.0, 1.0 / (0.51 * 20.0), 0.001);
    // The phase ran during the delay: the square is already in its second cycle half or later.
    EXPECT_EQ(std::fabs(x[50000]), 1.0f);
}

TEST(Lfo, DelayedUnipolarOutputSitsAtOne)
{
    auto lfo = makeLfo(44100.0f);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(lfo.process(Lfo::sine, 3.0f, 0.5f, true, 0.0f), 1.0f);
}

TEST(Lfo, DelayAndFadeHappenOnlyOnceWithoutRetrigger)
{
    auto lfo = makeLfo(44100.0f);
    for (int i = 0; i < 30000; ++i)
        lfo.process(Lfo::square, 3.0f, 0.2f, false, 0.0f);
    EXPECT_EQ(std::fabs(lfo.process(Lfo::square, 3.0f, 0.2f, false, 0.0f)), 1.0f);
    lfo.retrigger(0.0f);
    EXPECT_EQ(lfo.process(Lfo::square, 3.0f, 0.2f, false, 0.0f), 0.0f);
}

TEST(Lfo, UnipolarSquareAlternatesBetweenTwoAndZero)
{
    auto lfo = makeLfo(44100.0f);
    const auto x = measure::render(44100, [&] { return lfo.process(Lfo::square, 10.0f, 0.0f, true, 0.0f); });
    std::set<float> levels(x.begin(), x.end());
    EXPECT_EQ(levels, (std::set<float>{0.0f, 2.0f}));
}

TEST(Lfo, SampleAndHoldChangesOncePerCycle)
{
    auto lfo = makeLfo(44100.0f);
    lfo.retrigger(0.0f);
    const float first = lfo.heldValue;
    // 10 Hz: a new value every 4410 samples, the first one only when the first cycle ends.
    const auto x = measure::render(44100, [&] { return lfo.process(Lfo::sampleAndHold, 10.0f, 0.0f, false, 0.0f); });
    EXPECT_EQ(x[0], first);
    int changes = 0;
    std::set<float> values{x[0]};
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i] != x[i - 1])
        {
            ++changes;
            values.insert(x[i]);
            EXPECT_NEAR(static_cast<double>(i % 4410), 0.0, 2.0) << i;
        }
    EXPECT_EQ(changes, 9);
    EXPECT_EQ(values.size(), 10u);
    for (const float v : values)
        EXPECT_TRUE(v >= -1.0f && v < 1.0f) << v;
}

TEST(Lfo, RandomValuesSpreadOverTheWholeRange)
{
    auto lfo = makeLfo(44100.0f);
    const auto x = measure::render(20000, [&] { return lfo.process(Lfo::noise, 1.0f, 0.0f, false, 0.0f); });
    EXPECT_LT(std::fabs(measure::dc(x)), 0.05);
    EXPECT_GT(measure::peak(x), 0.99);
    EXPECT_LE(measure::peak(x), 1.0);
    EXPECT_NEAR(measure::rms(x), 1.0 / std::sqrt(3.0), 0.02); // uniform on -1..1
}

// Samples the slewed square needs for its swing of 2, against 2 / (100 (1 - s)^2 + 4) periods.
TEST(Lfo, SlewedSquareTakesTheSetFractionOfAPeriod)
{
    for (const float amount : {0.2f, 0.6f, 1.0f})
    {
        auto lfo = makeLfo(44100.0f);
        const float rate = 5.0f;
        const auto x = measure::render(44100, [&] { return lfo.process(Lfo::square, rate, 0.0f, false, amount); });
        // The first fall starts at half a period (4410 samples); count samples until -1.
        size_t i = 4410;
        while (x[i] > -1.0f && i < x.size() - 1)
            ++i;
        const double periods = static_cast<double>(i - 4410) * rate / 44100.0;
        const double distance = 1.0 - amount;
        EXPECT_NEAR(periods, 2.0 / (100.0 * distance * distance + 4.0), 0.002) << amount;
    }
}

TEST(Lfo, SampleAndHoldJumpsTakeTheSameTimeWhateverTheirSize)
{
    auto lfo = makeLfo(44100.0f);
    const float rate = 2.0f, amount = 0.5f;
    const auto x =
        measure::render(44100 * 5, [&] { return lfo.process(Lfo::sampleAndHold, rate, 0.0f, false, amount); });
    const double expectedSamples = 4.0 / (100.0 * 0.25 + 4.0) * 44100.0 / rate;
    // Each run of moving samples is one glide to a new held value.
    int glides = 0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i] == x[i - 1])
            continue;
        const size_t start = i;
        while (i < x.size() && x[i] != x[i - 1])
            ++i;
        if (i == x.size())
            break; // cut off by the end of the render
        ++glides;
        // 2 %: a small jump moves by tiny steps whose float rounding adds up over the glide.
        EXPECT_NEAR(static_cast<double>(i - start) / expectedSamples, 1.0, 0.02) << start;
    }
    EXPECT_GE(glides, 8);
}

TEST(Lfo, SlewLeavesSmoothWaveformsAlone)
{
    for (const int waveform : {Lfo::triangle, Lfo::sine})
    {
        auto plain = makeLfo(44100.0f);
        auto slewed = makeLfo(44100.0f);
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(plain.process(waveform, 7.0f, 0.0f, false, 0.0f),
                      slewed.process(waveform, 7.0f, 0.0f, false, 0.9f));
    }
}

TEST(Lfo, BrokenRatesStayFiniteAndStill)
{
    for (const float rate : {-5.0f, std::nanf(""), INFINITY, 1e30f})
    {
        auto lfo = makeLfo(44100.0f);
        for (const int waveform : {Lfo::triangle, Lfo::sine, Lfo::square, Lfo::saw, Lfo::sampleAndHold})
            for (int i = 0; i < 100; ++i)
            {
                const float out = lfo.process(waveform, rate, 0.0f, false, 0.5f);
                ASSERT_TRUE(std::isfinite(out)) << rate;
                ASSERT_TRUE(lfo.phase >= 0.0f && lfo.phase < 1.0f) << rate;
            }
    }
}
} // namespace
