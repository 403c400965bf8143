// MPE input: how the instrument's notes and expression reach the voices, the mode switch,
// and the host's per-note expressions.
#include "support/AllocationCounter.h"
#include "support/CaseName.h"
#include "support/NotePathFixture.h"

#include <gtest/gtest.h>

namespace
{
using Message = std::vector<int>;
using Lines = std::vector<std::string>;

// Each message's ints are narrowed to uint8 bytes before they reach the input, so a value such as
// 0xff arrives as the byte 0xff; the "data bytes lose their top bit" case then depends on the
// input's own masking (0xc8 gives key 72, 0xff gives velocity 127).
void play(NotePathFixture& f, const std::vector<Message>& messages)
{
    for (const auto& m : messages)
    {
        std::vector<juce::uint8> bytes(m.begin(), m.end());
        f.input.handleMessage(bytes.data(), static_cast<int>(bytes.size()));
    }
}

// One row of the conversion table: the MIDI played, and the lines the recording voices must log
// for the messages only.
struct ConversionCase
{
    const char* what;
    std::vector<Message> setUp; // played first, its calls not checked
    std::vector<Message> messages;
    Lines expected;
};

// Lets gtest print a case by its description instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.what;
}

// Channel 1 is the master channel, 2 to 16 the member channels.
const std::vector<ConversionCase> kConversionCases = {
    {"velocity 127 gives 1", {}, {{0x92, 60, 127}}, {"on 3 60 1.000"}},
    {"velocity 64 gives 8192 / 16383", {}, {{0x92, 60, 64}}, {"on 3 60 0.500"}},
    {"velocity 1 gives 128 / 16383", {}, {{0x92, 60, 1}}, {"on 3 60 0.008"}},
    {"per-note bend top is +48 semitones",
     {{0x92, 60, 100}},
     {{0xe2, 0x7f, 0x7f}},
     {"pitch 60 48.000", "bend 60 0.000"}},
    {"per-note bend bottom is -48 semitones", {{0x92, 60, 100}}, {{0xe2, 0, 0}}, {"pitch 60 -48.000", "bend 60 0.000"}},
    {"per-note bend centre is 0",
     {{0x92, 60, 100}, {0xe2, 0, 0}},
     {{0xe2, 0, 0x40}},
     {"pitch 60 0.000", "bend 60 0.000"}},
    {"master bend top leaves the per-note part",
     {{0x91, 60, 100}, {0xe1, 0x7f, 0x7f}},
     {{0xe0, 0x7f, 0x7f}},
     {"pitch 60 48.000", "bend 60 1.000"}},
    {"master bend bottom", {{0x91, 60, 100}}, {{0xe0, 0, 0}}, {"pitch 60 0.000", "bend 60 -1.000"}},
    {"a note on the master channel has no per-note pitch", {{0x90, 60, 100}}, {{0xe0, 0x7f, 0x7f}}, {"bend 60 1.000"}},
    {"pressure 64 gives about 0.75", {{0x92, 60, 100}}, {{0xd2, 64}}, {"pressure 60 0.750"}},
    {"pressure 127 gives 1", {{0x92, 60, 100}}, {{0xd2, 127}}, {"pressure 60 1.000"}},
    {"pressure 0 gives 0", {{0x92, 60, 100}, {0xd2, 127}}, {{0xd2, 0}}, {"pressure 60 0.000"}},
    {"timbre 127 gives +1", {{0x92, 60, 100}}, {{0xb2, 74, 127}}, {"timbre 60 1.000"}},
    {"timbre 0 gives -1", {{0x92, 60, 100}}, {{0xb2, 74, 0}}, {"timbre 60 -1.000"}},
    {"note-off", {{0x92, 60, 100}}, {{0x82, 60, 64}}, {"off 60"}},
    {"note-on velocity 0 ends the note", {{0x92, 60, 100}}, {{0x92, 60, 0}}, {"off 60"}},
    {"data bytes lose their top bit, as without MPE", {}, {{0x92, 0xc8, 0xff}}, {"on 3 72 1.000"}},
};

class MpeConversion : public testing::TestWithParam<ConversionCase>
{};

