// The ADSR envelope: stage durations in seconds at different sample rates, stage changes
// and the exact levels at the segment ends.
#include "engine/modulation/Adsr.h"
#include "engine/ParamListener.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
struct Settings
{
    float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
    float attackShape = 0.0f, decayShape = 0.0f, releaseShape = 0.0f;
};

Adsr makeEnvelope(float sampleRate, int stage, float value)
{
    Adsr envelope;
    envelope.setSampleRate(sampleRate);
    envelope.stage = stage;
    envelope.value = value;
    return envelope;
}

float step(Adsr& envelope, const Settings& s)
{
    return envelope.process(s.attack, s.decay, s.sustain, s.release, s.attackShape, s.decayShape, s.releaseShape);
}

// Samples until the envelope leaves the given stage (capped).
int samplesInStage(Adsr& envelope, const Settings& s, int stage)
{
    int n = 0;
    while (envelope.stage == stage && n < 10000000)
    {
        step(envelope, s);
        ++n;
    }
    return n;
}

// Durations of the unshaped segments from their differential equations in seconds, with
// K the stage's per-second rate and the minimum rate of 1/6 per second:
//   attack  dv/dt = (2.12 - 2v)/6 + (1.01 - v) K,           0 -> 1
//   decay   dd/dt = -((0.12 + d)/6 + (0.05 + d) K),         d = v - s, 1 - s -> 0.001
//   release dv/dt = -((2v + 0.12)/6 + (0.001 + v) K),       v0 -> 0.0001
double attackSeconds(double k)
{
    const double alpha = 2.12 / 6.0 + 1.01 * k, beta = 2.0 / 6.0 + k;
    return std::log(alpha / (alpha - beta)) / beta;
}

double decaySeconds(double k, double sustain)
{
    const double alpha = 0.12 / 6.0 + 0.05 * k, beta = 1.0 / 6.0 + k;
    return std::log((alpha + beta * (1.0 - sustain)) / (alpha + beta * 0.001)) / beta;
}

double releaseSeconds(double k, double from)
{
    const double alpha = 0.02 + 0.001 * k, beta = 2.0 / 6.0 + k;
    return std::log((alpha + beta * from) / (alpha + beta * 0.0001)) / beta;
}

// The per-second rate a time parameter gives, independent of the sample rate.
double perSecondRate(float parameter)
{
    return static_cast<double>(ParamListener::envelopeRate(parameter, 44100.0f)) * 44100.0;
}

struct TimingCase
{
    float sampleRate;
    float parameter; // attack, decay and release time parameter
};

class AdsrTiming : public ::testing::TestWithParam<TimingCase>
{};

// 1 % covers the discrete steps, whose error grows with the rate: the fastest settings
// (a few milliseconds) are left to the exact-level tests below.
TEST_P(AdsrTiming, StageDurationsFollowTheSettingsAtAnyRate)
{
    const auto c = GetParam();
    const double k = perSecondRate(c.parameter);
    Settings s;
    s.attack = s.decay = s.release = ParamListener::envelopeRate(c.parameter, c.sampleRate);
    s.sustain = 0.25f;

    auto envelope = makeEnvelope(c.sampleRate, Adsr::attack, 0.0f);
    const double attack = samplesInStage(envelope, s, Adsr::attack) / static_cast<double>(c.sampleRate);
    EXPECT_NEAR(attack / attackSeconds(k), 1.0, 0.01) << "attack " << attack << " s";

    const double decay = samplesInStage(envelope, s, Adsr::decay) / static_cast<double>(c.sampleRate);
    EXPECT_NEAR(decay / decaySeconds(k, s.sustain), 1.0, 0.01) << "decay " << decay << " s";

    envelope.stage = Adsr::release;
    const double release = samplesInStage(envelope, s, Adsr::release) / static_cast<double>(c.sampleRate);
    EXPECT_NEAR(release / releaseSeconds(k, s.sustain), 1.0, 0.01) << "release " << release << " s";
}

INSTANTIATE_TEST_SUITE_P(Settings, AdsrTiming,
                         ::testing::Values(TimingCase{44100.0f, 0.1f}, TimingCase{96000.0f, 0.1f},
                                           TimingCase{44100.0f, 0.3f}, TimingCase{96000.0f, 0.3f},
                                           TimingCase{44100.0f, 0.6f}, TimingCase{96000.0f, 0.6f},
                                           TimingCase{44100.0f, 1.0f}, TimingCase{96000.0f, 1.0f}),
                         [](const auto& testInfo) {
                             return "at" + std::to_string(static_cast<int>(testInfo.param.sampleRate)) + "Hz_time" +
                                    std::to_string(static_cast<int>(testInfo.param.parameter * 10.0f)) + "tenths";
                         });

