// The modulation matrix: what a voice reads from its target row for given connections and
// source values, and what each editing operation does to the list and the rows.
#include "engine/modulation/ModMatrix.h"
#include "engine/ParamListener.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
using M = ModMatrix;

// The parameter-only processor, its listener at 44.1 kHz and one matrix reading that listener.
// Members are built in declaration order, so the listener exists before the matrix that takes it.
class ModMatrixTest : public ::testing::Test
{
protected:
    ModMatrixTest()
    {
        listener.setSampleRate(44100.0f);
        // Bases away from 0 so that "reads the base" is distinguishable from "reads 0".
        processor.setPlain("osc1Tune", 0.75f); // +12 semitones
        // The pan base for the row tests: 0.3 + 0.5 = 0.8.
        processor.setPlain("noisePan", 0.3f);  //
        // The resonance base in the summing test: 0.4 + 0.25 − 0.5.
        processor.setPlain("filter2Resonance", 0.4f);
        processor.setPlain("lfo1Rate", 0.5f); // 25 Hz free-running
    }

    // Sets every source the voice writes to the same value.
    void setAllSources(float value)
    {
        // Skips the two constant sources, whose slots the matrix keeps at 1 and 2.
        for (int s = 0; s < M::numSources; ++s)
            if (s != M::plusOneSource && s != M::plusTwoSource)
                matrix.sourceValues[static_cast<size_t>(s)] = value;
    }

    // LFO 1 at its full amount on the master volume, evaluated once in every voice.
    void modulateMasterVolumeInEveryVoice()
    {
        // Leaves one connection at knob 1 and depth 1, and a row in every voice that differs from
        // the base. Both removal tests start from this state.
        matrix.addConnection(M::lfo1Source, M::masterVolumeTarget);
        matrix.setConnectionAmount(M::lfo1Source, M::masterVolumeTarget, 1.0f, false, 1.0f);
        setAllSources(1.0f);
        for (int voice = 0; voice < M::numVoices; ++voice)
        {
            matrix.currentVoice = voice;
            matrix.evaluate();
        }
    }

    float offset(int target) const { return matrix.getTargetValue(target) - matrix.getBaseValue(target); }

    ParameterOnlyProcessor processor;
    ParamListener listener{processor.state(), processor.params.legacyMode};
    ModMatrix matrix{listener};
};

// One connection, evaluated for voice 0: how far the target moves from its base value.
struct EvaluationCase
{
    const char* what;
    int source;
    float sourceValue;
    int amountSource;
    float amountValue; // ignored for the constant sources "+1" and "+2"
    float knob;
    bool snap;
    int target;
    float expectedOffset;
};

const EvaluationCase kEvaluationCases[] = {
    {"full positive amount: 24 semitones per unit", M::lfo1Source, 0.5f, M::plusOneSource, 0, 1.0f, false,
     M::osc1TuneTarget, 12.0f},
    {"full negative amount", M::lfo1Source, 0.5f, M::plusOneSource, 0, 0.0f, false, M::osc1TuneTarget, -12.0f},
    {"knob 0.75 is a quarter (signed square)", M::lfo1Source, 1.0f, M::plusOneSource, 0, 0.75f, false,
     M::osc1TuneTarget, 6.0f},
    {"knob 0.25 is minus a quarter", M::lfo1Source, 1.0f, M::plusOneSource, 0, 0.25f, false, M::osc1TuneTarget, -6.0f},
    {"knob at the centre does nothing", M::lfo1Source, 1.0f, M::plusOneSource, 0, 0.5f, false, M::osc1TuneTarget, 0.0f},
    {"+2 as amount source doubles", M::lfo1Source, 1.0f, M::plusTwoSource, 0, 0.75f, false, M::osc1TuneTarget, 12.0f},
    {"+2 as source doubles", M::plusTwoSource, 0, M::plusOneSource, 0, 0.75f, false, M::noisePanTarget, 0.5f},
    {"amount source scales the amount", M::modWheelSource, 0.5f, M::velocitySource, 0.5f, 1.0f, false,
     M::filter1CutoffTarget, 0.25f},
    {"negative source", M::pitchWheelSource, -1.0f, M::plusOneSource, 0, 1.0f, false, M::masterTuneTarget, -24.0f},
    {"pulse width has half scale", M::lfo2Source, 1.0f, M::plusOneSource, 0, 1.0f, false, M::osc1PwTarget, 0.5f},
    {"LFO rate: 100 Hz per unit", M::adsr1Source, 1.0f, M::plusOneSource, 0, 0.6f, false, M::lfo1RateTarget, 4.0f},
    {"snap rounds to a whole semitone", M::lfo1Source, 1.0f, M::plusOneSource, 0, 0.6f, true, M::osc1TuneTarget, 1.0f},
    {"snap rounds a small amount to nothing", M::lfo1Source, 1.0f, M::plusOneSource, 0, 0.51f, true, M::osc1TuneTarget,
     0.0f},
    {"snap on a pulse width jumps to depth 2 at the end", M::lfo1Source, 1.0f, M::plusOneSource, 0, 1.0f, true,
     M::osc1PwTarget, 1.0f},
    {"snap below the centre rounds away from zero", M::lfo1Source, 1.0f, M::plusOneSource, 0, 0.4f, true,
     M::osc1TuneTarget, -1.0f},
};

