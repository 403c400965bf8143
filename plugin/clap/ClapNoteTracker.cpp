#include "plugin/clap/ClapNoteTracker.h"

void ClapNoteTracker::noteOn(const clap::NoteEvent& event)
{
    // An earlier note on the same port, channel and key is over: the new one takes its key.
    for (int i = 0; i < count; ++i)
    {
        auto& note = notes[static_cast<size_t>(i)];
        if (note.port == event.portIndex && note.channel == event.channel && note.key == event.key)
            note.state = State::owed;
    }

    // When full, the oldest note is dropped; the host then never hears of its end, which only
    // keeps its per-voice state alive a little longer.
    if (count == capacity)
    {
        for (int i = 1; i < count; ++i)
            notes[static_cast<size_t>(i - 1)] = notes[static_cast<size_t>(i)];
        --count;
    }
    notes[static_cast<size_t>(count++)] = {event.noteId, event.portIndex, event.channel, event.key, State::held};
}

void ClapNoteTracker::endAll()
{
    for (int i = 0; i < count; ++i)
        notes[static_cast<size_t>(i)].state = State::owed;
}

bool ClapNoteTracker::pushEnd(const clap::OutputEvents& out, const Note& note, uint32_t time) const
{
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
    int kept = 0;
    bool allPushed = true;
    for (int i = 0; i < count; ++i)
    {
        const auto note = notes[static_cast<size_t>(i)];
        const bool ended = isEnded(note);
        if (ended && allPushed && pushEnd(out, note, time))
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
    return pushEnds(out, time,
                    [&](const Note& note) { return note.state == State::released && !voices.isKeySounding(note.key); });
}
