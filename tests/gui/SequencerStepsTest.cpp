// The sequencer's step row: where its 16 columns stand, which number lights before and
// while the sequencer plays, the faded columns past the step count, and what the column
// controls write into the steps.
#include "engine/sequencing/ArpSeqController.h"
#include "engine/sequencing/StepSequencer.h"
#include "gui/pages/QuibSequencerStep.h"
#include "gui/pages/QuibSequencerSteps.h"
#include "gui/pages/SequencerComponent.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"
#include "processor/ParameterIds.h"
#include "support/PageFixture.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

class SequencerSteps : public PageFixture
{
protected:
    QuibSequencerSteps& row() { return opened<SequencerComponent>().getStepRow(); }

    QuibSequencerStep& column(int i) { return row().getColumn(i); }

    // Maps a count of 1 to 16 onto the normalised parameter as (count - 1) / 15: 1 gives 0, 5
    // gives 4/15 and 16 gives 1.
    void setStepCount(int count) { set(ParameterIds::seqSteps, static_cast<float>(count - 1) / 15.0f); }

    // Reaches the engine's step sequencer directly, so tests can set where playback stands without
    // running any audio.
    StepSequencer& sequencer() { return *engineOf(*processor).arpSeqController->stepSequencer; }

    // Returns the index of the one column whose number button is on, or -1 if none is; a second
    // lit number fails the test, and the later index is the one returned.
    int litColumn()
    {
        int lit = -1;
        for (int i = 0; i < 16; ++i)
            if (column(i).getNumberButton().getToggleState())
            {
                EXPECT_EQ(lit, -1) << "one number lights at a time";
                lit = i;
            }
        return lit;
    }

    // The click's effects may be posted to the message thread, so pending messages are run before
    // anything is checked.
    void click(juce::Button& button)
    {
        button.triggerClick();
        guiprobe::runPendingMessages();
    }
};

TEST_F(SequencerSteps, SixteenColumnsSplitTheRow)
{
    // The row is read after one timer tick, which is how the page updates it.
    row().timerCallback();
    // Columns are 45 wide and start at floor(i × 45.75): i = 4 gives 183, and i = 5 gives 228.75,
    // rounded down to 228. The gaps between neighbours are therefore 0 or 1 pixel.
    const int expectedX[] = {0, 45, 91, 137, 183, 228, 274, 320, 366, 411, 457, 503, 549, 594, 640, 686};
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(column(i).getBounds(), juce::Rectangle<int>(expectedX[i], 0, 45, 132));
        EXPECT_TRUE(column(i).isVisible());
        EXPECT_EQ(column(i).getNumberButton().getButtonText(), juce::String(i + 1));
        // Bounds are in the column's own coordinates, so every column's minus button sits at the
        // same place.
        EXPECT_EQ(column(i).getMinusButton().getBounds(), juce::Rectangle<int>(0, 106, 45, 20));
    }
}

TEST_F(SequencerSteps, TheNumberOfTheStepThatPlayedLastLights)
{
    struct LitCase
    {
        int stepCount;
        int nextStep; // the step the sequencer plays next; 0 also before any step
        int lit;
    };
    // The lit column is the step before nextStep, wrapping to the last active step: with 5 steps
    // and nextStep 0 it is 4, and with 16 steps and nextStep 7 it is 6.
    const LitCase cases[] = {
        {16, 0, 15}, // before any step: the last active one
        {5, 0, 4},   //
        {16, 1, 0},  // step 1 just played
        {16, 7, 6},  //
        {5, 4, 3},   //
        {1, 0, 0},   // one step: it always lights
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.stepCount) + " steps, next " + juce::String(c.nextStep));
        setStepCount(c.stepCount);
        // playIndex is written directly, and one tick then lets the row read it.
        sequencer().playIndex = c.nextStep;
        row().timerCallback();
        EXPECT_EQ(litColumn(), c.lit);
    }
}

TEST_F(SequencerSteps, WhileTheSequencerPlaysTheLitNumberFollowsIt)
{
    // Both calls set 44100 Hz with 64-sample blocks, the sizes the loop's timing relies on.
    processor->setRateAndBufferSizeDetails(44100.0, 64);
    processor->prepareToPlay(44100.0, 64);
    set(ParameterIds::seqOn, 1.0f);
    set(ParameterIds::arpSeqTempo, 1.0f); // free running at 25 steps a second
    setStepCount(4);
    row().timerCallback();
    std::vector<int> lit{litColumn()};

    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer midi;
    // A note-on at the first sample of the first block only; the buffer is cleared after each
    // block, so it is sent once.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    for (int block = 0; block < 300; ++block) // about 0.44 s: 11 steps
    {
        processor->processBlock(audio, midi);
        midi.clear();
        row().timerCallback();
        // Only changes are recorded, so lit holds the sequence of distinct lit columns, starting
        // with the one lit before playback.
        if (litColumn() != lit.back())
            lit.push_back(litColumn());
    }
    // 300 blocks of 64 samples give about 11 steps; requiring at least 9 entries leaves room for
    // timing at the start.
    ASSERT_GE(lit.size(), 9u);
    EXPECT_EQ(lit[0], 3) << "before the first step, the last active one";
    for (size_t i = 1; i < lit.size(); ++i)
        EXPECT_EQ(lit[i], static_cast<int>(i - 1) % 4) << "the steps light in turn, back to the first after the fourth";
}