TEST_F(ModMatrixTest, OneConnectionMovesItsTargetByDepthTimesScaleTimesSources)
{
    for (const auto& c : kEvaluationCases)
    {
        SCOPED_TRACE(c.what);
        // A fresh matrix per case keeps connections from piling up, while all cases share the
        // fixture's listener.
        ModMatrix m{listener};
        ASSERT_TRUE(m.addConnection(c.source, c.target));
        m.setConnectionAmountSource(c.source, c.target, c.amountSource);
        // The scale passed is the amount shown per unit of depth, target scale times source scale,
        // which snap rounds against.
        const float scale = M::targetScale(c.target) * M::sourceScale(c.source);
        m.setConnectionAmount(c.source, c.target, c.knob, c.snap, scale);

        // Every other source reads 0, so only this connection can move anything. When the amount
        // source is the source itself, the one value serves both.
        float sources[M::numSources] = {};
        sources[c.source] = c.sourceValue;
        if (c.amountSource != c.source)
            sources[c.amountSource] = c.amountValue;
        m.evaluate(0, sources);

        EXPECT_NEAR(m.getTargetValue(0, c.target) - m.getBaseValue(c.target), c.expectedOffset, 1e-4f);
        // Every other target must read exactly its base, so the connection leaks into no other
        // target.
        for (int t = 0; t < M::numTargets; ++t)
        {
            if (t != c.target)
            {
                EXPECT_EQ(m.getTargetValue(0, t), m.getBaseValue(t)) << "target " << t;
            }
        }
    }
}

// With no connections a target reads its parameter live: once osc1Tune moves from 0.75 to 0.25,
// the read gives −12 with no further evaluation.
TEST_F(ModMatrixTest, WithoutConnectionsEveryTargetReadsItsLiveBaseValue)
{
    setAllSources(1.0f);
    matrix.evaluate();
    for (int t = 0; t < M::numTargets; ++t)
        EXPECT_EQ(matrix.getTargetValue(t), matrix.getBaseValue(t)) << M::targetName(t);

    EXPECT_FLOAT_EQ(matrix.getTargetValue(M::osc1TuneTarget), 12.0f);
    processor.setPlain("osc1Tune", 0.25f);
    EXPECT_FLOAT_EQ(matrix.getTargetValue(M::osc1TuneTarget), -12.0f);
}

