// MIDI input: what each message does with MPE off and on, MIDI learn, the sustain pedal,
// event timing within a block, and that ignored messages cost no allocation.
#include "support/AllocationCounter.h"
#include "support/CaseName.h"
#include "support/NotePathFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Message = std::vector<int>;
using Lines = std::vector<std::string>;

// Formats a name and a value with three decimals, the form of every parameter line in the tables.
// The 64-byte buffer holds every name used here.
std::string format(const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %.3f", name, value);
    return text;
}

// Everything a message can change besides the voices, read before and after.
struct Snapshot
{
    // Reads the four parameters through the fixture, and breath, pressure and the pedal flag from
    // the engine. Two snapshots taken around a run of messages then show everything besides the
    // voice log that the messages touched.
    explicit Snapshot(NotePathFixture& f)
        : modulationwheel(f.value("modulationwheel")), pitchwheel(f.value("pitchwheel")), volume(f.value("volume")),
          pan(f.value("pan")), breath(f.engine.paramListener->breath), pressure(f.engine.paramListener->pressure),
          sustain(f.engine.sustainPedal)
    {}

    // The differences from an earlier snapshot, as log lines.
    Lines changesSince(const Snapshot& before) const
    {
        Lines lines;
        // Values are compared exactly, so any change at all shows, but a value that moved and came
        // back leaves no line. Lines come out in this fixed order, which the expected lists
        // follow.
        auto compare = [&lines](const char* name, float then, float now) {
            if (then != now)
                lines.push_back(format(name, now));
        };
        compare("param modulationwheel", before.modulationwheel, modulationwheel);
        compare("param pitchwheel", before.pitchwheel, pitchwheel);
        compare("param volume", before.volume, volume);
        compare("param pan", before.pan, pan);
        compare("breath", before.breath, breath);
        compare("pressure", before.pressure, pressure);
        if (before.sustain != sustain)
            lines.push_back(sustain ? "sustain down" : "sustain up");
        return lines;
    }

    // Sustain is the engine's pedal state, not a parameter, so it is compared as a flag and
    // reported as down or up.
    float modulationwheel, pitchwheel, volume, pan, breath, pressure;
    bool sustain;
};

// One row of the message table: the bytes sent in order, with MPE and MIDI learn set up as given,
// and the whole log expected. Velocities show as value/127, so 64 gives 0.504. Pitch bend 0x7f
// 0x7f is the top of the 14-bit range and gives 1.000.
struct MessageCase
{
    const char* what;
    bool mpe;
    bool learning; // "midilearn" on with "pan" touched
    std::vector<Message> messages;
    Lines expected; // voice calls in order, then the other changes after one timer tick
};

// Lets googletest print a failing case by its description instead of its raw fields.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.what;
}

