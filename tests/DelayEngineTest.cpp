// The delay: where the echoes land (free, synced to the host tempo, "2x", clamped), how
// the feedback amount sets their decay, and the clearing and bounding of the lines.
#include "engine/effects/DelayEngine.h"
#include "engine/effects/DelayLine.h"
#include "support/CaseName.h"
#include "support/EffectRendering.h"
#include "support/ParameterFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
using effects::renderStereo;

// "delayTime" value that selects a synced note value by its place in the table.
float syncedIndex(int index)
{
    return (static_cast<float>(index) + 0.5f) / 17.0f;
}

struct Setup
{
    float sampleRate = 44100.0f;
    float reserveRate = 0.0f; // 0: only what the engine reserves itself
    bool synced = true;
    float time = syncedIndex(3); // "1/4"
    float bpm = 120.0f;
    bool twiceLeft = false, twiceRight = false;
    float feedback = 0.0f; // a single echo
};

class DelayFixture
{
public:
    explicit DelayFixture(const Setup& s) : delay(processor.state()), rate(s.sampleRate)
    {
        if (s.reserveRate > 0.0f)
            delay.reserve(s.reserveRate);
        delay.prepare(s.sampleRate);
        delay.setBpm(s.bpm);
        processor.setPlain("delaySync", s.synced ? 1.0f : 0.0f);
        processor.setPlain("delayTime", s.time);
        processor.setPlain("delayTwiceLeft", s.twiceLeft ? 1.0f : 0.0f);
        processor.setPlain("delayTwiceRight", s.twiceRight ? 1.0f : 0.0f);
        processor.setPlain("delayFeedback", s.feedback);
        processor.setPlain("delayLowCut", 1.0f);
        processor.setPlain("delayHighCut", 0.0f);
        processor.setPlain("delayDryWet", 1.0f); // echoes only, no dry signal
        processor.setPlain("delayOn", 1.0f);
        // The line times glide from 0 after a rebuild; let them arrive.
        renderStereo(delay, effects::silence(static_cast<size_t>(1.5 * rate)));
    }

    ParameterOnlyProcessor processor;
    DelayEngine delay;
    double rate;
};

struct EchoCase
{
    const char* what;
    Setup setup;
    double leftSeconds, rightSeconds;
};

Setup synced(int index, float bpm)
{
    Setup s;
    s.time = syncedIndex(index);
    s.bpm = bpm;
    return s;
}

Setup withRate(Setup s, float rate, float reserveRate = 0.0f)
{
    s.sampleRate = rate;
    s.reserveRate = reserveRate;
    return s;
}

Setup twice(Setup s, bool left, bool right)
{
    s.twiceLeft = left;
    s.twiceRight = right;
    return s;
}

Setup freeTime(float x)
{
    Setup s;
    s.synced = false;
    s.time = x;
    return s;
}

const EchoCase kEchoCases[] = {
    {"1/4 at 120 BPM", synced(3, 120.0f), 0.5, 0.5},
    {"1/4 at 60 BPM", synced(3, 60.0f), 1.0, 1.0},
    {"1/8 at 120 BPM, right side 2x", twice(synced(0, 120.0f), false, true), 0.25, 0.125},
    // The tabled "1/4." lasts three quarters of a quarter note (value 11.25, 15 per quarter).
    {"1/4. at 90 BPM, left side 2x", twice(synced(2, 90.0f), true, false), 0.25, 0.5},
    {"1/4T at 100 BPM", synced(4, 100.0f), 0.4, 0.4},
    {"4/1 at 60 BPM is held at four seconds", synced(15, 60.0f), 4.0, 4.0},
    {"delayTime 1 synced is 4/1T", synced(17, 240.0f), 8.0 / 3.0, 8.0 / 3.0},
    {"free, shortest", freeTime(0.0f), 0.04, 0.04},
    {"free, longest, 2x both", twice(freeTime(1.0f), true, true), 2.0, 2.0},
    {"1/4 at 120 BPM at 48 kHz", withRate(synced(3, 120.0f), 48000.0f), 0.5, 0.5},
    {"1/4 at 120 BPM at 96 kHz, reserved", withRate(synced(3, 120.0f), 96000.0f, 96000.0f), 0.5, 0.5},
    {"1/4 at 120 BPM at 96 kHz, not reserved", withRate(synced(3, 120.0f), 96000.0f), 0.5, 0.5},
    {"a rate of 0 runs at 44.1 kHz", withRate(synced(3, 120.0f), 0.0f), 0.5, 0.5},
};

class DelayEcho : public testing::TestWithParam<EchoCase>
{};

