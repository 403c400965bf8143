/*
 * Keeps the started notes in a fixed array in the order they started, and moves each from held to
 * released to owed as note and MIDI events arrive. Note-ons from either dialect go through start,
 * which first marks any note on the same port, channel and key as owed and then appends, dropping
 * the oldest entry when the array is full. Both push functions share one pass that drops ended
 * notes and moves the rest down, keeping their order. Notes started by MIDI are dropped without an
 * event.
 */
#include "plugin/clap/ClapNoteTracker.h"

void ClapNoteTracker::noteOn(const clap::NoteEvent& event)
{
    start({event.noteId, event.portIndex, event.channel, event.key, State::held, false});
}

void ClapNoteTracker::midiMessage(const clap::MidiEvent& event)
{
    // The high nibble of the status byte is the message type, 0x80 note-off and 0x90 note-on; the
    // low nibble, used below as the channel, is masked separately.
    const int type = event.data[0] & 0xf0;
    // A key byte above 127 is not a MIDI data byte, so the message is ignored rather than tracked.
    if ((type != 0x80 && type != 0x90) || event.data[1] > 127)
        return;
    // A note id of -1 stands for none; a note-off or choke event with a wildcard id still matches
    // it.
    const Note note{-1,
                    static_cast<int16_t>(event.portIndex),
                    static_cast<int16_t>(event.data[0] & 0x0f),
                    static_cast<int16_t>(event.data[1]),
                    State::held,
                    true};
    // Status 0x90 with velocity 0 falls through to the release branch. Every matching held MIDI
    // note is released there, not just the first one.
    if (type == 0x90 && event.data[2] > 0)
        start(note);
    else
        for (int i = 0; i < count; ++i)
            if (auto& held = notes[static_cast<size_t>(i)];
                held.fromMidi && held.state == State::held && sameKey(held, note))
                held.state = State::released;
}

void ClapNoteTracker::start(const Note& started)
{
    // An earlier note on the same port, channel and key is over: the new one takes its key.
    for (int i = 0; i < count; ++i)
    {
        auto& note = notes[static_cast<size_t>(i)];
        // The old entry stays in the array, owed, until pushOwedEnds handles it, so for a while
        // two entries can share a key and only the newer one is held.
        if (sameKey(note, started))
            note.state = State::owed;
    }

    // When full, the oldest note is dropped; the host then never hears of its end, which only
    // keeps its per-voice state alive a little longer.
    if (count == capacity)
    {
        // Shifting rather than overwriting keeps the array in start order, so index 0 is the
        // oldest note.
        for (int i = 1; i < count; ++i)
            notes[static_cast<size_t>(i - 1)] = notes[static_cast<size_t>(i)];
        --count;
    }
    notes[static_cast<size_t>(count++)] = started;
}

void ClapNoteTracker::endAll()
{
    for (int i = 0; i < count; ++i)
        notes[static_cast<size_t>(i)].state = State::owed;
}

bool ClapNoteTracker::pushEnd(const clap::OutputEvents& out, const Note& note, uint32_t time) const
{
    // Header: the event size, the sample time, the core space, the note-end type and no flags. The
    // last field, the velocity, is 0.0.
    const clap::NoteEvent end{{sizeof(clap::NoteEvent), time, clap::kCoreEventSpace, clap::kEventNoteEnd, 0},
                              note.noteId,
                              note.port,
                              note.channel,
                              note.key,
                              0.0};
    return out.tryPush(&out, &end.header);
}

template <typename IsEnded>
bool ClapNoteTracker::pushEnds(const clap::OutputEvents& out, uint32_t time, IsEnded&& isEnded)
{
    // Compacts in place: kept never passes i, so the surviving notes keep their order.
    int kept = 0;
    bool allPushed = true;
    for (int i = 0; i < count; ++i)
    {
        const auto note = notes[static_cast<size_t>(i)];
        const bool ended = isEnded(note);
        // After one refused push, allPushed is false and later ended host notes are not tried, so
        // they stay in order for the next call. Ended MIDI notes are still forgotten, since they
        // need no event.
        if (ended && (note.fromMidi || (allPushed && pushEnd(out, note, time))))
            continue;
        if (ended)
            allPushed = false;
        notes[static_cast<size_t>(kept++)] = note;
    }
    count = kept;
    return allPushed;
}

bool ClapNoteTracker::pushOwedEnds(const clap::OutputEvents& out, uint32_t time)
{
    return pushEnds(out, time, [](const Note& note) { return note.state == State::owed; });
}

bool ClapNoteTracker::pushEndedNotes(const clap::OutputEvents& out, uint32_t time, const ClapCapabilities& voices)
{
    // The key is looked up on its own, whatever the channel or port, so a released key 60 whose
    // tail still rings is kept until isKeySounding(60) turns false.
    return pushEnds(out, time,
                    [&](const Note& note) { return note.state == State::released && !voices.isKeySounding(note.key); });
}