TEST_P(MpeConversion, MatchesTheTable)
{
    const auto& c = GetParam();
    NotePathFixture f;
    f.setMpe(true);
    play(f, c.setUp);
    // Cleared after the set-up so that the note start and the earlier expression it played are not
    // compared.
    f.voices.log.clear();
    play(f, c.messages);

    // A note start also reports its initial expression; only the first line is checked then.
    auto log = f.voices.log;
    // rfind with position 0 only tests for the prefix "on ", so the log is cut to its first line
    // only when a note start comes first.
    if (!log.empty() && log[0].rfind("on ", 0) == 0)
        log.resize(1);
    EXPECT_EQ(log, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(MpeInput, MpeConversion, testing::ValuesIn(kConversionCases), CaseName());

TEST(MpeInput, ABendOnOneChannelLeavesTheNoteOnAnother)
{
    NotePathFixture f;
    f.setMpe(true);
    // 0x91 is channel 2 and 0x92 channel 3, both member channels: key 60 sits on channel 2 and key
    // 64 on channel 3.
    play(f, {{0x91, 60, 100}, {0x92, 64, 100}});
    f.voices.log.clear();

    // All three messages are on channel 2, so every logged line must name key 60 and none key 64:
    // bend top gives +48, pressure 127 gives 1, timbre 0 gives -1.
    play(f, {{0xe1, 0x7f, 0x7f}, {0xd1, 127}, {0xb1, 74, 0}});
    EXPECT_EQ(f.voices.log, (Lines{"pitch 60 48.000", "bend 60 0.000", "pressure 60 1.000", "timbre 60 -1.000"}));
}

TEST(MpeInput, TheModeSwitchHappensOnTheAudioThreadAndEndsEveryNote)
{
    NotePathFixture f;
    // The change only records the request; MPE stays off and no voice is touched until
    // applyPendingModeSwitch runs.
    f.mpe.parameterChanged("mpeEnabled", 1.0f); // e.g. the editor, on the message thread
    EXPECT_FALSE(f.mpe.isMpeEnabled());
    EXPECT_TRUE(f.voices.log.empty()) << "nothing reaches the voices from the changing thread";

    f.mpe.applyPendingModeSwitch(); // the next block
    EXPECT_TRUE(f.mpe.isMpeEnabled());
    // The sweep logs one "off" for each of the 128 keys, from 0 up to 127.
    ASSERT_EQ(f.voices.log.size(), 128u);
    EXPECT_EQ(f.voices.log.front(), "off 0");
    EXPECT_EQ(f.voices.log.back(), "off 127");

    f.voices.log.clear();
    f.mpe.applyPendingModeSwitch();
    EXPECT_TRUE(f.voices.log.empty()) << "no second sweep without a change";

    play(f, {{0x92, 70, 100}});
    f.voices.log.clear();
    f.mpe.parameterChanged("mpeEnabled", 0.0f);
    f.mpe.applyPendingModeSwitch();
    EXPECT_FALSE(f.mpe.isMpeEnabled());
    // Key 70 was held on channel 3 in MPE mode, so it is released once by itself and once more by
    // the sweep.
    EXPECT_EQ(f.voices.linesStartingWith("off 70").size(), 2u) << "the instrument's release, then the sweep";
    // 129 is the 128 lines of the sweep plus the one release of key 70.
    EXPECT_EQ(f.voices.linesStartingWith("off").size(), 129u);
}

TEST(MpeInput, TheProcessorStartsWithMpeOffWhateverTheParameterHolds)
{
    ParameterOnlyProcessor processor;
    processor.setPlain("mpeEnabled", 1.0f);
    RecordingVoices voices;
    // The MPE processor here is built from the voices alone, and after a pending switch is applied
    // it still reports MPE off although the parameter holds 1.
    QuibMpeProcessor mpe(voices);
    mpe.applyPendingModeSwitch();
    EXPECT_FALSE(mpe.isMpeEnabled());
}

struct ExpressionCase
{
    int expressionId;
    double value;
    Lines expectedWithMpe;
};

// Each host expression goes to key 61. Id 2 passes its value through as semitones, id 6 as
// pressure, and id 5 is centred by subtracting 0.5: 0.75 gives 0.25 and 0.0 gives -0.5. Ids 0, 1,
// 3 and 4 and a NaN value log nothing.
const std::vector<ExpressionCase> kExpressionCases = {
    {2, 12.5, {"pitch 61 12.500"}},  // tuning in semitones
    {5, 0.75, {"timbre 61 0.250"}},  // brightness, centred
    {5, 0.0, {"timbre 61 -0.500"}},  // brightness, centred
    {6, 0.4, {"pressure 61 0.400"}}, // pressure
    {0, 1.0, {}},                    // volume
    {1, 0.5, {}},                    // pan
    {3, 0.5, {}},                    // vibrato
    {4, 0.5, {}},                    // expression
    {6, std::nan(""), {}},           // not a number
};

TEST(MpeInput, HostNoteExpressionsReachTheVoicesOnlyWithMpeOn)
{
    for (const bool mpeOn : {true, false})
        for (const auto& c : kExpressionCases)
        {
            NotePathFixture f;
            f.setMpe(mpeOn);
            f.mpe.applyNoteExpression(c.expressionId, 61, c.value);
            // With MPE off no expression may log a line, not even the ones that log with MPE on.
            EXPECT_EQ(f.voices.log, mpeOn ? c.expectedWithMpe : Lines{})
                << "expression " << c.expressionId << (mpeOn ? " with MPE" : " without MPE");
        }
}

TEST(MpeInput, WithMpeOffOnlyTheMasterBendPassesThrough)
{
    NotePathFixture f;
    f.mpe.setNotePressure(60, 0.5f);
    f.mpe.setNotePitch(60, 2.0f);
    f.mpe.setNoteTimbre(60, 0.5f);
    // Only the master bend is logged with MPE off; the per-note pressure, pitch and timbre above
    // it are dropped.
    f.mpe.setPitchBend(60, -0.5f);
    EXPECT_EQ(f.voices.log, (Lines{"bend 60 -0.500"}));
}

TEST(MpeInput, WithMpeOffTheInstrumentCostsNothing)
{
    NotePathFixture f;
    // Reserved before counting so that the recorder's own growth is not counted as an allocation
    // of the note path.
    f.voices.log.reserve(100); // the recorder's own storage
    ScopedAllocationCounter allocations;
    for (int note = 40; note < 70; ++note)
    {
        f.send({0x92, note, 100});
        f.send({0xd2, 50});
        f.send({0x82, note, 0});
    }
    // Thirty keys on channel 3, each with a pressure message and a note-off, must cause no
    // allocation at all.
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_EQ(f.voices.linesStartingWith("pressure").size(), 0u) << "no per-note expression without MPE";
}
} // namespace
