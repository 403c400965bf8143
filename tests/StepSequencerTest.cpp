// The step sequencer's steps as played: note offsets from the most recent key, pauses,
// slides, velocities, the cycle length, and steps read and set from another thread.
#include "support/ArpSeqFixture.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace
{
constexpr long kSamplesPerStep = 1764; // 25 steps per second at 44.1 kHz

// "seqSteps" value for a cycle of n steps.
float seqStepsFor(int n)
{
    return static_cast<float>(n - 1) / 15.0f;
}

struct SequencerFixture : ArpSeqFixture
{
    SequencerFixture()
    {
        set("arpSeqTempoSync", 0.0f);
        set("arpSeqTempo", 1.0f);
        set("seqOn", 1.0f);
    }
    StepSequencer& sequencer() { return *controller->stepSequencer; }
    // Runs exactly n steps from the current sample (the clock already started).
    void runSteps(int n) { run(n * kSamplesPerStep); }
};

struct StepRow
{
    int noteoffset;
    bool pause;
    bool slide;
    float velocity;
    float length;
    // What the step does with the root key C4.
    bool plays;
    int note;
    float playedVelocity;
    bool legato;
};

const StepRow kStepRows[] = {
    {0, false, false, 0.5f, 1.0f, true, 60, 0.5f, false},      {7, false, false, 1.0f, 1.0f, true, 67, 1.0f, false},
    {0, true, false, 1.0f, 1.0f, false, 0, 0.0f, false},       // rest: releases, plays nothing
    {-12, false, false, 0.0f, 1.0f, true, 48, 0.0001f, false}, // velocity 0 still plays
    {3, false, true, 0.8f, 1.0f, true, 63, 0.8f, true},        // slides from the held 48
    {12, false, false, 0.3f, 0.25f, true, 72, 0.3f, false},    // length is not played
    {5, true, true, 0.7f, 1.0f, false, 0, 0.0f, false},        // a paused slide still rests
};

TEST(StepSequencerSteps, EachStepPlaysItsSettingsAndTheCycleRepeats)
{
    SequencerFixture f;
    const int count = static_cast<int>(std::size(kStepRows));
    f.set("seqSteps", seqStepsFor(count));
    ASSERT_EQ(f.sequencer().stepCount.load(), count);
    for (int i = 0; i < count; ++i)
    {
        auto& step = f.sequencer().steps[static_cast<size_t>(i)];
        const auto& row = kStepRows[i];
        step.noteoffset = row.noteoffset;
        step.pause = row.pause;
        step.slide = row.slide;
        step.velocity = row.velocity;
        step.length = row.length;
    }
    f.press(60);

    for (int cycle = 0; cycle < 2; ++cycle)
        for (int i = 0; i < count; ++i)
        {
            const auto& row = kStepRows[i];
            f.voices.clear();
            f.runSteps(1);
            SCOPED_TRACE(testing::Message() << "cycle " << cycle << " step " << i);
            const auto notes = f.voices.noteOns();
            ASSERT_EQ(notes.size(), row.plays ? 1u : 0u);
            if (!row.plays)
            {
                EXPECT_TRUE(f.voices.gated.empty()) << "a rest releases the previous note";
                continue;
            }
            EXPECT_EQ(notes[0].note, row.note);
            EXPECT_EQ(notes[0].channel, 0);
            EXPECT_FLOAT_EQ(notes[0].velocity, row.playedVelocity);
            EXPECT_EQ(notes[0].legato, row.legato);
            EXPECT_EQ(notes[0].sample % kSamplesPerStep, 0) << "length never moves a step";
        }
}

TEST(StepSequencerSteps, TheMostRecentKeyIsTheRoot)
{
    SequencerFixture f;
    f.sequencer().steps[0].noteoffset = 2;
    f.set("seqSteps", seqStepsFor(1));
    f.press(60);
    f.runSteps(1);
    f.press(64);
    f.runSteps(1);
    f.release(64);
    f.runSteps(1);
    EXPECT_EQ(f.voices.notesPlayed(), (std::vector<int>{62, 66, 62}));
}

// Stored values beyond the step editor's ranges, as played: the note the voices get (any
// key outside 0..128 plays at their safe pitch, and one far out is moved by whole multiples
// of 128 keys to within one keyboard of the ends) and a velocity inside their range.
struct StoredStepRow
{
    int root;
    int32_t noteoffset;
    float velocity;
    int note;
    float playedVelocity;
};

constexpr int32_t kLargestOffset = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallestOffset = std::numeric_limits<int32_t>::min();

const StoredStepRow kStoredStepRows[] = {
    {100, 60, 0.5f, 160, 0.5f},
    {10, -60, 0.5f, -50, 0.5f},
    {60, 196, 2.5f, 256, 1.0f},             // the last note kept as it is; above 1 plays as 1
    {60, 197, -1.0f, 129, 0.0001f},         // 257 is 129 keys modulo 128; below 0 plays as 0 does
    {0, -128, 1e30f, -128, 1.0f},           // the lowest kept as it is
    {0, -129, 0.0f, -1, 0.0001f},           // -129 is -1 modulo 128
    {127, kLargestOffset, 0.5f, 254, 0.5f}, // 2^31 + 126 is 126 modulo 128: 254, not 126
    {0, kSmallestOffset, std::numeric_limits<float>::quiet_NaN(), -128, 0.0001f},
    {1, kSmallestOffset, 0.5f, -127, 0.5f},
};

TEST(StepSequencerSteps, StoredValuesBeyondTheEditorsRangesPlayWithinTheVoicesRange)
{
    for (const auto& row : kStoredStepRows)
    {
        SCOPED_TRACE(testing::Message() << row.root << " + " << row.noteoffset << " at " << row.velocity);
        SequencerFixture f;
        f.set("seqSteps", seqStepsFor(1));
        auto& step = f.sequencer().steps[0];
        step.noteoffset = row.noteoffset;
        step.velocity = row.velocity;
        f.press(row.root);
        f.runSteps(1);
        const auto notes = f.voices.noteOns();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].note, row.note);
        EXPECT_EQ(notes[0].velocity, row.playedVelocity);
        EXPECT_EQ(step.noteoffset.load(), row.noteoffset) << "playing changes no stored value";
        EXPECT_EQ(StepSequencer::playedNote(row.root, row.noteoffset), row.note);
    }
}

