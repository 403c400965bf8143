// Sequencer steps and modulation amounts that a preset holds beyond the ranges the editor
// offers: every value survives a load and a save, as a preset document and as host state,
// and such a preset plays within what the engine runs with (renders through the processor).
#include "engine/modulation/MatrixConnection.h"
#include "processor/EditorModel.h"
#include "support/Measure.h"
#include "support/PlainProcessor.h"
#include "support/PresetTestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();

struct StoredCase
{
    const char* what;
    const char* step; // attributes of sequencer step 1
    SequencerStep::Values expectedStep;
    const char* modIntensity; // of a connection from "LFO 1" to "Osc1Tune"
    float expectedIntensity, expectedDepth;
};

void PrintTo(const StoredCase& c, std::ostream* os)
{
    *os << c.what;
}

const StoredCase kStored[] = {
    {"what \"Random Notes 5 Octave\" gives; an amount of 1.5 is depth 4",
     "noteoffset=\"60\"",
     {false, false, false, 60, 0.5f, 1.0f},
     "1.5",
     1.5f,
     4.0f},
    {"below the buttons' reach; velocity and length of 2.5",
     "noteoffset=\"-60\" velocity=\"2.5\" length=\"2.5\"",
     {false, false, false, -60, 2.5f, 2.5f},
     "0.75",
     0.75f,
     0.25f},
    {"the int32 ends; a knob amount below the centre",
     "noteoffset=\"2147483647\" velocity=\"-0.5\" length=\"-3\"",
     {false, false, false, std::numeric_limits<int32_t>::max(), -0.5f, -3.0f},
     "0.25",
     0.25f,
     -0.25f},
    {"the lowest int32 with every flag; no modulation",
     "noteoffset=\"-2147483648\" pause=\"1\" slide=\"1\" slideadsr=\"1\"",
     {true, true, true, std::numeric_limits<int32_t>::min(), 0.5f, 1.0f},
     "0.5",
     0.5f,
     0.0f},
    {"beyond the float range the largest float; a length below the normal floats",
     "velocity=\"1e300\" length=\"1e-40\"",
     {false, false, false, 0, kLargestFloat, 1e-40f},
     "3",
     3.0f,
     25.0f},
    {"a negative amount beyond the knob", "", {}, "-2", -2.0f, -25.0f},
    {"a huge amount: kept, its depth bounded", "", {}, "1e30", 1e30f, MatrixConnection::maxDepth},
    {"a negative amount beyond the float range", "", {}, "-1e300", -kLargestFloat, -MatrixConnection::maxDepth},
};

class StoredStepsAndAmounts : public PresetTest, public testing::WithParamInterface<StoredCase>
{
protected:
    static void expectStored(QuibAudioProcessor& p, const StoredCase& c, const char* after)
    {
        SCOPED_TRACE(after);
        auto& model = p.getEditorModel();
        const auto step = model.sequencerSteps()[0];
        EXPECT_EQ(step.noteoffset, c.expectedStep.noteoffset);
        EXPECT_EQ(step.velocity, c.expectedStep.velocity);
        EXPECT_EQ(step.length, c.expectedStep.length);
        EXPECT_EQ(step, c.expectedStep);
        const auto connections = model.connections();
        ASSERT_EQ(connections.size(), 1u);
        EXPECT_EQ(connections[0].modIntensity, c.expectedIntensity);
        EXPECT_FLOAT_EQ(connections[0].depth, c.expectedDepth);
    }
};

TEST_P(StoredStepsAndAmounts, SurviveALoadAndASaveAsPresetAndAsHostState)
{
    const auto& c = GetParam();
    load(juce::String("<Quib-One version=\"6\" presetName=\"Stored\">"
                      "<matrix><connection source=\"3\" target=\"2\" modIntensity=\"") +
         c.modIntensity + "\"/></matrix><sequencer><step " + c.step + "/></sequencer></Quib-One>");
    expectStored(*processor, c, "the first load");

    // Saved and read back: the same values, and the same document again.
    const auto saved = processor->createPresetXml()->toString();
    load(saved);
    expectStored(*processor, c, "a load of the saved document");
    EXPECT_EQ(processor->createPresetXml()->toString(), saved);

    // The host's state, restored into another instance.
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    QuibAudioProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    expectStored(restored, c, "a host-state restore");
    EXPECT_EQ(restored.createPresetXml()->toString(), saved);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredStepsAndAmounts, testing::ValuesIn(kStored));

