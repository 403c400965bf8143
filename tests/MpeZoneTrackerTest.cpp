// The MPE note tracker against the framework's MPE instrument it stands in for: the same MIDI
// gives the same listener calls with the same note values, in the same order, for written
// phrases and for long random streams of notes, bends, pressure, timbre, pedals, resets and
// zone and bend-range messages. The tracker neither locks nor allocates while it does so.
#include "engine/midi/MpeZoneTracker.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes every call as one line with every value of the note.
struct RecordingListener : juce::MPEInstrument::Listener
{
    // Writes the note's 14-bit values with as14BitInt and its key state as an int, so two
    // listeners match only when every field of every note agrees.
    void record(const char* what, const juce::MPENote& n)
    {
        lines.push_back(
            std::string(what) + " ch" + std::to_string(n.midiChannel) + " key" + std::to_string(n.initialNote) + " id" +
            std::to_string(n.noteID) + " vel" + std::to_string(n.noteOnVelocity.as14BitInt()) + " off" +
            std::to_string(n.noteOffVelocity.as14BitInt()) + " bend" + std::to_string(n.pitchbend.as14BitInt()) +
            " press" + std::to_string(n.pressure.as14BitInt()) + " timbre" + std::to_string(n.timbre.as14BitInt()) +
            " total" + std::to_string(n.totalPitchbendInSemitones) + " state" +
            std::to_string(static_cast<int>(n.keyState)));
    }
    void noteAdded(juce::MPENote n) override { record("added", n); }
    void notePressureChanged(juce::MPENote n) override { record("pressure", n); }
    void notePitchbendChanged(juce::MPENote n) override { record("bend", n); }
    void noteTimbreChanged(juce::MPENote n) override { record("timbre", n); }
    void noteKeyStateChanged(juce::MPENote n) override { record("keystate", n); }
    void noteReleased(juce::MPENote n) override { record("released", n); }
    // Layout changes carry no note, so they are logged as a bare line that must still come at the
    // same place in both logs.
    void zoneLayoutChanged() override { lines.push_back("layout"); }

    std::vector<std::string> lines;
};

juce::MPEZoneLayout lowerZone(int members, int perNoteRange, int masterRange)
{
    juce::MPEZoneLayout layout;
    layout.setLowerZone(members, perNoteRange, masterRange);
    return layout;
}

// The same layout and MIDI through both; the tracker's calls must match the instrument's.
void expectSameCalls(const juce::MPEZoneLayout& layout, const std::vector<juce::MidiMessage>& midi,
                     const std::string& what)
{
    // The framework instrument and the tracker each get their own recorder, so their logs can be
    // compared line by line afterwards.
    RecordingListener fromFramework, fromTracker;
    juce::MPEInstrument instrument;
    instrument.addListener(&fromFramework);
    MpeZoneTracker tracker(fromTracker);
    // Both get the same layout before any MIDI, and each message then goes to both in turn, so
    // both see the same state at every step.
    instrument.setZoneLayout(layout);
    tracker.setZoneLayout(layout);

    for (const auto& message : midi)
    {
        instrument.processNextMidiEvent(message);
        tracker.processNextMidiEvent(message);
    }
    // Legacy mode is switched on for both after the stream, and the framework's listener is
    // removed only afterwards, so any calls this switch makes are compared too.
    instrument.enableLegacyMode();
    tracker.enableLegacyMode();
    instrument.removeListener(&fromFramework);

    // The sizes are checked first so that the loop below never indexes past the tracker's log;
    // each ASSERT stops at the first line that differs and names its index.
    ASSERT_EQ(fromTracker.lines.size(), fromFramework.lines.size()) << what;
    for (size_t i = 0; i < fromFramework.lines.size(); ++i)
        ASSERT_EQ(fromTracker.lines[i], fromFramework.lines[i]) << what << ", call " << i;
}

using M = juce::MidiMessage;

// An RPN as three controller messages: CC 101 takes the parameter's top seven bits, CC 100 its low
// seven bits and CC 6 the value. For parameter 6 this sends 0 and then 6.
std::vector<juce::MidiMessage> rpn(int channel, int parameter, int value)
{
    return {M::controllerEvent(channel, 101, parameter >> 7), M::controllerEvent(channel, 100, parameter & 0x7f),
            M::controllerEvent(channel, 6, value)};
}

struct Phrase
{
    const char* what;
    std::vector<juce::MidiMessage> midi;
};