TEST_F(SequencerSteps, ColumnsPastTheStepCountAreFadedButEditable)
{
    setStepCount(5);
    row().timerCallback();
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        // With 5 steps, columns 0 to 4 are active and columns 5 to 15 are faded.
        const bool faded = i >= 5;
        EXPECT_EQ(column(i).isInactive(), faded);
        for (auto* child : column(i).getChildren())
            EXPECT_FLOAT_EQ(child->getAlpha(), faded ? 77.0f / 255.0f : 1.0f); // alpha is kept as a byte
    }
    // Column 10 is faded, yet its plus button still writes noteoffset 1 into its step.
    click(column(10).getPlusButton());
    EXPECT_EQ(model().sequencerSteps()[10].noteoffset, 1);

    // Raising the count to 16 brings every column back to full alpha after a tick.
    setStepCount(16);
    row().timerCallback();
    for (int i = 0; i < 16; ++i)
        for (auto* child : column(i).getChildren())
            EXPECT_FLOAT_EQ(child->getAlpha(), 1.0f) << i;
}

TEST_F(SequencerSteps, PlusAndMinusKeepToFourOctavesOnlyAsButtons)
{
    constexpr int32_t largest = std::numeric_limits<int32_t>::max();
    constexpr int32_t smallest = std::numeric_limits<int32_t>::min();
    struct OffsetCase
    {
        int32_t start; // as the step holds it
        bool plus;
        int32_t expected;
    };
    // Plus and minus move by one, and only a move outward past ±48 is clamped to the edge. 60 with
    // plus lands on 48, 60 with minus gives 59, and the int32 extremes show that no move
    // overflows.
    const OffsetCase cases[] = {
        {0, true, 1},
        {0, false, -1},
        {47, true, 48},
        {48, true, 48},
        {-48, false, -48},
        {-47, false, -48},
        // Beyond the reach (a preset, "Random Notes 5 Octave"): a step further out lands on
        // the edge, a step back in moves by one.
        {60, true, 48},
        {60, false, 59},
        {-60, true, -59},
        {-60, false, -48},
        {largest, true, 48},
        {largest, false, largest - 1},
        {smallest, true, smallest + 1},
        {smallest, false, -48},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.start) + (c.plus ? " +" : " -"));
        // Step index 2 belongs to column 2. Values are written straight into the sequencer,
        // bypassing whatever limits the controls would apply.
        auto& step = sequencer().steps[2]; // however it got there
        step.noteoffset = c.start;
        // Velocity and length are set out of range to show that a button click writes them back
        // unchanged.
        step.velocity = 2.5f;
        step.length = -3.0f;
        row().timerCallback();
        // The label shows the stored offset as it is, without clamping.
        EXPECT_EQ(column(2).getNoteLabel().getText(), juce::String(c.start)) << "shown as it is";
        click(c.plus ? column(2).getPlusButton() : column(2).getMinusButton());
        const auto stored = model().sequencerSteps()[2];
        EXPECT_EQ(stored.noteoffset, c.expected);
        EXPECT_EQ(column(2).getNoteLabel().getText(), juce::String(c.expected));
        EXPECT_EQ(stored.velocity, 2.5f) << "the other fields keep their stored values";
        EXPECT_EQ(stored.length, -3.0f);
    }

    // Showing such a step on the fader writes nothing back.
    sequencer().steps[4].velocity = 2.5f;
    // Three ticks show step 4 on its fader, and the stored 2.5 must survive them.
    for (int tick = 0; tick < 3; ++tick)
        row().timerCallback();
    EXPECT_EQ(model().sequencerSteps()[4].velocity, 2.5f);
}

TEST_F(SequencerSteps, ColumnControlsWriteTheirStepAndFollowItsChanges)
{
    // Column 2 edits step index 2, and its neighbours must keep the default values.
    auto& c = column(2);
    click(c.getSlideButton());
    click(c.getPauseButton());
    // sendNotificationSync makes the fader's listener run before setValue returns, so no pending
    // messages need running.
    c.getVelocityFader().setValue(0.25, juce::sendNotificationSync);
    auto step = model().sequencerSteps()[2];
    EXPECT_TRUE(step.slide);
    EXPECT_TRUE(step.pause);
    EXPECT_FLOAT_EQ(step.velocity, 0.25f);
    // The neighbours are compared with a default-constructed step, which assumes the model starts
    // with default steps.
    for (int other : {1, 3})
        EXPECT_EQ(model().sequencerSteps()[static_cast<size_t>(other)], SequencerStep::Values{});

    // A second click turns slide off again.
    click(c.getSlideButton());
    EXPECT_FALSE(model().sequencerSteps()[2].slide);

    // A preset load shows at the next tick.
    load("<Quib-One><sequencer><step/><step/><step noteoffset=\"-12\" velocity=\"0.8\" slide=\"1\"/>"
         "</sequencer></Quib-One>");
    // The third step element of the loaded preset is index 2; it omits pause, which then shows as
    // off.
    row().timerCallback();
    EXPECT_EQ(c.getNoteLabel().getText(), "-12");
    EXPECT_NEAR(c.getVelocityFader().getValue(), 0.8, 1e-6);
    EXPECT_TRUE(c.getSlideButton().getToggleState());
    EXPECT_FALSE(c.getPauseButton().getToggleState());

    // A step reset to default values shows 0 after the next tick.
    model().setSequencerStep(2, {});
    row().timerCallback();
    EXPECT_EQ(c.getNoteLabel().getText(), "0") << "a reset step shows 0";
}

TEST_F(SequencerSteps, APressOnTheNoteGoesToTheFaderAndOnTheNumberToTheColumn)
{
    row().timerCallback();
    auto& c = column(4);
    // (22, 70), on the note, returns the velocity fader. (22, 10), on the number, returns the
    // column itself rather than a child. (22, 30) returns the slide button.
    EXPECT_EQ(c.getComponentAt(22, 70), &c.getVelocityFader());
    EXPECT_EQ(c.getComponentAt(22, 10), &c);
    EXPECT_EQ(c.getComponentAt(22, 30), &c.getSlideButton());
}