TEST_P(DelayEcho, LandsAtItsTimeWithinTwoSamples)
{
    const auto& c = GetParam();
    DelayFixture f(c.setup);
    const double rate = c.setup.sampleRate > 0.0f ? c.setup.sampleRate : 44100.0;
    const auto n = static_cast<size_t>((std::max(c.leftSeconds, c.rightSeconds) + 0.2) * rate);
    const auto out = renderStereo(f.delay, effects::impulseAt(n, 0));

    EXPECT_NEAR(static_cast<double>(measure::onsetIndex(out.left, 0.1f)), c.leftSeconds * rate, 2.0) << c.what;
    EXPECT_NEAR(static_cast<double>(measure::onsetIndex(out.right, 0.1f)), c.rightSeconds * rate, 2.0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayEcho, testing::ValuesIn(kEchoCases), CaseName());

TEST(DelayEngine, QuarterNoteAt120BpmLandsAt22050Samples)
{
    DelayFixture f(synced(3, 120.0f));
    const auto out = renderStereo(f.delay, effects::impulseAt(30000, 0));
    EXPECT_NEAR(static_cast<double>(measure::onsetIndex(out.left, 0.1f)), 22050.0, 2.0);
}

TEST(DelayEngine, TempoChangeMovesSyncedEchoesAndAnAbsurdTempoIsIgnored)
{
    DelayFixture f(synced(3, 120.0f));
    f.delay.setBpm(60.0f);
    renderStereo(f.delay, effects::silence(2 * 44100));
    f.delay.setBpm(5000.0f); // outside 1..1000: the 60 BPM times stay
    auto out = renderStereo(f.delay, effects::impulseAt(50000, 0));
    EXPECT_NEAR(static_cast<double>(measure::onsetIndex(out.left, 0.1f)), 44100.0, 2.0);
}

struct FeedbackCase
{
    float feedback;         // "delayFeedback"
    double echoToEchoRatio; // level of each echo against the one before
};

// 0.5 keeps the echoes at one level, 0 gives a single echo; in between the gain is
// (2x - 1)^3 + 1.
const FeedbackCase kFeedbackCases[] = {{0.0f, 0.0}, {0.1f, 0.488}, {0.25f, 0.875}, {0.5f, 1.0}};

class DelayFeedback : public testing::TestWithParam<FeedbackCase>
{};

TEST_P(DelayFeedback, EchoesDecayByTheFeedbackGain)
{
    const auto c = GetParam();
    auto setup = synced(3, 120.0f);
    setup.feedback = c.feedback;
    DelayFixture f(setup);

    // A 440 Hz burst of 0.1 s: the feedback path's filters pass it almost untouched.
    const size_t burst = 4410, echo = 22050;
    auto in = effects::sine(440.0, 0.5, 44100.0, 4 * echo + burst);
    std::fill(in.begin() + static_cast<long>(burst), in.end(), 0.0f);
    const auto out = renderStereo(f.delay, in);

    auto level = [&](size_t n) { return measure::rms(measure::slice(out.left, n * echo, n * echo + burst + 50)); };
    const double first = level(1), second = level(2), third = level(3);
    ASSERT_GT(first, 0.1);
    // The soft clipper and the slight damping of positive values cost up to about 1 %.
    EXPECT_NEAR(second / first, c.echoToEchoRatio, 0.02) << "feedback " << c.feedback;
    if (c.echoToEchoRatio > 0.0)
        EXPECT_NEAR(third / second, c.echoToEchoRatio, 0.02) << "feedback " << c.feedback;
    else
        EXPECT_LT(second, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayFeedback, testing::ValuesIn(kFeedbackCases),
                         [](const testing::TestParamInfo<FeedbackCase>& testInfo) {
                             return "Feedback" +
                                    std::to_string(static_cast<int>(testInfo.param.feedback * 100.0f + 0.5f));
                         });

TEST(DelayEngine, FullFeedbackStaysBounded)
{
    auto setup = freeTime(0.0f);
    setup.feedback = 1.0f; // gain 2
    DelayFixture f(setup);
    const auto out = renderStereo(f.delay, effects::noise(5 * 44100, 4.0f));
    EXPECT_TRUE(measure::allFinite(out.left));
    // The clipper keeps each stored sample within +-1; the return is five times that.
    EXPECT_LE(measure::peak(out.left), 5.0);
}

TEST(DelayEngine, SwitchingOnAgainStartsFromEmptyLines)
{
    DelayFixture f(synced(3, 120.0f));
    renderStereo(f.delay, effects::sine(440.0, 0.5, 44100.0, 4410));
    f.processor.setPlain("delayOn", 0.0f);
    f.processor.setPlain("delayOn", 1.0f);
    const auto out = renderStereo(f.delay, effects::silence(44100));
    // The burst's echo (0.5 high) would come 0.5 s after it. Only the feedback filters'
    // own decaying state, which a switch keeps, may still reach the line.
    EXPECT_LT(measure::peak(measure::slice(out.left, 22050 - 4410, 22050 + 100)), 0.03);
}

// A rebuilt line holds silence at every delay, also while its time glides in from zero and
// a whole buffer back, whatever it held before (it is emptied without being zeroed).
TEST(DelayLine, ARebuiltLineHoldsOnlySilence)
{
    for (const float time : {0.01f, 0.37f, 1.0f})
    {
        DelayLine line;
        line.reserve(44100.0f);
        line.prepare(44100.0f);
        line.setTime(time);
        line.setFeedbackGain(1.0f);
        for (int i = 0; i < 5 * 44100; ++i) // more than the whole buffer
            line.process(i % 2 == 0 ? 1.0f : -1.0f);

        line.prepare(44100.0f);
        line.setTime(time);
        float loudest = 0.0f;
        for (int i = 0; i < 5 * 44100; ++i)
            loudest = std::max(loudest, std::abs(line.process(0.0f)));
        EXPECT_EQ(loudest, 0.0f) << time;
    }
}

TEST(DelayLine, PassesSignalBeforeItsLowCutIsSet)
{
    DelayLine line;
    line.reserve(44100.0f);
    line.prepare(44100.0f);
    line.setTime(0.01f);
    line.setFeedbackGain(0.0f);
    measure::Signal out(10000);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = line.process(i == 8000 ? 1.0f : 0.0f);
    EXPECT_TRUE(measure::allFinite(out));
    EXPECT_GT(measure::peak(out), 0.1);
}

} // namespace