// Controller 7 is learned to "volume" in every case.
const std::vector<MessageCase> kMessageCases = {
    // MPE off: every channel plays notes; bend and the mod wheel become parameters.
    {"note-on", false, false, {{0x90, 60, 127}}, {"on 1 60 1.000"}},
    {"note-on channel 16", false, false, {{0x9f, 61, 64}}, {"on 16 61 0.504"}},
    {"note-off", false, false, {{0x80, 60, 0}}, {"off 60"}},
    {"note-off with velocity", false, false, {{0x85, 60, 90}}, {"off 60"}},
    {"note-on with velocity 0 is a note-off", false, false, {{0x90, 60, 0}}, {"off 60"}},
    {"mod wheel", false, false, {{0xb0, 1, 127}}, {"param modulationwheel 1.000"}},
    {"mod wheel on channel 4", false, false, {{0xb3, 1, 64}}, {"param modulationwheel 0.504"}},
    {"learned controller", false, false, {{0xb1, 7, 127}}, {"param volume 1.000"}},
    {"learned controller at 0", false, false, {{0xb0, 7, 0}}, {"param volume 0.000"}},
    {"unlearned controller", false, false, {{0xb0, 20, 100}}, {}},
    {"learning binds and applies", false, true, {{0xb2, 20, 127}}, {"param pan 1.000"}},
    {"learning rebinds controller 7", false, true, {{0xb0, 7, 0}}, {"param pan 0.000"}},
    {"all notes off", false, false, {{0xb9, 123, 0}}, {"releaseGated", "clearHeld"}},
    {"pitch bend top", false, false, {{0xe0, 0x7f, 0x7f}}, {"param pitchwheel 1.000"}},
    {"pitch bend bottom", false, false, {{0xe7, 0, 0}}, {"param pitchwheel 0.000"}},
    {"breath", false, false, {{0xb0, 2, 127}}, {"breath 1.000"}},
    {"channel pressure", false, false, {{0xd5, 64}}, {"pressure 0.504"}},
    {"sustain down at 64", false, false, {{0xb0, 64, 64}}, {"sustain down"}},
    {"sustain stays up at 63", false, false, {{0xb0, 64, 63}}, {}},
    {"program change", false, false, {{0xc0, 5}}, {}},
    {"polyphonic pressure", false, false, {{0xa0, 60, 100}}, {}},
    {"SysEx", false, false, {{0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7}}, {}},
    {"truncated note-on", false, false, {{0x90, 60}}, {}},

    // MPE on: notes and bend go through the instrument; controllers only on channel 1.
    {"MPE note-on starts with its expression",
     true,
     false,
     {{0x92, 60, 127}},
     {"on 3 60 1.000", "pitch 60 0.000", "bend 60 0.000", "timbre 60 0.000", "pressure 60 0.000"}},
    {"MPE note-off",
     true,
     false,
     {{0x92, 60, 127}, {0x82, 60, 0}},
     {"on 3 60 1.000", "pitch 60 0.000", "bend 60 0.000", "timbre 60 0.000", "pressure 60 0.000", "off 60"}},
    {"MPE learned controller on channel 2", true, false, {{0xb1, 7, 127}}, {}},
    {"MPE learned controller on channel 1", true, false, {{0xb0, 7, 127}}, {"param volume 1.000"}},
    {"MPE mod wheel on channel 2", true, false, {{0xb1, 1, 127}}, {}},
    {"MPE mod wheel on channel 1", true, false, {{0xb0, 1, 127}}, {"param modulationwheel 1.000"}},
    {"MPE learning on channel 2", true, true, {{0xb1, 20, 127}}, {}},
    {"MPE learning on channel 1", true, true, {{0xb0, 20, 127}}, {"param pan 1.000"}},
    {"MPE bend queues no pitch wheel", true, false, {{0xe0, 0x7f, 0x7f}, {0xe3, 0, 0}}, {}},
    {"MPE breath on channel 6", true, false, {{0xb5, 2, 127}}, {"breath 1.000"}},
    {"MPE sustain on channel 6", true, false, {{0xb5, 64, 127}}, {"sustain down"}},
    {"MPE all notes off on channel 6", true, false, {{0xb5, 123, 0}}, {"releaseGated", "clearHeld"}},
    {"MPE channel pressure on channel 9", true, false, {{0xd8, 127}}, {"pressure 1.000"}},
    {"MPE truncated note-on", true, false, {{0x92, 60}}, {}},
    {"MPE SysEx", true, false, {{0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7}}, {}},
};

class MessageEffects : public testing::TestWithParam<MessageCase>
{};