struct CountRow
{
    float seqSteps;
    int expectedCount;
    int stepsToPlay;
    std::vector<int> offsetsPlayed; // step i has note offset i
};

const CountRow kCountRows[] = {
    {0.0f, 1, 4, {0, 0, 0, 0}},
    {seqStepsFor(3), 3, 7, {0, 1, 2, 0, 1, 2, 0}},
    {1.0f, 16, 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}},
};

class StepSequencerCount : public testing::TestWithParam<CountRow>
{};

TEST_P(StepSequencerCount, CyclesThroughTheActiveSteps)
{
    const auto& row = GetParam();
    SequencerFixture f;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
        f.sequencer().steps[static_cast<size_t>(i)].noteoffset = i;
    f.set("seqSteps", row.seqSteps);
    EXPECT_EQ(f.sequencer().stepCount.load(), row.expectedCount);
    f.press(40);
    f.runSteps(row.stepsToPlay);
    std::vector<int> offsets;
    for (int note : f.voices.notesPlayed())
        offsets.push_back(note - 40);
    EXPECT_EQ(offsets, row.offsetsPlayed);
}

INSTANTIATE_TEST_SUITE_P(Counts, StepSequencerCount, testing::ValuesIn(kCountRows));

TEST(StepSequencerCycle, LoweringTheCountBelowThePlayingStepPlaysItOnceMore)
{
    SequencerFixture f;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
        f.sequencer().steps[static_cast<size_t>(i)].noteoffset = i;
    f.press(40);
    f.runSteps(10); // steps 0..9 played, step 10 next
    const auto version = f.sequencer().version();
    f.set("seqSteps", seqStepsFor(4));
    EXPECT_NE(f.sequencer().version(), version) << "the step row shows the new count";
    f.voices.clear();
    f.runSteps(6);
    EXPECT_EQ(f.voices.notesPlayed(), (std::vector<int>{50, 40, 41, 42, 43, 40}));
}

TEST(StepSequencerCycle, WithNoKeyHeldItReleasesAndStartsAgainAtTheFirstStep)
{
    SequencerFixture f;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
        f.sequencer().steps[static_cast<size_t>(i)].noteoffset = i;
    f.press(40);
    f.runSteps(3);
    f.release(40);
    f.voices.clear();
    f.runSteps(2);
    EXPECT_TRUE(f.voices.noteOns().empty());
    EXPECT_TRUE(f.voices.has(VoiceRecorder::Kind::releaseAll));
    EXPECT_EQ(f.sequencer().playIndex.load(), 0);

    // The next key restarts the clock and plays the first step at once.
    const long pressedAt = f.voices.sample;
    f.press(50);
    f.runSteps(2);
    const auto notes = f.voices.noteOns();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].note, 50);
    EXPECT_EQ(notes[0].sample, pressedAt);
    EXPECT_EQ(notes[1].note, 51);
}

TEST(StepSequencerSharedSteps, StepsSetWholeFromAnotherThreadPlayAsSet)
{
    SequencerFixture f;
    f.set("seqSteps", seqStepsFor(4));
    f.press(60);

    // A preset load on another thread replaces every step while the audio thread plays.
    std::array<SequencerStep, StepSequencer::numSteps> loaded;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
    {
        loaded[static_cast<size_t>(i)].index = i;
        loaded[static_cast<size_t>(i)].noteoffset = 2 * i;
        loaded[static_cast<size_t>(i)].velocity = 0.25f;
    }
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int n = 0; n < 200; ++n)
        {
            f.sequencer().resetSteps();
            f.sequencer().steps = loaded;
        }
        done = true;
    });
    while (!done)
        f.runSteps(1);
    loader.join();

    // A copy of all steps, as a preset save takes it, holds what was set.
    const auto saved = f.sequencer().steps;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
    {
        EXPECT_EQ(saved[static_cast<size_t>(i)].noteoffset.load(), 2 * i);
        EXPECT_EQ(saved[static_cast<size_t>(i)].index.load(), i);
    }

    f.voices.clear();
    f.runSteps(4);
    for (const auto& note : f.voices.noteOns())
    {
        EXPECT_EQ((note.note - 60) % 2, 0);
        EXPECT_LE(note.note - 60, 6);
        EXPECT_FLOAT_EQ(note.velocity, 0.25f);
    }
    EXPECT_EQ(f.voices.noteOns().size(), 4u);
}
} // namespace