// Each phrase isolates one behaviour: bends sent before their note-on, a master bend over held
// notes, two notes sharing a channel, a repeated key, pedals, fourteen-bit controllers, resets,
// and channel 16 outside a 15-member lower zone.
std::vector<Phrase> writtenPhrases()
{
    std::vector<Phrase> phrases = {
        {"notes with their own bend, pressure and timbre",
         {M::pitchWheel(2, 12000), M::noteOn(2, 60, 0.8f), M::channelPressureChange(2, 90),
          M::controllerEvent(2, 74, 100), M::noteOn(3, 64, 0.5f), M::pitchWheel(3, 2000), M::noteOff(2, 60),
          M::noteOff(3, 64, 0.3f)}},
        {"master bend over held notes",
         {M::noteOn(2, 60, 1.0f), M::noteOn(5, 67, 1.0f), M::pitchWheel(1, 16383), M::pitchWheel(1, 0),
          M::noteOn(1, 48, 0.4f), M::noteOff(5, 67)}},
        {"two notes on one channel",
         {M::noteOn(4, 60, 0.7f), M::channelPressureChange(4, 50), M::noteOn(4, 62, 0.7f),
          M::channelPressureChange(4, 70), M::noteOff(4, 62), M::noteOff(4, 60)}},
        {"retriggered key and note-on of velocity 0",
         {M::noteOn(2, 60, 0.5f), M::noteOn(2, 60, 0.9f), M::noteOn(2, 60, juce::uint8(0))}},
        {"sustain and sostenuto",
         {M::noteOn(2, 60, 0.5f), M::controllerEvent(1, 64, 127), M::noteOff(2, 60), M::noteOn(3, 62, 0.5f),
          M::controllerEvent(1, 66, 127), M::noteOff(3, 62), M::controllerEvent(1, 66, 0),
          M::controllerEvent(1, 64, 0)}},
        {"fourteen-bit pressure and timbre",
         {M::noteOn(6, 60, 0.5f), M::controllerEvent(6, 102, 5), M::controllerEvent(6, 70, 100),
          M::controllerEvent(6, 106, 99), M::controllerEvent(6, 74, 3)}},
        {"poly aftertouch and resets",
         {M::noteOn(1, 50, 0.5f), M::aftertouchChange(1, 50, 80), M::noteOn(2, 60, 0.5f), M::allNotesOff(1),
          M::noteOn(2, 61, 0.5f), M::controllerEvent(1, 121, 0)}},
        {"notes outside the zone", {M::noteOn(16, 60, 0.5f), M::pitchWheel(16, 0), M::noteOff(16, 60)}},
    };

    // Zone and bend-range messages while notes sound: a narrower lower zone, a new per-note
    // range, an upper zone on channel 16.
    Phrase layoutChanges{"zone and bend-range messages", {M::noteOn(2, 60, 0.5f), M::noteOn(9, 64, 0.5f)}};
    // Following the MPE rules for RPN 6 and RPN 0, these are a lower zone of 7 members, a per-note
    // bend range of 24 on channel 2, a master range of 12, and an upper zone of 4 members on
    // channel 16. Each appends its three messages in order.
    for (const auto& parts : {rpn(1, 6, 7), rpn(2, 0, 24), rpn(1, 0, 12), rpn(16, 6, 4)})
        layoutChanges.midi.insert(layoutChanges.midi.end(), parts.begin(), parts.end());
    // After the layout changes the phrase bends notes inside and outside the new zones, starts a
    // note on channel 15 and releases the note on channel 9, which is no longer a member of the
    // narrower zone.
    for (const auto& m : {M::pitchWheel(9, 100), M::pitchWheel(2, 16000), M::pitchWheel(1, 3000),
                          M::noteOn(15, 70, 0.5f), M::pitchWheel(16, 9000), M::noteOff(9, 64)})
        layoutChanges.midi.push_back(m);
    phrases.push_back(layoutChanges);
    return phrases;
}

TEST(MpeZoneTracker, WrittenPhrasesGiveTheFrameworksCalls)
{
    for (const auto& phrase : writtenPhrases())
        expectSameCalls(lowerZone(15, 48, 1), phrase.midi, phrase.what);
}

