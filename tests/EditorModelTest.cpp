// The editor's model of the running plug-in: change counts that every view sees, edits that
// reach the engine within the engine's ranges, and read-outs of what the audio thread plays.
#include "processor/EditorModel.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/sequencing/StepSequencer.h"
#include "support/FakeMtsMaster.h"
#include "support/PresetTestProcessor.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using M = ModMatrix;

// Fixture on top of PresetTest with helpers: model() reaches the processor's editor model,
// versions() snapshots its four change counters so a test can compare before and after an action,
// render() runs blocks and prepare() readies the processor for them.
class EditorModelTest : public PresetTest
{
protected:
    EditorModel& model() { return processor->getEditorModel(); }

    // Tests only ever compare these counters for change, never for a particular value, so only
    // "moved or not" carries meaning.
    struct Versions
    {
        uint32_t matrix, envelope, sequencer, preset;
    };
    // Reading the counters clears nothing, so two calls with no edit between them return equal
    // values.
    Versions versions()
    {
        return {model().matrixVersion(), model().envelopeVersion(), model().sequencerVersion(),
                model().presetVersion()};
    }

    // One 2 x 256 buffer is reused for every block; the MIDI buffer is taken by value, so clearing
    // it leaves the caller's copy untouched.
    void render(int blocks, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio(2, 256);
        for (int i = 0; i < blocks; ++i)
        {
            processor->processBlock(audio, midi);
            // Cleared after the first block so its events are sent once, not again in each of the
            // following blocks.
            midi.clear();
        }
    }

    // The rate and block size are set before prepareToPlay; the tests that read what the audio
    // thread plays call this before render().
    void prepare()
    {
        processor->setRateAndBufferSizeDetails(44100.0, 256);
        processor->prepareToPlay(44100.0, 256);
    }
};

TEST_F(EditorModelTest, TwoViewsBothSeeEveryPartOfAPresetLoad)
{
    // Two snapshots from the same moment stand for two views that last looked before the load.
    const auto first = versions();
    const auto second = versions();
    // One preset touches all four areas at once: a matrix connection, two envelope points, a
    // sequencer step and a name.
    load("<Quib-One version=\"6\" presetName=\"Both\">"
         "<matrix><connection source=\"3\" target=\"15\" modIntensity=\"0.75\"/></matrix>"
         "<envelope><splinePoint isStartPoint=\"1\" centerPointX=\"0\" centerPointY=\"0.2\"/>"
         "<splinePoint isEndPoint=\"1\" centerPointX=\"1\" centerPointY=\"0.9\"/></envelope>"
         "<sequencer><step noteoffset=\"7\"/></sequencer></Quib-One>");

    // Reading never clears anything: a second view that looks later sees the same changes.
    for (const auto& seen : {first, second})
    {
        // Both earlier snapshots must differ from the current counters, which only holds if the
        // first comparison did not consume the change.
        const auto now = versions();
        EXPECT_NE(now.matrix, seen.matrix);
        EXPECT_NE(now.envelope, seen.envelope);
        EXPECT_NE(now.sequencer, seen.sequencer);
        EXPECT_NE(now.preset, seen.preset);
    }
    // A further read with nothing changed in between gives the same matrix counter.
    const auto again = versions();
    EXPECT_EQ(again.matrix, versions().matrix);

    ASSERT_EQ(model().connections().size(), 1u);
    EXPECT_EQ(model().connections()[0].target, M::filter1CutoffTarget);
    EXPECT_FLOAT_EQ(model().envelopePoints().back().centerPointY, 0.9f);
    EXPECT_EQ(model().sequencerSteps()[0].noteoffset, 7);
    EXPECT_EQ(model().presetName(), "Both");
}