//==============================================================================
// Renders. Every tuning-table entry is 40, so a note inside 0..127 plays at 40 and a note
// outside at the voices' safe pitch 60: a read past the table would give neither. The
// sequencer runs free at one step a second, so a second's render holds one steady note.
juce::String renderDocument(const juce::String& step, const juce::String& connection)
{
    juce::String text = "<Quib-One version=\"6\" presetName=\"Render\" seqOn=\"1\" arpSeqTempoSync=\"0\" "
                        "arpSeqTempo=\"0\" subOscVolume=\"0\" velocityMode=\"1\"><matrix>" +
                        connection + "</matrix><sequencer>";
    for (int i = 0; i < 16; ++i)
        text << "<step " << step << "/>";
    text << "</sequencer><tuningtable>";
    for (int i = 0; i < 128; ++i)
        text << "<entry tuning=\"40\"/>";
    return text + "</tuningtable></Quib-One>";
}

measure::Signal renderHeldKey(int key, const juce::String& step, const juce::String& connection = {},
                              double seconds = 1.0)
{
    PlainProcessor plain;
    const auto document = juce::parseXML(renderDocument(step, connection));
    plain.processor.loadPresetXml(document.get());
    return plain.render(seconds, PlainProcessor::noteOn(1, key));
}

double frequencyOf(double semitones)
{
    return 440.0 * std::pow(2.0, (semitones - 69.0) / 12.0);
}

struct RenderCase
{
    const char* what;
    int key;
    const char* step;
    const char* connection;
    double pitch; // in semitones; NaN where only a finite, sane output is asked for
};

void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.what;
}

const double kAnyPitch = std::numeric_limits<double>::quiet_NaN();

const RenderCase kRenders[] = {
    {"key 100 with an offset of 60 plays at the safe pitch", 100, "noteoffset=\"60\"", "", 60.0},
    {"key 10 with an offset of -60 plays at the safe pitch", 10, "noteoffset=\"-60\"", "", 60.0},
    {"the largest offset", 127, "noteoffset=\"2147483647\"", "", 60.0},
    {"the smallest offset", 0, "noteoffset=\"-2147483648\"", "", 60.0},
    {"an offset that stays on the keys plays its table entry", 60, "noteoffset=\"12\"", "", 40.0},
    {"an amount of 1.25 from \"+1\" moves \"MasterTune\" by 2.25 x 24 semitones", 60, "",
     "<connection source=\"13\" target=\"25\" modIntensity=\"1.25\"/>", 40.0 + 54.0},
    {"a huge amount from \"LFO 1\" into \"Osc1Tune\"", 60, "",
     "<connection source=\"3\" target=\"2\" modIntensity=\"1e30\"/>", kAnyPitch},
    {"a huge amount from \"+1\" into the cutoff", 60, "",
     "<connection source=\"13\" target=\"15\" modIntensity=\"1e30\"/>", kAnyPitch},
};

class StoredValueRenders : public testing::TestWithParam<RenderCase>
{};

TEST_P(StoredValueRenders, AreFiniteAndSane)
{
    const auto& c = GetParam();
    const double rate = 44100.0;
    const auto y = measure::slice(renderHeldKey(c.key, c.step, c.connection), static_cast<size_t>(0.1 * rate));
    ASSERT_TRUE(measure::allFinite(y));
    // Sane: no louder than a plain saw by much (the default sound peaks near 1).
    EXPECT_LT(measure::peak(y), 4.0);
    if (!std::isnan(c.pitch))
    {
        EXPECT_GT(measure::rms(y), 0.01) << "it sounds";
        // 1 cent: the spectral peak of a second's steady tone resolves far finer.
        EXPECT_NEAR(measure::cents(measure::peakFrequency(y, rate, 1 << 15), frequencyOf(c.pitch)), 0.0, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredValueRenders, testing::ValuesIn(kRenders));

// A step velocity outside 0..1 plays inside the voices' range: the output is the same,
// sample for sample, as at the nearest velocity the voices take.
TEST(StoredStepVelocity, PlaysAsTheNearestVelocityTheVoicesTake)
{
    const struct
    {
        const char* stored;
        const char* playedAs;
    } cases[] = {{"2.5", "1"}, {"1e30", "1"}, {"-1", "0"}};

    const auto render = [](const char* velocity) {
        return renderHeldKey(60, juce::String("velocity=\"") + velocity + "\"", {}, 0.5);
    };
    const auto full = render("1");
    ASSERT_LT(measure::firstDifference(render("0.5"), full), full.size()) << "the velocity is heard";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        const auto stored = render(c.stored);
        EXPECT_EQ(measure::firstDifference(stored, render(c.playedAs)), stored.size());
    }
}
} // namespace
