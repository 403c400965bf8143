// The free envelope: default shape, segment rule and curve, step mode, phase timing,
// per-voice phases, host following, and the hand-over of point lists to the audio thread.
#include "engine/modulation/FreeEnvelope.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{
SplinePoint point(float x, float y, bool isStart = false, bool isEnd = false)
{
    SplinePoint p;
    p.centerPointX = p.controlPointLeftX = p.controlPointRightX = x;
    p.centerPointY = p.controlPointLeftY = p.controlPointRightY = y;
    p.isStartPoint = isStart;
    p.isEndPoint = isEnd;
    return p;
}

void setAndAcquire(FreeEnvelope& envelope, const std::vector<SplinePoint>& points)
{
    envelope.setPoints(points);
    envelope.acquirePoints();
}

TEST(FreeEnvelope, DefaultShapeIsFlatAtTheMiddle)
{
    FreeEnvelope envelope;
    envelope.resetPoints();
    envelope.acquirePoints();
    for (const float x : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        envelope.unipolar = true;
        EXPECT_FLOAT_EQ(envelope.valueAt(x), 0.5f) << x;
        envelope.unipolar = false;
        EXPECT_FLOAT_EQ(envelope.valueAt(x), 0.0f) << x;
    }
    for (const auto& s : envelope.steps)
        EXPECT_EQ(s.load(), 0.0f);
    EXPECT_EQ(envelope.getPoints().size(), 2u);
}

TEST(FreeEnvelope, CurveIsTheBezierOfTheHandleHeights)
{
    FreeEnvelope envelope;
    envelope.unipolar = true;
    // Flat handles from (0, 0) to (1, 1): the curve is 3t^2 - 2t^3.
    setAndAcquire(envelope, {point(0.0f, 0.0f, true), point(1.0f, 1.0f, false, true)});
    for (const float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(envelope.valueAt(t), 3.0f * t * t - 2.0f * t * t * t, 1e-6f) << t;
    envelope.unipolar = false;
    EXPECT_NEAR(envelope.valueAt(0.25f), 2.0f * 0.15625f - 1.0f, 1e-6f);
}

TEST(FreeEnvelope, OvershootingHandlesAreLimitedToTheRange)
{
    FreeEnvelope envelope;
    envelope.unipolar = true;
    auto start = point(0.0f, 0.9f, true);
    start.controlPointRightY = 1.0f;
    auto end = point(1.0f, 0.9f, false, true);
    end.controlPointLeftY = 1.0f;
    start.controlPointRightY = 5.0f; // an out-of-range handle, as a broken preset may carry
    setAndAcquire(envelope, {start, end});
    for (float x = 0.0f; x <= 1.0f; x += 0.01f)
    {
        const float v = envelope.valueAt(x);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << x;
    }
    EXPECT_EQ(envelope.valueAt(0.5f), 1.0f);
}

TEST(FreeEnvelope, PointsAreSortedStablyWithStartFirstAndEndLast)
{
    FreeEnvelope envelope;
    envelope.unipolar = true;
    // Given in a scrambled order; two inner points share x = 0.5.
    setAndAcquire(envelope, {point(1.0f, 0.5f, false, true), point(0.5f, 0.2f), point(0.7f, 0.6f), point(0.5f, 0.9f),
                             point(0.0f, 0.5f, true), point(0.2f, 0.4f)});
    const auto list = envelope.getPoints();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_TRUE(list.front().isStartPoint);
    EXPECT_TRUE(list.back().isEndPoint);
    const float expectedX[] = {0.0f, 0.2f, 0.5f, 0.5f, 0.7f, 1.0f};
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].centerPointX, expectedX[i]) << i;
    EXPECT_EQ(list[2].centerPointY, 0.2f); // equal x keeps the given order
    EXPECT_EQ(list[3].centerPointY, 0.9f);
    // x exactly at an inner point belongs to the segment on its left: it ends at 0.2.
    EXPECT_FLOAT_EQ(envelope.valueAt(0.5f), 0.2f);
    // Just past it the zero-width segment is skipped and the curve leaves 0.9.
    EXPECT_NEAR(envelope.valueAt(0.5001f), 0.9f, 0.01f);
}