TEST(Adsr, FullTimeSettingStillEndsAfterAboutEightAndAHalfSeconds)
{
    for (const float rate : {44100.0f, 96000.0f})
    {
        Settings s; // all rates 0: only the minimum rate acts
        auto envelope = makeEnvelope(rate, Adsr::attack, 0.0f);
        const double seconds = samplesInStage(envelope, s, Adsr::attack) / static_cast<double>(rate);
        EXPECT_NEAR(seconds, 3.0 * std::log(2.12 / 0.12), 0.03) << rate;
    }
}

TEST(Adsr, FastestAttackEndsExactlyAtOne)
{
    Settings s;
    s.attack = ParamListener::envelopeRate(0.0f, 44100.0f);
    s.sustain = 0.5f;
    auto envelope = makeEnvelope(44100.0f, Adsr::attack, 0.0f);
    float out = 0.0f;
    int n = 0;
    while (envelope.stage == Adsr::attack && n < 100)
    {
        out = step(envelope, s);
        ++n;
    }
    EXPECT_EQ(n, 13);
    EXPECT_EQ(out, 1.0f);
    EXPECT_EQ(envelope.value, 1.0f);
    EXPECT_EQ(envelope.stage, Adsr::decay);
}

TEST(Adsr, ShapeOneStartsSlowAndEndsFast)
{
    Settings plain, shaped;
    plain.attack = shaped.attack = ParamListener::envelopeRate(0.4f, 44100.0f);
    shaped.attackShape = 1.0f;
    auto a = makeEnvelope(44100.0f, Adsr::attack, 0.0f);
    auto b = makeEnvelope(44100.0f, Adsr::attack, 0.0f);
    // The plain curve rises fastest at the start, the shaped one slowest.
    for (int i = 0; i < 100; ++i)
    {
        step(a, plain);
        step(b, shaped);
    }
    EXPECT_GT(a.value, 4.0f * b.value);
    const int rest = samplesInStage(b, shaped, Adsr::attack);
    EXPECT_GT(rest, 0);
    EXPECT_EQ(b.value, 1.0f);
}

TEST(Adsr, DecayToZeroSustainHoldsZero)
{
    Settings s;
    s.decay = ParamListener::envelopeRate(0.2f, 44100.0f);
    auto envelope = makeEnvelope(44100.0f, Adsr::decay, 1.0f);
    samplesInStage(envelope, s, Adsr::decay);
    EXPECT_EQ(envelope.stage, Adsr::sustain);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(step(envelope, s), 0.0f);
}

TEST(Adsr, SustainFollowsItsSettingAtOnce)
{
    Settings s;
    s.sustain = 0.3f;
    auto envelope = makeEnvelope(44100.0f, Adsr::sustain, 0.8f);
    EXPECT_EQ(step(envelope, s), 0.3f);
    s.sustain = 0.7f;
    EXPECT_EQ(step(envelope, s), 0.7f);
}

TEST(Adsr, ReleaseFromNearSilenceEndsInTheSameSample)
{
    Settings s;
    s.release = ParamListener::envelopeRate(1.0f, 44100.0f);
    auto envelope = makeEnvelope(44100.0f, Adsr::release, 0.0001f);
    EXPECT_EQ(step(envelope, s), 0.0f);
    EXPECT_EQ(envelope.stage, Adsr::idle);
}

TEST(Adsr, RetriggerDuringReleaseRisesFromTheCurrentLevel)
{
    Settings s;
    s.attack = ParamListener::envelopeRate(0.5f, 44100.0f);
    s.release = s.attack;
    auto envelope = makeEnvelope(44100.0f, Adsr::release, 0.6f);
    for (int i = 0; i < 200; ++i)
        step(envelope, s);
    const float before = envelope.value;
    envelope.stage = Adsr::attack;
    const float after = step(envelope, s);
    EXPECT_GT(after, before);
    EXPECT_LT(after - before, 0.01f);
}

TEST(Adsr, IdleAndUnknownStagesOutputZeroAndKeepTheValue)
{
    Settings s;
    s.sustain = 0.5f;
    for (const int stage : {4, 5, 100, -1})
    {
        auto envelope = makeEnvelope(44100.0f, stage, 0.42f);
        EXPECT_EQ(step(envelope, s), 0.0f) << stage;
        EXPECT_EQ(envelope.value, 0.42f) << stage;
    }
}
} // namespace