// Both connections add to the one base: 0.4 + 0.25 × 1 + (−1) × 0.5 = 0.15.
TEST_F(ModMatrixTest, ConnectionsIntoOneTargetAddToOneBase)
{
    matrix.addConnection(M::lfo1Source, M::filter2ResonanceTarget);
    matrix.addConnection(M::lfo2Source, M::filter2ResonanceTarget);
    matrix.setConnectionAmount(M::lfo1Source, M::filter2ResonanceTarget, 0.75f, false, 1.0f); // +0.25
    matrix.setConnectionAmount(M::lfo2Source, M::filter2ResonanceTarget, 0.0f, false, 1.0f);  // -1
    matrix.sourceValues[M::lfo1Source] = 1.0f;
    matrix.sourceValues[M::lfo2Source] = 0.5f;
    matrix.evaluate();
    EXPECT_NEAR(matrix.getTargetValue(M::filter2ResonanceTarget), 0.4f + 0.25f - 0.5f, 1e-6f);
}

TEST_F(ModMatrixTest, RowsFollowTheBaseValueOfEachEvaluation)
{
    matrix.addConnection(M::lfo1Source, M::noisePanTarget);
    matrix.setConnectionAmount(M::lfo1Source, M::noisePanTarget, 1.0f, false, 1.0f);
    matrix.sourceValues[M::lfo1Source] = 0.5f;
    matrix.evaluate();
    EXPECT_NEAR(matrix.getTargetValue(M::noisePanTarget), 0.8f, 1e-6f);

    processor.setPlain("noisePan", 0.1f);
    EXPECT_NEAR(matrix.getTargetValue(M::noisePanTarget), 0.8f, 1e-6f) << "the row holds until evaluated";
    matrix.evaluate();
    EXPECT_NEAR(matrix.getTargetValue(M::noisePanTarget), 0.6f, 1e-6f);
}

// Each voice gets velocity 0.05 × voice before its own evaluation. The rows read afterwards must
// each keep their value, so a later voice's evaluation must not overwrite an earlier voice's row.
TEST_F(ModMatrixTest, EachVoiceHasItsOwnRow)
{
    matrix.addConnection(M::velocitySource, M::masterVolumeTarget);
    matrix.setConnectionAmount(M::velocitySource, M::masterVolumeTarget, 1.0f, false, 1.0f);
    const float base = matrix.getBaseValue(M::masterVolumeTarget);

    for (int voice = 0; voice < M::numVoices; ++voice)
    {
        matrix.currentVoice = voice;
        matrix.sourceValues[M::velocitySource] = 0.05f * static_cast<float>(voice);
        matrix.evaluate();
    }
    for (int voice = 0; voice < M::numVoices; ++voice)
        EXPECT_NEAR(matrix.getTargetValue(voice, M::masterVolumeTarget), base + 0.05f * static_cast<float>(voice),
                    1e-6f);
}

TEST_F(ModMatrixTest, RemovingTheOnlyConnectionRestoresTheBaseInEveryVoice)
{
    modulateMasterVolumeInEveryVoice();
    for (int voice = 0; voice < M::numVoices; ++voice)
        ASSERT_NE(matrix.getTargetValue(voice, M::masterVolumeTarget), matrix.getBaseValue(M::masterVolumeTarget));

    EXPECT_TRUE(matrix.removeConnection(M::lfo1Source, M::masterVolumeTarget));
    matrix.currentVoice = 0;
    matrix.evaluate(); // one evaluation, for one voice, frees the rows of all voices
    for (int voice = 0; voice < M::numVoices; ++voice)
        EXPECT_EQ(matrix.getTargetValue(voice, M::masterVolumeTarget), matrix.getBaseValue(M::masterVolumeTarget));
}

TEST_F(ModMatrixTest, RemovingOneOfSeveralKeepsTheOthersAndTheirOrder)
{
    matrix.addConnection(1, 2);
    matrix.addConnection(3, 4);
    matrix.addConnection(5, 6);
    // The version counts list changes: a successful removal adds 1 and a failed one leaves it
    // alone. The remaining entries keep their order.
    auto version = matrix.version();
    EXPECT_TRUE(matrix.removeConnection(3, 4));
    EXPECT_EQ(matrix.version(), version + 1);

    const auto list = matrix.getConnections();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].source, 1);
    EXPECT_EQ(list[1].source, 5);

    version = matrix.version();
    EXPECT_FALSE(matrix.removeConnection(3, 4));
    EXPECT_EQ(matrix.version(), version);
}

