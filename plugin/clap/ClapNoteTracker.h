// The host's notes (port, channel, key, note id) from note-on until the host has been told of
// their end, so the wrapper can send the note-end event hosts use to end their own per-voice
// modulation. A released or choked note ends once no voice sounds its key any more. A note
// that is over at once (replaced by a new note-on for the same port, channel and key, or
// dropped by a reset or a deactivation) is owed its end, which goes out with the next block.
//
// Notes that came as MIDI note messages are kept too, with no note id, so that a note-off or
// choke with wildcards finds them whatever dialect started them; the host hears of no end
// for them, since it matches note ends with its own note-on events.
// Audio thread only, except while the plug-in is inactive; fixed capacity.
#pragma once

#include "plugin/clap/ClapCapabilities.h"
#include "plugin/clap/ClapInterface.h"

#include <array>

class ClapNoteTracker
{
public:
    static constexpr int capacity = 256;

    void noteOn(const clap::NoteEvent& event);

    // A MIDI 1.0 note-on or note-off (a note-on of velocity 0 included); other messages are
    // ignored. A note-off releases only the notes that came as MIDI.
    void midiMessage(const clap::MidiEvent& event);

    // Note-off, with the event's wildcards (-1) matching any value: every held note it
    // matches is released. Calls onReleased(channel, key) for each.
    template <typename Callback> void release(const clap::NoteEvent& event, Callback&& onReleased)
    {
        for (int i = 0; i < count; ++i)
            if (auto& note = notes[static_cast<size_t>(i)]; note.state == State::held && matches(event, note))
            {
                note.state = State::released;
                onReleased(note.channel, note.key);
            }
    }

    // Choke, with the same wildcards: every note it matches, held or already released, is
    // released and its key choked. Calls onChoked(channel, key, wasHeld) for each.
    template <typename Callback> void choke(const clap::NoteEvent& event, Callback&& onChoked)
    {
        for (int i = 0; i < count; ++i)
            if (auto& note = notes[static_cast<size_t>(i)]; note.state != State::owed && matches(event, note))
            {
                const bool wasHeld = note.state == State::held;
                note.state = State::released;
                onChoked(note.channel, note.key, wasHeld);
            }
    }

    // Every note is over (the voices were silenced, or processing stops): each is owed its end.
    void endAll();

    // Pushes the ends owed, at the given time, and forgets those notes. Returns false if the
    // host's list refused an event (the rest stay owed).
    bool pushOwedEnds(const clap::OutputEvents& out, uint32_t time);

    // Pushes an end for each released note whose key no longer sounds, at the given time,
    // and forgets it. Returns false if the host's list refused an event.
    bool pushEndedNotes(const clap::OutputEvents& out, uint32_t time, const ClapCapabilities& voices);

    int size() const { return count; }

private:
    enum class State : uint8_t
    {
        held,
        released,
        owed
    };

    struct Note
    {
        int32_t noteId;
        int16_t port, channel, key;
        State state;
        bool fromMidi;
    };

    static bool sameKey(const Note& a, const Note& b)
    {
        return a.port == b.port && a.channel == b.channel && a.key == b.key;
    }
    void start(const Note& note);

    static bool matches(int16_t wanted, int16_t value) { return wanted < 0 || wanted == value; }
    static bool matches(const clap::NoteEvent& event, const Note& note)
    {
        return (event.noteId < 0 || event.noteId == note.noteId) && matches(event.portIndex, note.port) &&
               matches(event.channel, note.channel) && matches(event.key, note.key);
    }
    bool pushEnd(const clap::OutputEvents& out, const Note& note, uint32_t time) const;
    template <typename IsEnded> bool pushEnds(const clap::OutputEvents& out, uint32_t time, IsEnded&& isEnded);

    std::array<Note, capacity> notes{};
    int count = 0;
};