TEST_F(EditorModelTest, EachEditCountsForTheViewThatShowsIt)
{
    // For each edit, which counters must move; a false field asserts that the counter stays put,
    // so an edit that also bumps another view's counter fails.
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        bool matrix, envelope, sequencer, preset;
    };
    const Case cases[] = {
        {"add a connection", [this] { model().addConnection(M::lfo1Source, M::osc1PwTarget); }, true, false, false,
         false},
        {"envelope points",
         [this] {
             auto points = model().envelopePoints();
             points[0].centerPointY = 0.1f;
             model().setEnvelopePoints(points);
         },
         false, true, false, false},
        {"envelope step", [this] { model().setEnvelopeStep(4, 0.5f); }, false, true, false, false},
        {"envelope reset", [this] { model().resetEnvelope(); }, false, true, false, false},
        {"step mode", [this] { set("freeEnvelopeStepMode", 1.0f); }, false, true, false, false},
        {"sequencer step",
         [this] {
             model().setSequencerStep(2, {true, false, false, 3, 0.7f, 1.0f});
         },
         false, false, true, false},
        {"step count", [this] { set("seqSteps", 0.2f); }, false, false, true, false},
        {"preset name", [this] { model().presetBrowser().setCurrentPresetName("Named"); }, false, false, false, true},
        {"preset path", [this] { model().presetBrowser().setCurrentPresetPath("/x.brenor"); }, false, false, false,
         true},
    };
    // All cases share one model in sequence, so each starts from what the one before left; the
    // envelope reset, for example, follows a step edit it has to undo.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = versions();
        c.edit();
        const auto after = versions();
        EXPECT_EQ(after.matrix != before.matrix, c.matrix);
        EXPECT_EQ(after.envelope != before.envelope, c.envelope);
        EXPECT_EQ(after.sequencer != before.sequencer, c.sequencer);
        EXPECT_EQ(after.preset != before.preset, c.preset);
    }
}

TEST_F(EditorModelTest, ASnappedAmountCountsBothScales)
{
    // "+2" (scale 2) into "Osc1Tune" (scale 24): the amount shown is depth x 48. Knob 0.58
    // gives 0.0256, x 48 = 1.23, snapped to 1: a depth of 1/48 (with the target's scale
    // alone it would snap to 1/24).
    ASSERT_TRUE(model().addConnection(M::plusTwoSource, M::osc1TuneTarget));
    // With snap on, the returned depth is the snapped one, 1/48.
    EXPECT_FLOAT_EQ(model().setConnectionAmount(M::plusTwoSource, M::osc1TuneTarget, 0.58f, true), 1.0f / 48.0f);
    // Without snap the raw depth comes back, 0.0256.
    EXPECT_NEAR(model().setConnectionAmount(M::plusTwoSource, M::osc1TuneTarget, 0.58f, false), 0.0256f, 1e-7f);
    // lfo1 into Osc1Tune was never added, so setting its amount returns 0 instead of creating the
    // pair.
    EXPECT_EQ(model().setConnectionAmount(M::lfo1Source, M::osc1TuneTarget, 1.0f, false), 0.0f) << "no such pair";

    model().addConnection(M::lfo2Source, M::osc1TuneTarget);
    model().addConnection(M::lfo2Source, M::fmTarget);
    model().setConnectionSnap(M::lfo2Source, M::fmTarget, true);
    model().setConnectionAmountSource(M::lfo2Source, M::fmTarget, M::velocitySource);
    // The connections into a target come back in the order they were added: plusTwo first, then
    // lfo2.
    const auto intoTune = model().connectionsForTarget(M::osc1TuneTarget);
    ASSERT_EQ(intoTune.size(), 2u);
    EXPECT_EQ(intoTune[0].source, M::plusTwoSource);
    EXPECT_EQ(intoTune[1].source, M::lfo2Source);
    const auto all = model().connections();
    ASSERT_EQ(all.size(), 3u);
    // all[2] is the third connection added, lfo2 into fm, carrying the snap and amount source set
    // on it afterwards.
    EXPECT_TRUE(all[2].snap);
    EXPECT_EQ(all[2].amountsource, M::velocitySource);

    // Removal reports true once; the second call finds no such pair. Three connections drop to
    // two.
    EXPECT_TRUE(model().removeConnection(M::plusTwoSource, M::osc1TuneTarget));
    EXPECT_FALSE(model().removeConnection(M::plusTwoSource, M::osc1TuneTarget));
    EXPECT_EQ(model().connections().size(), 2u);
}