// A new connection starts neutral: amount source +1, depth 0, knob 0.5 and snap off. Adding the
// same pair again returns false, keeps the version and adds no entry.
TEST_F(ModMatrixTest, AddingAnExistingPairChangesNothing)
{
    const auto before = matrix.version();
    EXPECT_TRUE(matrix.addConnection(3, 24));
    EXPECT_EQ(matrix.version(), before + 1);
    EXPECT_FALSE(matrix.addConnection(3, 24));
    EXPECT_EQ(matrix.version(), before + 1);
    EXPECT_EQ(matrix.getNumConnections(), 1);

    const auto c = matrix.getConnections()[0];
    EXPECT_EQ(c.amountsource, M::plusOneSource);
    EXPECT_EQ(c.depth, 0.0f);
    EXPECT_EQ(c.modIntensity, 0.5f);
    EXPECT_FALSE(c.snap);
}

TEST_F(ModMatrixTest, IndicesOutOfRangeNeverEnterTheList)
{
    EXPECT_FALSE(matrix.addConnection(-1, 0));
    EXPECT_FALSE(matrix.addConnection(M::numSources, 0));
    EXPECT_FALSE(matrix.addConnection(0, M::numTargets));
    EXPECT_EQ(matrix.getNumConnections(), 0);

    matrix.addConnection(0, 0);
    // Amount sources outside the range are ignored, so the default stays in place.
    matrix.setConnectionAmountSource(0, 0, 26);
    matrix.setConnectionAmountSource(0, 0, -3);
    EXPECT_EQ(matrix.getConnections()[0].amountsource, M::plusOneSource);
}

TEST_F(ModMatrixTest, AmountSnapAndAmountSourceEditsEachCountAsAChange)
{
    // Views redraw on the version, so an amount bar follows every edit, whoever made it.
    matrix.addConnection(3, 2);
    const auto before = matrix.version();
    matrix.setConnectionSnap(3, 2, true);
    matrix.setConnectionAmountSource(3, 2, 19);
    // Three edits give three version steps. Knob 0.6 is depth 0.04, shown as 0.96 at scale 24.
    // Snap makes it 1, so depth 1/24 is returned and stored, with knob 0.5 + √(1/24)/2 ≈ 0.6021.
    EXPECT_NEAR(matrix.setConnectionAmount(3, 2, 0.6f, true, 24.0f), 1.0f / 24.0f, 1e-7f);
    EXPECT_EQ(matrix.version(), before + 3);

    const auto c = matrix.getConnections()[0];
    EXPECT_TRUE(c.snap);
    EXPECT_EQ(c.amountsource, 19);
    EXPECT_NEAR(c.modIntensity, 0.6021f, 1e-4f);
}

// What setConnectionAmount stores: the knob position as it is, or with snap the depth that
// makes the shown amount (depth x scale) whole and the knob position that gives it back.
struct AmountCase
{
    const char* what;
    int source, target;
    float knob;
    bool snap;
    float depth, intensity;
};

// A pulse width shows depth × 0.5, so depth 1 at knob 1 shows 0.5 and snap sends it to depth 2,
// shown as 1. Knob 0 goes to −2, and knob 0.9, shown as 0.32, goes to 0. From +2 onto an LFO rate
// the scale is 200, and depth 0.04 shows as 8, already whole.
const AmountCase kAmountCases[] = {
    {"snap: 0.96 semitones round to 1", M::lfo1Source, M::osc1TuneTarget, 0.6f, true, 1.0f / 24.0f, 0.6021f},
    {"snap: 0.0096 semitones round to nothing", M::lfo1Source, M::osc1TuneTarget, 0.51f, true, 0.0f, 0.5f},
    {"snap below the centre", M::lfo1Source, M::osc1TuneTarget, 0.4f, true, -1.0f / 24.0f, 0.3979f},
    {"no snap: the knob as it is", M::lfo1Source, M::osc1TuneTarget, 0.25f, false, -0.25f, 0.25f},
    {"snap on a pulse width: the top end gives depth 2", M::lfo1Source, M::osc1PwTarget, 1.0f, true, 2.0f, 1.2071f},
    {"snap on a pulse width: the bottom end gives depth -2", M::lfo1Source, M::osc1PwTarget, 0.0f, true, -2.0f,
     -0.2071f},
    {"snap on a pulse width: anything else gives nothing", M::lfo1Source, M::osc1PwTarget, 0.9f, true, 0.0f, 0.5f},
    {"snap on an LFO rate from +2: steps of 1/200", M::plusTwoSource, M::lfo1RateTarget, 0.6f, true, 0.04f, 0.6f},
};