// Random streams, mostly on a few channels and keys so notes meet each other often.
std::vector<juce::MidiMessage> randomStream(juce::Random& random, int length)
{
    std::vector<juce::MidiMessage> midi;
    // Eight draws out of ten give channels 1 to 4; the rest give any of the 16 channels. The keys
    // are only 58 to 63, so notes collide often.
    auto channel = [&] { return random.nextInt(10) < 8 ? 1 + random.nextInt(4) : 1 + random.nextInt(16); };
    auto key = [&] { return 58 + random.nextInt(6); };
    // An RPN adds three messages at once, so the stream can run up to two messages past the length
    // asked for.
    while (static_cast<int>(midi.size()) < length)
    {
        // Out of 100 draws: 30 are note-ons with a random velocity that can be 0, 25 note-offs, 10
        // bends, 7 channel pressure, 6 controllers, 4 poly aftertouch, 2 resets, 2 RPNs, 2 sustain
        // changes on channel 1, and the last 12 note-ons at velocity 0.6.
        const int kind = random.nextInt(100);
        const int ch = channel();
        if (kind < 30)
            midi.push_back(M::noteOn(ch, key(), static_cast<juce::uint8>(random.nextInt(128))));
        else if (kind < 55)
            midi.push_back(M::noteOff(ch, key(), static_cast<juce::uint8>(random.nextInt(128))));
        else if (kind < 65)
            midi.push_back(M::pitchWheel(ch, random.nextInt(16384)));
        else if (kind < 72)
            midi.push_back(M::channelPressureChange(ch, random.nextInt(128)));
        else if (kind < 78)
        {
            // 64 and 66 are the sustain and sostenuto pedals; 74 is the MPE timbre controller, and
            // 70, 102 and 106 are the other controllers the fourteen-bit phrase uses.
            const int controllers[] = {64, 66, 70, 74, 102, 106};
            midi.push_back(M::controllerEvent(ch, controllers[random.nextInt(6)], random.nextInt(128)));
        }
        else if (kind < 82)
            midi.push_back(M::aftertouchChange(ch, key(), random.nextInt(128)));
        else if (kind < 84)
            midi.push_back(random.nextBool() ? M::allNotesOff(ch) : M::controllerEvent(ch, 121, 0));
        else if (kind < 86)
        {
            // A zone or bend-range message on the master channels or a member channel.
            const int on = random.nextBool() ? 1 : (random.nextBool() ? 16 : ch);
            // RPN 6 values of 0 to 15 cover zones from none up to all fifteen members; RPN 0
            // values of 0 to 96 cover bend ranges in semitones.
            const auto parts = random.nextBool() ? rpn(on, 6, random.nextInt(16)) : rpn(on, 0, random.nextInt(97));
            midi.insert(midi.end(), parts.begin(), parts.end());
        }
        else if (kind < 88)
            midi.push_back(M::controllerEvent(1, 64, random.nextBool() ? 127 : 0));
        else
            midi.push_back(M::noteOn(ch, key(), 0.6f));
    }
    return midi;
}

TEST(MpeZoneTracker, RandomStreamsGiveTheFrameworksCalls)
{
    const struct
    {
        int members, perNote, master;
    } layouts[] = {{15, 48, 1}, {7, 24, 2}, {3, 96, 12}};
    // Seeded generators make each stream reproducible from the seed that the failure message
    // names. With seed % 3, each of the 60 seeds uses one of the three layouts, twenty seeds per
    // layout.
    for (int seed = 0; seed < 60; ++seed)
    {
        juce::Random random(seed);
        const auto& l = layouts[seed % 3];
        expectSameCalls(lowerZone(l.members, l.perNote, l.master), randomStream(random, 400),
                        "seed " + std::to_string(seed));
    }
}

// Every key of every channel held at once, then bent, pressed and released: the tracker
// follows them all without allocating or freeing.
TEST(MpeZoneTracker, TracksEveryKeyWithoutAllocating)
{
    // Counts only the additions and releases; the tracker's other calls fall to the listener's
    // empty base methods.
    struct Counting : juce::MPEInstrument::Listener
    {
        void noteAdded(juce::MPENote) override { ++added; }
        void noteReleased(juce::MPENote) override { ++released; }
        int added = 0, released = 0;
    } listener;
    MpeZoneTracker tracker(listener);
    tracker.setZoneLayout(lowerZone(15, 48, 1));

    std::vector<juce::MidiMessage> midi;
    // The loop sends 16 × 128 = 2048 note-ons, one for every key on every channel, channel 1
    // included.
    for (int ch = 1; ch <= 16; ++ch)
        for (int key = 0; key < 128; ++key)
            midi.push_back(M::noteOn(ch, key, 0.5f));
    for (int ch = 1; ch <= 16; ++ch)
    {
        midi.push_back(M::pitchWheel(ch, 1000 * ch));
        midi.push_back(M::channelPressureChange(ch, 8 * ch));
    }
    for (int ch = 1; ch <= 16; ++ch)
        for (int key = 0; key < 128; ++key)
            midi.push_back(M::noteOff(ch, key));

    // Counting starts after the MIDI vector is built, so only the tracker's own processing is
    // measured.
    ScopedAllocationCounter allocations;
    for (const auto& message : midi)
    {
        tracker.processNextMidiEvent(message);
        if (message.isNoteOn())
        {
            // After each note-on, the tracker's count of playing notes must equal the additions
            // reported so far, even once it can take no more notes.
            EXPECT_EQ(tracker.getNumPlayingNotes(), listener.added);
        }
    }
    EXPECT_EQ(allocations.count(), 0);
    // Exactly maxNotes notes are added and just as many are released, and none are left playing
    // after the note-offs.
    EXPECT_EQ(listener.added, MpeZoneTracker::maxNotes);
    EXPECT_EQ(listener.released, MpeZoneTracker::maxNotes);
    EXPECT_EQ(tracker.getNumPlayingNotes(), 0);
}
} // namespace