// Each case runs on a fresh fixture, so no binding, pedal or voice from another row carries over.
TEST_P(MessageEffects, MatchTheTable)
{
    const auto& c = GetParam();
    NotePathFixture f;
    f.setMpe(c.mpe);
    // Controller 7 is bound before every case so that the learned-controller rows have a binding.
    // set returns false for a name that is no parameter, so the assert stops the case if the
    // binding fails.
    ASSERT_TRUE(f.engine.paramListener->midiLearnMap.set(7, "volume"));
    if (c.learning)
    {
        f.processor.setPlain("midilearn", 1.0f);
        f.touchedIndex = f.midi.hostIndexOf(ParamId::pan);
    }
    // Pan starts at 0.5, so a learned controller driving it to either end shows as a change: 127
    // gives 1.000 and 0 gives 0.000.
    f.processor.setPlain("pan", 0.5f);
    // The tick before the snapshot lets the setup changes settle, so only the messages' own
    // changes differ after the second tick.
    f.tick();
    const Snapshot before(f);

    for (const auto& m : c.messages)
    {
        // handleMessage takes raw bytes and a length, so truncated and SysEx messages are passed
        // exactly as listed.
        std::vector<juce::uint8> bytes(m.begin(), m.end());
        f.input.handleMessage(bytes.data(), static_cast<int>(bytes.size()));
    }
    f.tick();

    // Voice calls come first and parameter changes after, the order the expected lists are written
    // in.
    auto effects = f.voices.log;
    for (const auto& line : Snapshot(f).changesSince(before))
        effects.push_back(line);
    EXPECT_EQ(effects, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(MidiInput, MessageEffects, testing::ValuesIn(kMessageCases), CaseName());

// Controllers 20 and then 21 both bind to pan while learning stays armed. With learning off and
// volume touched instead, controller 20 still moves pan, and 127 gives 1.0.
TEST(MidiInput, LearningKeepsTheBindingAndStaysArmed)
{
    NotePathFixture f;
    f.processor.setPlain("midilearn", 1.0f);
    f.touchedIndex = f.midi.hostIndexOf(ParamId::pan);
    f.send({0xb0, 20, 10});
    f.send({0xb0, 21, 20}); // learning stays armed: a second controller maps to the same ID
    f.processor.setPlain("midilearn", 0.0f);
    f.touchedIndex = f.midi.hostIndexOf(ParamId::volume);
    f.send({0xb0, 20, 127}); // no longer learning: moves the bound parameter
    f.tick();

    auto& map = f.engine.paramListener->midiLearnMap;
    EXPECT_EQ(map.get(20), "pan");
    EXPECT_EQ(map.get(21), "pan");
    EXPECT_FLOAT_EQ(f.value("pan"), 1.0f);
}

// A controller learned to a parameter keeps its built-in role: controller 1 at 127 sets both
// volume and the mod wheel to 1.0.
TEST(MidiInput, LearnedModWheelMovesBothItsParameterAndTheWheel)
{
    NotePathFixture f;
    ASSERT_TRUE(f.engine.paramListener->midiLearnMap.set(1, "volume"));
    f.send({0xb0, 1, 127});
    f.tick();
    EXPECT_FLOAT_EQ(f.value("volume"), 1.0f);
    EXPECT_FLOAT_EQ(f.value("modulationwheel"), 1.0f);
}

// set refuses a name that is no parameter and leaves no entry, so controller 7 then logs no voice
// call.
TEST(MidiInput, MapEntriesNamingNoParameterAreDropped)
{
    NotePathFixture f;
    auto& map = f.engine.paramListener->midiLearnMap;
    EXPECT_FALSE(map.set(7, "noSuchParameter"));
    EXPECT_FALSE(map.contains(7));
    f.send({0xb0, 7, 127});
    f.tick();
    EXPECT_TRUE(f.voices.log.empty());
}

// The sustain pedal, MPE off, arpeggiator off. An empty message marks a point in the log
// ("|"), so the log shows whether a note-off came before or after it.
struct SustainCase
{
    const char* what;
    // Messages sent in order. An empty one is a mark, not a message.
    std::vector<Message> script;
    Lines expected;
};

void PrintTo(const SustainCase& c, std::ostream* os)
{
    *os << c.what;
}

// kMark has no bytes. The sustain test writes it into the log as "|" instead of sending it.
const Message kPedalDown{0xb0, 64, 127}, kPedalUp{0xb0, 64, 0}, kMark{};

// Velocity 100 shows as 100/127 ≈ 0.787 and 90 as 0.709. With the pedal down, a note-off waits
// until the pedal lifts, unless the key was pressed again first; then the key's own later note-off
// ends it.
const std::vector<SustainCase> kSustainCases = {
    {"no pedal: note-off at once", {{0x90, 60, 100}, {0x80, 60, 0}}, {"on 1 60 0.787", "off 60"}},
    {"pedal holds a released key until it lifts",
     {kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}, kMark, kPedalUp},
     {"on 1 60 0.787", "|", "off 60"}},
    {"a key pressed again under the pedal is not cut when it lifts",
     {kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}, {0x90, 60, 90}, kPedalUp, kMark, {0x80, 60, 0}},
     {"on 1 60 0.787", "on 1 60 0.709", "|", "off 60"}},
    {"only the released keys end when the pedal lifts",
     {kPedalDown, {0x90, 60, 100}, {0x90, 64, 100}, {0x80, 60, 0}, {0x80, 64, 0}, {0x90, 64, 100}, kPedalUp, kMark},
     {"on 1 60 0.787", "on 1 64 0.787", "on 1 64 0.787", "off 60", "|"}},
    {"keys end in the order they were released",
     {kPedalDown, {0x90, 60, 100}, {0x90, 64, 100}, {0x80, 64, 0}, {0x80, 60, 0}, kPedalUp},
     {"on 1 60 0.787", "on 1 64 0.787", "off 64", "off 60"}},
    {"all notes off lifts the pedal and forgets the held keys",
     {kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}, {0xb0, 123, 0}, kMark, kPedalUp, {0x90, 62, 100}, {0x80, 62, 0}},
     {"on 1 60 0.787", "releaseGated", "clearHeld", "|", "on 1 62 0.787", "off 62"}},
};