TEST_F(ModMatrixTest, AmountsAreStoredAsKnobPositionAndDepth)
{
    for (const auto& c : kAmountCases)
    {
        SCOPED_TRACE(c.what);
        ModMatrix m{listener};
        m.addConnection(c.source, c.target);
        const float scale = M::targetScale(c.target) * M::sourceScale(c.source);
        EXPECT_NEAR(m.setConnectionAmount(c.source, c.target, c.knob, c.snap, scale), c.depth, 1e-6f);
        const auto stored = m.getConnections()[0];
        EXPECT_NEAR(stored.depth, c.depth, 1e-6f);
        EXPECT_NEAR(stored.modIntensity, c.intensity, 1e-4f);
        // With snap, the shown amount, depth × scale, must be a whole number.
        if (c.snap)
        {
            EXPECT_FLOAT_EQ(stored.depth * scale, std::round(stored.depth * scale)) << "a whole shown amount";
        }
    }
}

// Removing a pair that is not in the list returns false and resets nothing, unlike removing the
// only connection, where one evaluation restores every voice.
TEST_F(ModMatrixTest, RemovingAMissingPairLeavesEveryRowAlone)
{
    modulateMasterVolumeInEveryVoice();
    const float modulated = matrix.getTargetValue(M::numVoices - 1, M::masterVolumeTarget);
    ASSERT_NE(modulated, matrix.getBaseValue(M::masterVolumeTarget));

    const auto before = matrix.version();
    EXPECT_FALSE(matrix.removeConnection(M::lfo2Source, M::masterVolumeTarget));
    EXPECT_EQ(matrix.version(), before);
    matrix.currentVoice = 0;
    matrix.evaluate();
    // A voice that was not evaluated again still holds its row: nothing was reset.
    EXPECT_EQ(matrix.getTargetValue(M::numVoices - 1, M::masterVolumeTarget), modulated);
    EXPECT_EQ(matrix.getNumConnections(), 1);
}

// Edits to a pair not in the list change nothing: setConnectionAmount returns 0, and the one entry
// keeps its neutral values. Here 13 is the default amount source that
// AddingAnExistingPairChangesNothing checks as plusOneSource.
TEST_F(ModMatrixTest, OperationsOnAMissingPairDoNothing)
{
    matrix.addConnection(1, 1);
    const auto before = matrix.version();
    EXPECT_EQ(matrix.setConnectionAmount(2, 2, 1.0f, false, 1.0f), 0.0f);
    matrix.setConnectionSnap(2, 2, true);
    matrix.setConnectionAmountSource(2, 2, 5);
    EXPECT_EQ(matrix.version(), before);
    ASSERT_EQ(matrix.getNumConnections(), 1);
    EXPECT_EQ(matrix.getConnections()[0], (MatrixConnection{1, 1, 13, 0.0f, 0.5f, false}));
}

TEST_F(ModMatrixTest, ConnectionsForATargetAreAppendedInListOrder)
{
    matrix.addConnection(4, 7);
    matrix.addConnection(2, 9);
    matrix.addConnection(1, 7);

    juce::Array<MatrixConnection> out;
    // The entry placed first shows that getConnectionsForTarget appends to what out already holds.
    // Matches follow in list order, source 4 and then source 1.
    out.add(MatrixConnection{25, 30, 13, 0.0f, 0.5f, false});
    matrix.getConnectionsForTarget(7, out);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].source, 25) << "not cleared first";
    EXPECT_EQ(out[1].source, 4);
    EXPECT_EQ(out[2].source, 1);
}