TEST_F(EditorModelTest, EnvelopeEditsKeepTheCurveInOrderAndStepsInRange)
{
    auto points = model().envelopePoints();
    ASSERT_EQ(points.size(), 2u);
    SplinePoint late, early;
    late.centerPointX = 0.8f;
    early.centerPointX = 0.3f;
    early.selected = true;
    // The late point goes first and the early one last, so the model must sort them itself.
    points.insert(points.begin(), late); // the view hands the list back in any order
    points.push_back(early);
    model().setEnvelopePoints(points);

    // Stored points come back sorted by x, with the start point first and the end point last.
    const auto stored = model().envelopePoints();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_TRUE(stored.front().isStartPoint);
    EXPECT_FLOAT_EQ(stored[1].centerPointX, 0.3f);
    EXPECT_TRUE(stored[1].selected) << "the view's selection travels with its point";
    EXPECT_FLOAT_EQ(stored[2].centerPointX, 0.8f);
    EXPECT_TRUE(stored.back().isEndPoint);

    // 2.0 is held at 1.0, while -0.25 is kept as given.
    model().setEnvelopeStep(3, 2.0f);
    model().setEnvelopeStep(4, -0.25f);
    const auto version = model().envelopeVersion();
    // Index 16 and index -1 lie outside the steps and NaN is no value; none of the three moves the
    // counter or changes a step.
    model().setEnvelopeStep(16, 0.5f);
    model().setEnvelopeStep(-1, 0.5f);
    model().setEnvelopeStep(5, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(model().envelopeVersion(), version) << "ignored edits change nothing";
    auto steps = model().envelopeSteps();
    EXPECT_EQ(steps[3], 1.0f);
    EXPECT_EQ(steps[4], -0.25f);
    EXPECT_EQ(steps[5], 0.0f);

    // Reset brings back the two-point curve and zeroes the step edited to 1.0 above.
    model().resetEnvelope();
    EXPECT_EQ(model().envelopePoints().size(), 2u);
    steps = model().envelopeSteps();
    EXPECT_EQ(steps[3], 0.0f);
}

TEST_F(EditorModelTest, AnEnvelopeEditCountsOnlyWhenItChangesSomething)
{
    const auto before = model().envelopeVersion();
    // An edit callback that returns false counts as no change, so the counter stays.
    EXPECT_FALSE(model().editEnvelopePoints([](std::vector<SplinePoint>&) { return false; }));
    EXPECT_FALSE(model().removeSelectedEnvelopePoint()) << "nothing selected";
    EXPECT_EQ(model().envelopeVersion(), before);

    // An edit sees the current list, and what it hands back is sorted.
    ASSERT_TRUE(model().editEnvelopePoints([](std::vector<SplinePoint>& points) {
        EXPECT_EQ(points.size(), 2u);
        SplinePoint inner;
        inner.centerPointX = 0.4f;
        inner.selected = true;
        points.push_back(inner);
        points.front().selected = false;
        return true;
    }));
    EXPECT_NE(model().envelopeVersion(), before);
    ASSERT_EQ(model().envelopePoints().size(), 3u);
    EXPECT_FLOAT_EQ(model().envelopePoints()[1].centerPointX, 0.4f);

    // The start and the end point stay whatever is selected.
    for (const bool startSelected : {true, false})
    {
        model().editEnvelopePoints([&](std::vector<SplinePoint>& points) {
            for (auto& p : points)
                p.selected = startSelected ? p.isStartPoint : p.isEndPoint;
            return true;
        });
        const auto version = model().envelopeVersion();
        EXPECT_FALSE(model().removeSelectedEnvelopePoint());
        EXPECT_EQ(model().envelopeVersion(), version);
        EXPECT_EQ(model().envelopePoints().size(), 3u);
    }
    // Only the inner point selected, so removal succeeds and the curve is back to two points.
    model().editEnvelopePoints([](std::vector<SplinePoint>& points) {
        for (auto& p : points)
            p.selected = !p.isStartPoint && !p.isEndPoint;
        return true;
    });
    EXPECT_TRUE(model().removeSelectedEnvelopePoint());
    EXPECT_EQ(model().envelopePoints().size(), 2u);
}

TEST_F(EditorModelTest, EnvelopePlaybackShowsWhereTheAudioThreadPlays)
{
    prepare();
    set("freeEnvelopeTrigger", 1.0f); // per voice
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    // Twenty blocks of 256 samples with the note held let the voice's envelope phase move away
    // from 0.
    render(20, midi);

    const auto playback = model().envelopePlayback();
    EXPECT_TRUE(playback.trigger);
    EXPECT_GT(playback.voicePositions[0], 0.0f) << "the sounding voice's phase";
    EXPECT_EQ(playback.voicePositions[1], 0.0f) << "no second voice";
    EXPECT_EQ(playback.timeSignatureNumerator, 4.0f);
    EXPECT_EQ(playback.timeFactor, 0.5f) << "\"freeEnvelopeTime\" 0";

    set("freeEnvelopeTrigger", 0.0f);
    const float before = model().envelopePlayback().position;
    render(20);
    EXPECT_NE(model().envelopePlayback().position, before) << "the shared phase runs";
}

TEST_F(EditorModelTest, SequencerStepsAreKeptAsGivenButNumbersStayFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Out-of-range values such as 100, 2.0, -1.0 and 2.5 are kept; only non-finite numbers are
    // replaced (NaN here by 1.0).
    model().setSequencerStep(0, {true, true, false, 100, 2.0f, nan});
    model().setSequencerStep(1, {false, false, true, -100, -1.0f, 2.5f});
    // Positive and negative infinity become 0.5 and 1.0, and the most negative int32 note offset
    // is kept unchanged.
    model().setSequencerStep(2, {false, false, false, std::numeric_limits<int32_t>::min(), inf, -inf});
    // Index 16 is past the last step, so steps[15] keeps its default values.
    model().setSequencerStep(16, {true, true, true, 1, 1.0f, 1.0f});
    const auto steps = model().sequencerSteps();
    EXPECT_EQ(steps[0], (SequencerStep::Values{true, true, false, 100, 2.0f, 1.0f}));
    EXPECT_EQ(steps[1], (SequencerStep::Values{false, false, true, -100, -1.0f, 2.5f}));
    EXPECT_EQ(steps[2], (SequencerStep::Values{false, false, false, std::numeric_limits<int32_t>::min(), 0.5f, 1.0f}));
    EXPECT_EQ(steps[15], SequencerStep::Values{});

    model().setCopiedSequencerStep(5);
    EXPECT_EQ(model().copiedSequencerStep(), 5);
    // An out-of-range copy index gives -1 rather than being stored.
    model().setCopiedSequencerStep(16);
    EXPECT_EQ(model().copiedSequencerStep(), -1);
}

TEST_F(EditorModelTest, TheLitStepIsTheOneThatPlayedLast)
{
    // The engine's step sequencer is driven directly, so steps play without rendering audio.
    auto& sequencer = *engineOf(*processor).arpSeqController->stepSequencer;
    set("seqSteps", 3.0f / 15.0f); // four steps
    ASSERT_EQ(model().sequencerStepCount(), 4);
    // Before anything has played, the lit step is the last of the four active ones, index 3.
    EXPECT_EQ(model().lastPlayedSequencerStep(), 3) << "before any step: the last active one";

    // A held note gives playStep something to play; the steps run 0 to 3 and wrap back to 0.
    sequencer.addHeldNote(60);
    const int expected[] = {0, 1, 2, 3, 0, 1};
    for (const int step : expected)
    {
        sequencer.playStep();
        EXPECT_EQ(model().lastPlayedSequencerStep(), step);
    }
}

TEST_F(EditorModelTest, TuningTableNameAndLock)
{
    // Each entry is its note number plus 0.5, except a NaN at note 1 and 1000 at note 2.
    std::array<float, EditorModel::numTuningNotes> table{};
    for (size_t n = 0; n < table.size(); ++n)
        table[n] = static_cast<float>(n) + 0.5f;
    table[1] = std::numeric_limits<float>::quiet_NaN();
    table[2] = 1000.0f;
    model().setTuning("Half up.tun", table);

    auto stored = model().tuningTable();
    EXPECT_EQ(model().tuningName(), "Half up.tun");
    EXPECT_EQ(stored[0], 0.5f);
    // The NaN entry gets 1.0, its own note number, the value the identity table holds there.
    EXPECT_EQ(stored[1], 1.0f) << "NaN keeps the entry";
    EXPECT_EQ(stored[2], 140.0f) << "kept within the voices' range";

    // A locked tuning survives a preset load; unlocked, the preset's (identity) table wins.
    const char* document = "<Quib-One version=\"6\"/>";
    // Locked, the table loaded above (0.5 at note 0) survives the preset; unlocked, the preset's
    // table replaces it and note 0 reads 0.
    model().setLocked(EditorModel::Lock::tuning, true);
    load(document);
    EXPECT_EQ(model().tuningTable()[0], 0.5f);
    model().setLocked(EditorModel::Lock::tuning, false);
    load(document);
    EXPECT_EQ(model().tuningTable()[0], 0.0f);

    model().setTuning("x", table);
    // Reset restores the identity table (note 60 maps to 60) and clears the name.
    model().resetTuning();
    stored = model().tuningTable();
    EXPECT_EQ(stored[60], 60.0f);
    EXPECT_EQ(model().tuningName(), "");
}

TEST_F(EditorModelTest, EachLockIsTheFlagThePresetReaderHonours)
{
    using L = EditorModel::Lock;
    // Each lock is set alone and cleared again, so in every round readLockFlags must show exactly
    // one flag.
    for (const auto lock : {L::effects, L::arpSeq, L::freeEnvelope, L::tuning})
    {
        model().setLocked(lock, true);
        const auto flags = processor->readLockFlags();
        EXPECT_EQ(flags.fxLock, lock == L::effects);
        EXPECT_EQ(flags.arpSeqLock, lock == L::arpSeq);
        EXPECT_EQ(flags.freeEnvelopeLock, lock == L::freeEnvelope);
        EXPECT_EQ(flags.tuningLock, lock == L::tuning);
        EXPECT_TRUE(model().isLocked(lock));
        model().setLocked(lock, false);
        EXPECT_FALSE(model().isLocked(lock));
    }
}

TEST_F(EditorModelTest, TouchedParameterArmsMidiLearnForThatParameter)
{
    EXPECT_FALSE(model().touchedParameter().has_value());
    // The touched parameter is stored in touchedParameterId as the host index of that parameter;
    // clearing it leaves -1.
    model().setTouchedParameter(ParamId::filter1Cutoff);
    EXPECT_EQ(model().touchedParameter(), ParamId::filter1Cutoff);
    EXPECT_EQ(processor->touchedParameterId.hostIndex().load(),
              processor->params->getParameter(ParamId::filter1Cutoff)->getParameterIndex());
    model().clearTouchedParameter();
    EXPECT_FALSE(model().touchedParameter().has_value());
    EXPECT_EQ(processor->touchedParameterId.hostIndex().load(), -1);
}

TEST_F(EditorModelTest, LegacyModeSwitchKeepsTheCutoffsSound)
{
    set("filter1Cutoff", 0.5f);
    model().setLegacyMode(true);
    EXPECT_TRUE(model().legacyMode());
    EXPECT_NEAR(value("filter1Cutoff"), 0.52f, 1e-6f);
    model().setLegacyMode(false);
    EXPECT_FALSE(model().legacyMode());
    EXPECT_NEAR(value("filter1Cutoff"), 0.5f, 1e-6f);
}

TEST_F(EditorModelTest, MtsStatusFollowsTheParameterAndTheMaster)
{
    // The master has to exist before the processor is built, since the processor binds to it when
    // constructed.
    FakeMaster fake;
    ASSERT_TRUE(fake.loaded());
    presetfolders::useFolderWithoutDefaultPreset();
    // Replaces the fixture's processor with one that binds to this master.
    processor = std::make_unique<QuibAudioProcessor>(); // binds the stand-in master

    // Enabled follows the "mtsEnabled" parameter; connected stays false until the master reports
    // itself.
    EXPECT_FALSE(model().mtsStatus().enabled);
    set("mtsEnabled", 1.0f);
    EXPECT_TRUE(model().mtsStatus().enabled);
    EXPECT_FALSE(model().mtsStatus().connected);

    fake.setMaster(true, "Quarter test");
    const auto status = model().mtsStatus();
    EXPECT_TRUE(status.connected);
    EXPECT_EQ(status.scaleName, "Quarter test");
}
} // namespace