class SustainPedal : public testing::TestWithParam<SustainCase>
{};

TEST_P(SustainPedal, ReleasesTheRightKeys)
{
    const auto& c = GetParam();
    NotePathFixture f;
    for (const auto& m : c.script)
    {
        if (m.empty())
        {
            // The mark goes straight into the voice log, between the calls that came before and
            // after it.
            f.voices.log.emplace_back("|");
            continue;
        }
        std::vector<juce::uint8> bytes(m.begin(), m.end());
        f.input.handleMessage(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Only the voice log is compared, with no tick, so these rows check the order of voice calls
    // alone.
    EXPECT_EQ(f.voices.log, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(MidiInput, SustainPedal, testing::ValuesIn(kSustainCases), CaseName());

// All 128 notes are pressed and released three times under the pedal, 384 releases in all. Exactly
// 128 held notes must result, so a key is held once however often it is released.
TEST(MidiInput, SustainedKeysAreBoundedAndEachEndsOnce)
{
    NotePathFixture f;
    f.send({0xb0, 64, 127});
    for (int round = 0; round < 3; ++round)
        for (int note = 0; note < 128; ++note)
        {
            f.send({0x90, note, 100});
            f.send({0x80, note, 0});
        }
    EXPECT_EQ(f.engine.sustainedNotes.size(), 128);

    // Clearing the log leaves only the calls caused by lifting the pedal.
    f.voices.log.clear();
    f.send({0xb0, 64, 0});
    // Each note ends once, in release order, which here runs 0 to 127.
    ASSERT_EQ(f.voices.log.size(), 128u);
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(f.voices.log[(size_t)note], "off " + std::to_string(note));
    // The held set must be empty again once the pedal has lifted.
    EXPECT_TRUE(f.engine.sustainedNotes.isEmpty());
}

// Block timing through the reader of the hand-over object.
TEST(MidiInput, EventsAreDispatchedAtTheirSampleAndInBufferOrder)
{
    NotePathFixture f;
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)127), 5);
    buffer.addEvent(juce::MidiMessage::noteOn(1, 62, (juce::uint8)127), 5);
    buffer.addEvent(juce::MidiMessage::noteOff(1, 60), 9);
    // Two note-ons at sample 5, in that order, and a note-off at sample 9 are handed over as one
    // block.
    f.midi.beginBlock(buffer);

    Lines seenAt[10];
    for (int j = 0; j < 10; ++j)
    {
        // Each call dispatches the events due at that sample. The log is read and cleared per
        // sample, so an event sent early or late lands in the wrong slot.
        f.input.processMidiAtSample(j);
        seenAt[j] = f.voices.log;
        f.voices.log.clear();
    }
    // Every event falls before sample 10, so dispatchRemaining must find nothing, which the final
    // check confirms.
    f.input.dispatchRemaining();

    for (int j = 0; j < 10; ++j)
    {
        Lines expected;
        if (j == 5)
            expected = {"on 1 60 1.000", "on 1 62 1.000"};
        if (j == 9)
            expected = {"off 60"};
        EXPECT_EQ(seenAt[j], expected) << "sample " << j;
    }
    EXPECT_TRUE(f.voices.log.empty());
}

TEST(MidiInput, IgnoredMessagesAndControllersCostNoAllocation)
{
    // Runs once with MPE off and once with it on. Learning is armed on pan, so controller 20 goes
    // through the learning path too.
    for (const bool mpe : {false, true})
    {
        NotePathFixture f;
        f.setMpe(mpe);
        f.processor.setPlain("midilearn", 1.0f);
        f.touchedIndex = f.midi.hostIndexOf(ParamId::pan);

        juce::MidiBuffer buffer;
        // The 200-byte SysEx and the other messages are put in the buffer before the counter
        // starts, so only their handling is counted.
        std::vector<juce::uint8> sysex(200, 0x11);
        buffer.addEvent(juce::MidiMessage::createSysExMessage(sysex.data(), (int)sysex.size()), 0);
        buffer.addEvent(juce::MidiMessage::programChange(1, 3), 1);
        buffer.addEvent(juce::MidiMessage::aftertouchChange(1, 60, 30), 1);
        buffer.addEvent(juce::MidiMessage::midiClock(), 2);
        buffer.addEvent(juce::MidiMessage::controllerEvent(1, 20, 100), 3);
        buffer.addEvent(juce::MidiMessage::controllerEvent(1, 1, 100), 3);
        buffer.addEvent(juce::MidiMessage::controllerEvent(1, 2, 100), 3);
        buffer.addEvent(juce::MidiMessage::pitchWheel(1, 100), 4);
        buffer.addEvent(juce::MidiMessage::channelPressureChange(1, 40), 4);

        // The count covers beginBlock, dispatch at samples 0 to 7, which includes every event time
        // from 0 to 4, and dispatchRemaining.
        ScopedAllocationCounter allocations;
        f.midi.beginBlock(buffer);
        for (int j = 0; j < 8; ++j)
            f.input.processMidiAtSample(j);
        f.input.dispatchRemaining();
        EXPECT_EQ(allocations.count(), 0) << (mpe ? "MPE on" : "MPE off");
    }
}

TEST(MidiInput, NotesWithMpeOffCostNoAllocation)
{
    NotePathFixture f;
    // Notes 40 to 79 are 40 notes and 80 log lines, within the 100 reserved, so growth of the log
    // itself is not counted against the note path.
    f.voices.log.reserve(100); // the recorder's own storage
    ScopedAllocationCounter allocations;
    for (int note = 40; note < 80; ++note)
    {
        f.send({0x90, note, 100});
        f.send({0x80, note, 0});
    }
    EXPECT_EQ(allocations.count(), 0);
}
} // namespace
