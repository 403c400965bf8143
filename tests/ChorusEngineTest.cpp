// The chorus: the sweep of each line's delay (range and period), the wet level and the
// series connection of the two units.
#include "engine/effects/ChorusEngine.h"
#include "engine/effects/ChorusCore.h"
#include "support/CaseName.h"
#include "support/EffectRendering.h"
#include "support/ParameterFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using effects::renderStereo;

struct SweepCase
{
    const char* what;
    float lfoStepTimesRate; // 2 for unit I, 3.32 for unit II
    float sampleRate;
    double periodSeconds;
};

const SweepCase kSweepCases[] = {
    {"unit I at 44.1 kHz", 2.0f, 44100.0f, 2.0},
    {"unit II at 44.1 kHz", 3.32f, 44100.0f, 4.0 / 3.32},
    {"unit I at 96 kHz", 2.0f, 96000.0f, 2.0},
};

class ChorusSweep : public testing::TestWithParam<SweepCase>
{};

// Feeds impulses far enough apart that each comes out alone, and takes each response's
// centroid as the delay at that moment (the centroid is the response's group delay at DC).
TEST_P(ChorusSweep, DelaySweepsBetween0Point7And4Point9MsWithItsPeriod)
{
    const auto c = GetParam();
    ChorusLine line;
    line.reserve(c.sampleRate);
    line.prepare(c.sampleRate, 1.0f, c.lfoStepTimesRate);

    const double rate = c.sampleRate;
    const double shortest = 0.0007 * rate, longest = 0.0049 * rate;
    // The output low-pass adds its own group delay, 0.7512746 / 0.24872541 samples.
    const double lowPassDelay = 0.7512746 / 0.24872541;
    int spacing = 1;
    while (spacing < longest + 60.0)
        spacing *= 2;
    const int windowStart = static_cast<int>(shortest) - 5;

    const auto total = static_cast<size_t>(rate * c.periodSeconds * 3.2);
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i)
        out[i] = line.process(i % static_cast<size_t>(spacing) == 0 ? 1.0f : 0.0f);

    std::vector<double> times, delays;
    for (size_t t = 0; t + static_cast<size_t>(windowStart + spacing) < total; t += static_cast<size_t>(spacing))
    {
        double sum = 0.0, moment = 0.0;
        for (int n = windowStart; n < windowStart + spacing; ++n)
        {
            sum += out[t + static_cast<size_t>(n)];
            moment += n * static_cast<double>(out[t + static_cast<size_t>(n)]);
        }
        times.push_back(static_cast<double>(t));
        delays.push_back(moment / sum - lowPassDelay);
    }

    const double lowest = *std::min_element(delays.begin(), delays.end());
    const double highest = *std::max_element(delays.begin(), delays.end());
    // One sample: the impulses sample the triangle's turns only every `spacing` samples.
    EXPECT_NEAR(lowest, shortest, 1.0) << c.what;
    EXPECT_NEAR(highest, longest, 1.0) << c.what;

    // Period from the rising crossings of the middle delay.
    const double middle = 0.5 * (shortest + longest);
    std::vector<double> crossings;
    for (size_t i = 1; i < delays.size(); ++i)
        if (delays[i - 1] < middle && delays[i] >= middle)
            crossings.push_back(times[i - 1] +
                                (middle - delays[i - 1]) / (delays[i] - delays[i - 1]) * (times[i] - times[i - 1]));
    ASSERT_GE(crossings.size(), 3u) << c.what;
    const double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1) / rate;
    EXPECT_NEAR(period / c.periodSeconds, 1.0, 0.005) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChorusSweep, testing::ValuesIn(kSweepCases), CaseName());

TEST(ChorusLine, LinesOfAUnitSweepInOppositeDirections)
{
    ChorusLine up, down;
    up.reserve(44100.0f);
    down.reserve(44100.0f);
    up.prepare(44100.0f, -1.0f, 2.0f);
    down.prepare(44100.0f, 1.0f, 2.0f);
    for (int i = 0; i < 22050; ++i)
    {
        up.process(0.0f);
        down.process(0.0f);
    }
    // A quarter of the way through the cycle both sit at the middle; a quarter later the one
    // that started at the bottom is at the longest delay and the other at the shortest.
    EXPECT_NEAR(up.currentDelay(), down.currentDelay(), 1.0);
    for (int i = 0; i < 22050; ++i)
    {
        up.process(0.0f);
        down.process(0.0f);
    }
    EXPECT_NEAR(up.currentDelay(), 0.0049 * 44100.0, 1.0);
    EXPECT_NEAR(down.currentDelay(), 0.0007 * 44100.0, 1.0);
}

// Level (RMS) of a 200 Hz tone, where the line's filters barely act, after the dry/wet
// smoother has settled. RMS rather than one frequency: the sweep bends the tone's pitch.
double toneLevelThrough(bool first, bool second, float dryWet)
{
    ParameterOnlyProcessor processor;
    ChorusEngine chorus(processor.state());
    chorus.prepare(44100.0f);
    processor.setPlain("chorusDryWet", dryWet);
    processor.setPlain("chorusOne", first ? 1.0f : 0.0f);
    processor.setPlain("chorusTwo", second ? 1.0f : 0.0f);
    const auto in = effects::sine(200.0, 0.1, 44100.0, 3 * 44100);
    const auto out = renderStereo(chorus, in);
    return measure::rms(measure::slice(out.left, 2 * 44100)) / measure::rms(measure::slice(in, 2 * 44100));
}

TEST(ChorusEngine, FullWetIsTheWetSignalAtOnePointFourAndUnitTwoFollowsUnitOne)
{
    const double one = toneLevelThrough(true, false, 1.0f);
    const double both = toneLevelThrough(true, true, 1.0f);
    // The high-pass and low-pass of a line leave about 2 % at 200 Hz.
    EXPECT_NEAR(one, 1.4, 0.05);
    // In series the second unit scales the first unit's output once more.
    EXPECT_NEAR(both / one, one, 0.03);
}

TEST(ChorusEngine, DryOnlyPassesTheSignalWhileOn)
{
    EXPECT_NEAR(toneLevelThrough(true, true, 0.0f), 1.0, 1e-6);
}

TEST(ChorusEngine, SwitchingAUnitOffFadesToDryThenPassesExactly)
{
    ParameterOnlyProcessor processor;
    ChorusEngine chorus(processor.state());
    chorus.prepare(44100.0f);
    processor.setPlain("chorusDryWet", 1.0f);
    processor.setPlain("chorusOne", 1.0f);
    const auto in = effects::sine(200.0, 0.1, 44100.0, 44100);
    renderStereo(chorus, in);

    processor.setPlain("chorusOne", 0.0f);
    const auto out = renderStereo(chorus, in);
    EXPECT_GT(std::fabs(out.left[500] - in[500]), 1e-3f) << "still fading at sample 500";
    for (size_t i = 1001; i < in.size(); ++i)
        ASSERT_EQ(out.left[i], in[i]) << "sample " << i;
}

} // namespace