TEST(FreeEnvelope, OutsideTheCurveGivesTheNeutralValue)
{
    FreeEnvelope envelope;
    setAndAcquire(envelope, {point(0.2f, 0.7f, true), point(0.8f, 0.7f, false, true)});
    for (const bool isUnipolar : {true, false})
    {
        envelope.unipolar = isUnipolar;
        const float neutral = isUnipolar ? 0.0f : -1.0f;
        for (const float x : {0.1f, 0.9f, -0.5f, std::nanf("")})
            EXPECT_EQ(envelope.valueAt(x), neutral) << x;
    }
    setAndAcquire(envelope, {point(0.0f, 0.7f, true)});
    envelope.unipolar = false;
    EXPECT_EQ(envelope.valueAt(0.5f), -1.0f);
}

TEST(FreeEnvelope, StepModeReadsTheStepAtThePhase)
{
    FreeEnvelope envelope;
    for (size_t i = 0; i < FreeEnvelope::numSteps; ++i)
        envelope.steps[i] = static_cast<float>(i) / 16.0f - 0.5f;
    envelope.stepMode = true;
    struct Row
    {
        float phase;
        int step;
    };
    // Host pre-roll gives negative phases: they read the first step, never outside the row.
    const Row rows[] = {{0.0f, 0},  {0.0625f, 1}, {0.5f, 8},  {0.999f, 15},       {1.0f, 15},
                        {7.0f, 15}, {-0.3f, 0},   {-1e9f, 0}, {std::nanf(""), 0}, {INFINITY, 15}};
    for (const auto& row : rows)
        EXPECT_EQ(envelope.shapeAt(row.phase), envelope.steps[static_cast<size_t>(row.step)].load()) << row.phase;
}

// One cycle lasts numerator * denominator beats / (time factor * special factor).
TEST(FreeEnvelope, PhaseCycleFollowsTempoAndFactors)
{
    struct Row
    {
        float sampleRate, tempo, timeFactor, special;
        bool fixTempo;
        double expectedSeconds;
    };
    const Row rows[] = {{44100.0f, 120.0f, 1.0f, 1.0f, false, 8.0},
                        {96000.0f, 120.0f, 1.0f, 1.0f, false, 8.0},
                        {44100.0f, 120.0f, 4.0f, 1.0f, false, 2.0},
                        {48000.0f, 90.0f, 2.0f, 0.75f, false, 16.0 * (60.0 / 90.0) / 1.5},
                        {44100.0f, 200.0f, 8.0f, 1.0f, true, 1.0}};
    for (const auto& row : rows)
    {
        FreeEnvelope envelope;
        envelope.sampleRate = row.sampleRate;
        envelope.fixTempo = row.fixTempo;
        envelope.timeFactor = row.timeFactor;
        envelope.timeSpecialFactor = row.special;
        envelope.updateTempo(row.tempo);
        int samples = 0;
        do
        {
            envelope.advance();
            ++samples;
        } while (envelope.phase.load() >= envelope.phaseIncrement() * 1.5f && samples < 10000000);
        // Count until the first wrap back to the start.
        samples = 0;
        float previous = envelope.phase;
        for (;;)
        {
            envelope.advance();
            ++samples;
            if (envelope.phase.load() < previous || samples > 10000000)
                break;
            previous = envelope.phase;
        }
        // 1 %: the single-precision phase adds increments of a few millionths, whose rounding
        // near 1 shifts a slow cycle by up to half a per cent.
        EXPECT_NEAR(samples / static_cast<double>(row.sampleRate) / row.expectedSeconds, 1.0, 0.01)
            << row.tempo << " BPM, factor " << row.timeFactor;
    }
}

TEST(FreeEnvelope, OneShotHoldsTheEndOfTheShape)
{
    FreeEnvelope envelope;
    envelope.unipolar = true;
    envelope.oneShot = true;
    envelope.timeFactor = 64.0f; // an eighth of a second per cycle at 120 BPM
    envelope.updateTempo(120.0f);
    setAndAcquire(envelope, {point(0.0f, 0.0f, true), point(1.0f, 0.8f, false, true)});
    for (int i = 0; i < 44100; ++i)
        envelope.advance();
    EXPECT_EQ(envelope.phase.load(), 1.0f);
    EXPECT_FLOAT_EQ(envelope.value.load(), 0.8f);
}

