// The host's notes (port, channel, key, note id) from note-on until their voice has ended, so
// the wrapper can send the note-end event hosts use to end their own per-voice modulation.
// A note ends once it is released and no voice sounds its key any more; a new note-on for the
// same port, channel and key takes over the earlier one. Audio thread only; fixed capacity.
#pragma once

#include "plugin/clap/ClapCapabilities.h"
#include "plugin/clap/ClapInterface.h"

#include <array>

class ClapNoteTracker
{
public:
    static constexpr int capacity = 256;

    void noteOn(const clap::NoteEvent& event);
    // Note-off and choke, with the event's wildcards (-1) matching any value. Calls
    // onReleased(channel, key) for each held note it releases.
    template <typename Callback> void release(const clap::NoteEvent& event, Callback&& onReleased)
    {
        for (int i = 0; i < count; ++i)
        {
            auto& note = notes[static_cast<size_t>(i)];
            if (!note.released && (event.noteId < 0 || event.noteId == note.noteId) &&
                matches(event.portIndex, note.port) && matches(event.channel, note.channel) &&
                matches(event.key, note.key))
            {
                note.released = true;
                onReleased(note.channel, note.key);
            }
        }
    }
    // Every held note is released, as by a note-off for each.
    template <typename Callback> void releaseAll(Callback&& onReleased)
    {
        release({{}, -1, -1, -1, -1, 0.0}, onReleased);
    }

    // Pushes a note-end for each released note whose key no longer sounds, at the given time,
    // and forgets it. Returns false if the host's list refused an event.
    bool pushEndedNotes(const clap::OutputEvents& out, uint32_t time, const ClapCapabilities& voices);

    int size() const { return count; }

private:
    struct Note
    {
        int32_t noteId;
        int16_t port, channel, key;
        bool released;
    };

    static bool matches(int16_t wanted, int16_t value) { return wanted < 0 || wanted == value; }
    bool pushEnd(const clap::OutputEvents& out, const Note& note, uint32_t time) const;

    std::array<Note, capacity> notes{};
    int count = 0;
};
