// The four effect engines together: exact bypass, a visible effect when on, the order of
// reverb and delay, listeners that leave with their engine, and sample-rate changes while
// parameters are automated from another thread.
#include "engine/effects/ChorusEngine.h"
#include "engine/effects/DelayEngine.h"
#include "engine/effects/EqEngine.h"
#include "engine/effects/ReverbEngine.h"
#include "support/AllocationCounter.h"
#include "support/CaseName.h"
#include "support/EffectRendering.h"
#include "support/ParameterFixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace
{
enum class Stage
{
    eq,
    chorus,
    delay,
    reverb
};

struct Rack
{
    Rack() { prepare(44100.0f); }

    void prepare(float rate)
    {
        delay.prepare(rate);
        chorus.prepare(rate);
        reverb.prepare(rate);
        eq.prepare(rate);
    }

    void set(const std::vector<std::pair<const char*, float>>& settings)
    {
        for (const auto& [id, value] : settings)
            processor.setPlain(id, value);
    }

    void run(Stage stage, float& l, float& r)
    {
        switch (stage)
        {
            case Stage::eq:
                eq.process(l, r);
                break;
            case Stage::chorus:
                chorus.process(l, r);
                break;
            case Stage::delay:
                delay.process(l, r);
                break;
            case Stage::reverb:
                reverb.process(l, r);
                break;
        }
    }

    // The output chain of the per-sample step: legacy mode runs the reverb before the delay.
    void chain(bool legacyMode, float& l, float& r)
    {
        eq.process(l, r);
        chorus.process(l, r);
        if (legacyMode)
        {
            reverb.process(l, r);
            delay.process(l, r);
        }
        else
        {
            delay.process(l, r);
            reverb.process(l, r);
        }
    }

    ParameterOnlyProcessor processor;
    ReverbEngine reverb{processor.state()};
    DelayEngine delay{processor.state()};
    ChorusEngine chorus{processor.state()};
    EqEngine eq{processor.state()};
};

effects::Stereo runStage(Rack& rack, Stage stage, const measure::Signal& left, const measure::Signal& right)
{
    effects::Stereo out{left, right};
    for (size_t i = 0; i < left.size(); ++i)
        rack.run(stage, out.left[i], out.right[i]);
    return out;
}

struct StageCase
{
    const char* what;
    Stage stage;
    std::vector<std::pair<const char*, float>> settings;
};

const StageCase kBypassCases[] = {
    {"EQ off", Stage::eq, {{"eqAmount", 1.0f}, {"eqOn", 0.0f}}},
    {"chorus units off", Stage::chorus, {{"chorusDryWet", 1.0f}, {"chorusOne", 0.0f}, {"chorusTwo", 0.0f}}},
    {"delay off", Stage::delay, {{"delayDryWet", 1.0f}, {"delayOn", 0.0f}}},
    {"delay on with dry/wet 0", Stage::delay, {{"delayDryWet", 0.0f}, {"delayOn", 1.0f}}},
    {"reverb off", Stage::reverb, {{"reverbDryWet", 1.0f}, {"reverbOn", 0.0f}}},
    {"reverb on with dry/wet 0", Stage::reverb, {{"reverbDryWet", 0.0f}, {"reverbOn", 1.0f}}},
};

class EffectBypass : public testing::TestWithParam<StageCase>
{};

TEST_P(EffectBypass, PassesTheSignalBitExact)
{
    const auto& c = GetParam();
    Rack rack;
    rack.set(c.settings);
    const auto left = effects::noise(20000, 2.0f, 1), right = effects::noise(20000, 2.0f, 2);
    const auto out = runStage(rack, c.stage, left, right);
    EXPECT_EQ(out.left, left) << c.what;
    EXPECT_EQ(out.right, right) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectBypass, testing::ValuesIn(kBypassCases), CaseName());

const StageCase kActiveCases[] = {
    {"EQ", Stage::eq, {{"eqAmount", 1.0f}, {"eqFreq", 0.5f}, {"eqOn", 1.0f}}},
    {"chorus I", Stage::chorus, {{"chorusDryWet", 0.5f}, {"chorusOne", 1.0f}}},
    {"chorus II", Stage::chorus, {{"chorusDryWet", 0.5f}, {"chorusTwo", 1.0f}}},
    {"delay", Stage::delay, {{"delayDryWet", 0.7f}, {"delayTime", 0.1f}, {"delayOn", 1.0f}}},
    {"reverb", Stage::reverb, {{"reverbDryWet", 0.7f}, {"reverbOn", 1.0f}}},
};

class EffectActive : public testing::TestWithParam<StageCase>
{};

TEST_P(EffectActive, ChangesATestSignal)
{
    const auto& c = GetParam();
    Rack rack;
    rack.set(c.settings);
    const auto left = effects::noise(44100, 0.5f, 1), right = effects::noise(44100, 0.5f, 2);
    const auto out = runStage(rack, c.stage, left, right);
    measure::Signal difference(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        difference[i] = out.left[i] - left[i];
    EXPECT_TRUE(measure::allFinite(out.left));
    EXPECT_GT(measure::rms(measure::slice(difference, 22050)), 0.1 * measure::rms(left)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectActive, testing::ValuesIn(kActiveCases), CaseName());

// An impulse on the left only; the right delay line runs at half time. With the reverb
// first, its tail reaches the right channel at once and the right line echoes it after
// 0.25 s; with the delay first, the right channel hears only the reverb of the left echo,
// 0.5 s late.
size_t rightOnset(bool legacyMode)
{
    Rack rack;
    rack.delay.setBpm(120.0f);
    rack.set({{"delaySync", 1.0f},
              {"delayTime", 3.5f / 17.0f}, // a quarter note
              {"delayTwiceRight", 1.0f},
              {"delayFeedback", 0.0f},
              {"delayDryWet", 1.0f},
              {"delayOn", 1.0f},
              {"reverbSize", 0.0f},
              {"reverbDryWet", 0.7f},
              {"reverbOn", 1.0f}});
    for (int i = 0; i < 44100; ++i)
    {
        float l = 0.0f, r = 0.0f;
        rack.chain(legacyMode, l, r);
    }
    measure::Signal right(44100);
    for (size_t i = 0; i < right.size(); ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = 0.0f;
        rack.chain(legacyMode, l, r);
        right[i] = r;
    }
    return measure::onsetIndex(right, 1e-4f);
}

TEST(EffectOrder, LegacyModeFeedsTheReverbTailThroughTheDelay)
{
    const auto legacy = static_cast<double>(rightOnset(true));
    const auto modern = static_cast<double>(rightOnset(false));
    EXPECT_GE(legacy, 0.25 * 44100.0 - 2.0);
    EXPECT_LT(legacy, 0.4 * 44100.0);
    EXPECT_GE(modern, 0.5 * 44100.0 - 2.0);
}

struct ListenerCase
{
    const char* what;
    std::vector<const char*> ids;
};

class EngineListeners : public testing::TestWithParam<ListenerCase>
{};

// A parameter change after the engine is gone must not reach it (the address sanitizer
// build reports any call into the freed engine).
TEST_P(EngineListeners, LeaveWithTheEngine)
{
    const auto& c = GetParam();
    ParameterOnlyProcessor processor;
    {
        const juce::String name(c.what);
        if (name == "eq")
            EqEngine engine(processor.state());
        else if (name == "chorus")
            ChorusEngine engine(processor.state());
        else if (name == "delay")
            DelayEngine engine(processor.state());
        else
            ReverbEngine engine(processor.state());
    }
    for (auto* id : c.ids)
    {
        processor.setPlain(id, 1.0f);
        processor.setPlain(id, 0.0f);
    }
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineListeners,
    testing::Values(ListenerCase{"eq", {"eqOn", "eqAmount", "eqFreq", "eqQ"}},
                    ListenerCase{"chorus", {"chorusOne", "chorusTwo", "chorusDryWet"}},
                    ListenerCase{"delay",
                                 {"delayOn", "delayDryWet", "delayTime", "delaySync", "delayTwiceLeft",
                                  "delayTwiceRight", "delayLowCut", "delayHighCut", "delayFeedback"}},
                    ListenerCase{"reverb",
                                 {"reverbOn", "reverbDryWet", "reverbSize", "reverbDelay", "reverbLow", "reverbHigh"}}),
    CaseName());

// Rates the host may hand over, including ones above the reserved 48 kHz (never reserved
// here) and ones that are no rate at all.
const float kRates[] = {44100.0f, 96000.0f, 192000.0f,
                        22050.0f, 0.0f,     std::numeric_limits<float>::quiet_NaN(),
                        8000.0f,  -1.0f,    std::numeric_limits<float>::infinity(),
                        48000.0f};

const char* const kAutomatedIds[] = {
    "eqOn",         "eqAmount",      "eqFreq",    "eqQ",          "chorusOne",      "chorusTwo",       "chorusDryWet",
    "delayOn",      "delayDryWet",   "delayTime", "delaySync",    "delayTwiceLeft", "delayTwiceRight", "delayLowCut",
    "delayHighCut", "delayFeedback", "reverbOn",  "reverbDryWet", "reverbSize",     "reverbDelay",     "reverbLow",
    "reverbHigh"};

TEST(EffectRates, RateChangesDuringAutomationStayClean)
{
    Rack rack;
    rack.set({{"eqOn", 1.0f}, {"chorusOne", 1.0f}, {"chorusTwo", 1.0f}, {"delayOn", 1.0f}, {"reverbOn", 1.0f}});

    std::atomic<bool> running{true};
    std::thread automation([&] {
        unsigned s = 7;
        while (running.load())
        {
            for (auto* id : kAutomatedIds)
            {
                s = s * 1664525u + 1013904223u;
                rack.processor.setPlain(id, static_cast<float>(s >> 8) / 16777216.0f);
            }
            // About a block apart, as a host's automation arrives.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });

    const auto input = effects::noise(4000, 0.5f);
    size_t bad = 0;
    for (int round = 0; round < 3; ++round)
        for (float rate : kRates)
        {
            rack.prepare(rate);
            rack.delay.setBpm(rate > 50000.0f ? 300.0f : 90.0f);
            for (float x : input)
            {
                float l = x, r = -x;
                rack.chain(round == 1, l, r);
                if (!std::isfinite(l) || !std::isfinite(r))
                    ++bad;
            }
        }
    running = false;
    automation.join();
    EXPECT_EQ(bad, 0u);

    // Nothing is left stuck: switched off, the chain falls silent once the fades are over.
    rack.set({{"eqOn", 0.0f}, {"chorusOne", 0.0f}, {"chorusTwo", 0.0f}, {"delayOn", 0.0f}, {"reverbOn", 0.0f}});
    float loudest = 0.0f;
    for (int i = 0; i < 3000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        rack.chain(false, l, r);
        if (i > 1000)
            loudest = std::max({loudest, std::fabs(l), std::fabs(r)});
    }
    EXPECT_EQ(loudest, 0.0f);
}

TEST(EffectRates, AudioThreadWorkNeitherAllocatesNorFrees)
{
    Rack rack;
    rack.set({{"eqOn", 1.0f},
              {"chorusOne", 1.0f},
              {"chorusTwo", 1.0f},
              {"chorusDryWet", 0.5f},
              {"delayOn", 1.0f},
              {"delayDryWet", 0.5f},
              {"delaySync", 1.0f},
              {"reverbOn", 1.0f},
              {"reverbDryWet", 0.5f}});
    const auto input = effects::noise(2000, 0.5f);
    int count = 0;
    {
        ScopedAllocationCounter counter;
        // Rate changes, including ones above the reserved rate and ones that are no rate.
        for (float rate : kRates)
        {
            rack.prepare(rate);
            rack.delay.setBpm(100.0f);
            for (float x : input)
            {
                float l = x, r = x;
                rack.chain(false, l, r);
            }
        }
        count = counter.count();
    }
    EXPECT_EQ(count, 0);
}

TEST(EffectRates, ReservingMoreGivesTheFullDelayAtTheRateInUse)
{
    Rack rack;
    rack.set(
        {{"delaySync", 0.0f}, {"delayTime", 1.0f}, {"delayFeedback", 0.0f}, {"delayDryWet", 1.0f}, {"delayOn", 1.0f}});
    // Prepared above the reserved rate the line is shorter than four seconds; a host's
    // prepareToPlay then grows the buffers, and the audio thread, finding the rate
    // unchanged, does not prepare again.
    rack.prepare(96000.0f);
    rack.delay.reserve(96000.0f);
    rack.chorus.reserve(96000.0f);
    rack.reverb.reserve(96000.0f);
    measure::Signal left(static_cast<size_t>(5.2 * 96000));
    for (size_t i = 0; i < left.size(); ++i)
    {
        float l = i == 96000 ? 1.0f : 0.0f, r = 0.0f;
        rack.delay.process(l, r);
        left[i] = l;
    }
    EXPECT_NEAR(static_cast<double>(measure::onsetIndex(left, 0.1f)), 96000.0 + 4.0 * 96000.0, 2.0);
}

} // namespace
