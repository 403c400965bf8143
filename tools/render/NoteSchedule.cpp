/*
 * Builds the schedule of timed MIDI events the host plays, from a note list, a MIDI file or a
 * fixed demo phrase. Each source appends events to the sequence and raises endSeconds, then calls
 * finish once after its last addition, which sorts the events and pairs note-ons with their
 * note-offs.
 */
#include "NoteSchedule.h"
#include "InputFile.h"
#include "engine/OutsideText.h"

#include <cmath>

namespace render
{
namespace
{
// A phrase of notes is kilobytes; a whole song's MIDI file rarely reaches one megabyte.
constexpr juce::int64 kLargestMidiFile = juce::int64(16) << 20;

// Every note goes on MIDI channel 1 with its note-off at start plus duration, and endSeconds
// follows the latest note-off, not the latest start.
void addNote(Schedule& schedule, double start, int note, int velocity, double duration)
{
    const auto end = start + duration;
    schedule.events.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), start);
    schedule.events.addEvent(juce::MidiMessage::noteOff(1, note), end);
    schedule.endSeconds = std::max(schedule.endSeconds, end);
}

// Sorting comes first because updateMatchedPairs links each note-on to the following note-off of
// the same note, which needs time order.
void finish(Schedule& schedule)
{
    schedule.events.sort();
    schedule.events.updateMatchedPairs();
}
} // namespace

bool parseNoteList(const std::string& text, Schedule& schedule, std::string& error)
{
    // Text that is not UTF-8 becomes an empty string, which yields no entries and ends in the
    // "holds no notes" error.
    const auto entries = juce::StringArray::fromTokens(outsidetext::fromUtf8(text).value_or(juce::String()), ",", "");
    for (const auto& entry : entries)
    {
        const auto fields = juce::StringArray::fromTokens(entry.trim(), ":", "");
        auto isNumber = [](const juce::String& s) { return s.isNotEmpty() && s.containsOnly("0123456789.-+eE"); };
        if (fields.size() != 4 || !std::all_of(fields.begin(), fields.end(), isNumber))
        {
            error = "note \"" + entry.toStdString() + "\" is not t:note:vel:dur";
            return false;
        }
        const double start = fields[0].getDoubleValue();
        const int note = fields[1].getIntValue();
        const int velocity = fields[2].getIntValue();
        const double duration = fields[3].getDoubleValue();
        // The negated range tests also refuse NaN; velocity starts at 1 because a note-on of
        // velocity 0 reads as a note-off, and a positive duration puts each note-off after its
        // note-on. "0.5:60:100:0.25" plays note 60 at velocity 100 from 0.5 s to 0.75 s.
        if (!(start >= 0.0 && start < 3600.0) || note < 0 || note > 127 || velocity < 1 || velocity > 127 ||
            !(duration > 0.0 && duration < 3600.0))
        {
            error = "note \"" + entry.toStdString() +
                    "\" is out of range (time and duration in seconds, note 0..127, velocity 1..127)";
            return false;
        }
        addNote(schedule, start, note, velocity, duration);
    }
    // An empty list gets here with no events and is refused instead of rendering silence.
    if (schedule.events.getNumEvents() == 0)
    {
        error = "--notes holds no notes";
        return false;
    }
    finish(schedule);
    return true;
}

bool readMidiFile(const juce::File& file, Schedule& schedule, std::string& error)
{
    juce::MemoryBlock bytes;
    if (!readInputFile(file, kLargestMidiFile, "MIDI", bytes, error))
        return false;
    juce::MemoryInputStream stream(bytes, false);
    juce::MidiFile midiFile;
    if (!midiFile.readFrom(stream))
    {
        error = "cannot read MIDI file " + file.getFullPathName().toStdString();
        return false;
    }
    // Ticks become seconds through the tempo map (and SMPTE files through their frame rate).
    midiFile.convertTimestampTicksToSeconds();

    // All tracks go into one sequence that finish sorts; meta and SysEx events are dropped, so
    // endSeconds is the time of the last channel event, such as a final note-off.
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
    {
        const auto* sequence = midiFile.getTrack(track);
        for (const auto* event : *sequence)
        {
            const auto& message = event->message;
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            schedule.events.addEvent(message);
            schedule.endSeconds = std::max(schedule.endSeconds, message.getTimeStamp());
        }
    }
    finish(schedule);
    return true;
}

Schedule demoPhrase()
{
    Schedule schedule;
    // Four chords of a second each under a short melody: enough to hear attack, release
    // and the effects' tails.
    const int chords[][3] = {{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59}};
    // Chords start at 0, 1, 2 and 3 s and last 0.9 s; the melody plays every 0.5 s for 0.4 s, so
    // the last chord and the last melody note both end at 3.9 s, the schedule's endSeconds.
    for (int c = 0; c < 4; ++c)
        for (int note : chords[c])
            addNote(schedule, c * 1.0, note, 90, 0.9);

    const int melody[] = {72, 76, 79, 76, 72, 74, 77, 74};
    for (int m = 0; m < 8; ++m)
        addNote(schedule, m * 0.5, melody[m], 100, 0.4);

    finish(schedule);
    return schedule;
}

} // namespace render