TEST(FreeEnvelope, VoicePhasesRunOnTheirOwnAndAreRecordedForTheEditor)
{
    FreeEnvelope envelope;
    envelope.trigger = true;
    envelope.updateTempo(120.0f);
    float voicePhase = 0.0f;
    for (int i = 0; i < 1000; ++i)
        envelope.advancePhase(voicePhase);
    EXPECT_NEAR(voicePhase, 1000.0f * envelope.phaseIncrement(), 1e-5f);

    envelope.advance();
    for (int v = 0; v < 20; ++v)
        envelope.recordVoicePhase(0.01f * static_cast<float>(v + 1));
    EXPECT_EQ(envelope.voicePhaseCount.load(), FreeEnvelope::maxVoicePhases);
    EXPECT_FLOAT_EQ(envelope.voicePhases[11].load(), 0.12f);
    envelope.advance(); // a new sample starts an empty record
    EXPECT_EQ(envelope.voicePhaseCount.load(), 0);
    EXPECT_EQ(envelope.voicePhases[11].load(), 0.0f);
}

TEST(FreeEnvelope, FollowsTheHostPositionWhilePlaying)
{
    FreeEnvelope envelope;
    envelope.updateTempo(120.0f);
    const auto version = envelope.version();
    // 3/4 at position 4.5 quarter notes: 4.5 / 4 / 3 = 0.375 of a cycle.
    envelope.followHost(120.0f, 3, 4, 4.5, true);
    EXPECT_FLOAT_EQ(envelope.phase.load(), 0.375f);
    EXPECT_EQ(envelope.timeSignatureNumerator.load(), 3.0f);
    EXPECT_NE(envelope.version(), version) << "the grid follows the new time signature";
    // Stopped: the phase is left alone, a tempo change still updates the beat length.
    envelope.followHost(60.0f, 3, 4, 100.0, false);
    EXPECT_FLOAT_EQ(envelope.phase.load(), 0.375f);
    EXPECT_FLOAT_EQ(envelope.samplesPerBeat, 44100.0f);
    // Pre-roll: a negative position gives a negative phase, which still reads a valid shape.
    envelope.followHost(60.0f, 4, 4, -2.0, true);
    EXPECT_LT(envelope.phase.load(), 0.0f);
    envelope.stepMode = true;
    EXPECT_EQ(envelope.shapeAt(envelope.phase), envelope.steps[0].load());
}

TEST(FreeEnvelope, KeepsAtMost152PointsWithTheEndPointLast)
{
    FreeEnvelope envelope;
    std::vector<SplinePoint> many{point(0.0f, 0.1f, true), point(1.0f, 0.9f, false, true)};
    for (int i = 1; i <= 200; ++i)
        many.push_back(point(static_cast<float>(i) / 201.0f, 0.5f));
    setAndAcquire(envelope, many);
    const auto list = envelope.getPoints();
    ASSERT_EQ(list.size(), static_cast<size_t>(FreeEnvelope::capacity));
    EXPECT_TRUE(list.front().isStartPoint);
    EXPECT_TRUE(list.back().isEndPoint);
    envelope.unipolar = true;
    EXPECT_FLOAT_EQ(envelope.valueAt(1.0f), 0.9f);
}

// An editor thread replaces the curve over and over with two flat shapes of different
// lengths while the audio thread evaluates it: every value belongs to one whole shape.
TEST(FreeEnvelope, AudioThreadNeverSeesAHalfMadeList)
{
    FreeEnvelope envelope;
    envelope.unipolar = true;
    auto flat = [](float y, int count) {
        std::vector<SplinePoint> list{point(0.0f, y, true), point(1.0f, y, false, true)};
        for (int i = 1; i < count - 1; ++i)
            list.push_back(point(static_cast<float>(i) / static_cast<float>(count), y));
        return list;
    };
    const auto low = flat(0.2f, 150), high = flat(0.8f, 3);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; i < 2000; ++i)
            envelope.setPoints((i & 1) ? high : low);
        done = true;
    });
    int checks = 0;
    while (!done || checks < 1000)
    {
        envelope.advance();
        for (const float x : {0.0f, 0.33f, 0.999f})
        {
            const float v = envelope.valueAt(x);
            ASSERT_TRUE(v == 0.2f || v == 0.8f || v == 0.5f) << v;
        }
        ++checks;
    }
    editor.join();
}
} // namespace