// Of six entries, three survive. The three with a source, target or amount source out of range are
// dropped. The entry with NaN amounts comes back neutral, depth 0 and knob 0.5, keeping its amount
// source. The huge depth is cut to maxDepth while the knob value of 1e15 is kept.
TEST_F(ModMatrixTest, ReplacingTheListKeepsValidConnectionsAndResetsTheRows)
{
    matrix.addConnection(M::lfo1Source, M::noisePanTarget);
    matrix.setConnectionAmount(M::lfo1Source, M::noisePanTarget, 1.0f, false, 1.0f);
    setAllSources(1.0f);
    matrix.evaluate();
    ASSERT_NE(matrix.getTargetValue(M::noisePanTarget), matrix.getBaseValue(M::noisePanTarget));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    juce::Array<MatrixConnection> document;
    document.add({M::lfo2Source, M::fmTarget, 13, 0.25f, 0.75f, true});
    document.add({26, 0, 13, 1.0f, 1.0f, false});                              // source out of range
    document.add({0, 31, 13, 1.0f, 1.0f, false});                              // target out of range
    document.add({0, 0, -1, 1.0f, 1.0f, false});                               // amount source out of range
    document.add({M::lfo2Source, M::fmTarget, 19, nan, nan, false});           // duplicate pair, bad amount
    document.add({M::lfo1Source, M::osc1TuneTarget, 13, 1e30f, 1e15f, false}); // far beyond the knob
    const auto before = matrix.version();
    // The return value is the number of entries kept.
    EXPECT_EQ(matrix.setConnections(document), 3);
    EXPECT_EQ(matrix.version(), before + 1);

    const auto list = matrix.getConnections();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], document[0]);
    EXPECT_EQ(list[1], (MatrixConnection{M::lfo2Source, M::fmTarget, 19, 0.0f, 0.5f, false}));
    EXPECT_EQ(list[2],
              (MatrixConnection{M::lfo1Source, M::osc1TuneTarget, 13, MatrixConnection::maxDepth, 1e15f, false}))
        << "the amount is kept, the depth bounded";

    // Replacing the list resets every row: evaluating voice 5 alone returns voice 0's pan to its
    // base, while voice 5 picks up the new connection into fm with offset 0.25, its sources still
    // at 1.
    matrix.currentVoice = 5;
    matrix.evaluate();
    EXPECT_EQ(matrix.getTargetValue(0, M::noisePanTarget), matrix.getBaseValue(M::noisePanTarget));
    EXPECT_NEAR(matrix.getTargetValue(5, M::fmTarget) - matrix.getBaseValue(M::fmTarget), 0.25f, 1e-6f);
}

// Entries past maxConnections are cut, and setConnections returns maxConnections. Evaluating the
// full list with every source at 1 must still give a finite value.
TEST_F(ModMatrixTest, AListLongerThanEveryPairIsCut)
{
    juce::Array<MatrixConnection> document;
    for (int n = 0; n < M::maxConnections + 10; ++n)
        document.add({n % M::numSources, 0, 13, 0.001f, 0.5f, false});
    EXPECT_EQ(matrix.setConnections(document), M::maxConnections);
    setAllSources(1.0f);
    matrix.evaluate();
    EXPECT_TRUE(std::isfinite(matrix.getTargetValue(0)));
}

// Every source slot passed in holds −7, yet afterwards the two constant slots read 1 and 2.
TEST_F(ModMatrixTest, ConstantSourcesStayConstant)
{
    float sources[M::numSources];
    std::fill(std::begin(sources), std::end(sources), -7.0f);
    matrix.evaluate(0, sources);
    EXPECT_EQ(matrix.sourceValues[M::plusOneSource], 1.0f);
    EXPECT_EQ(matrix.sourceValues[M::plusTwoSource], 2.0f);
    EXPECT_EQ(M::sourceName(M::plusOneSource), "+1");
    EXPECT_EQ(M::sourceName(M::plusTwoSource), "+2");
    EXPECT_EQ(M::sourceScale(M::plusTwoSource), 2.0f);
}
} // namespace
