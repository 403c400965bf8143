// A stand-in for the voices that records every call with the sample it arrived at, and
// keeps the set of notes that would still be held.
#pragma once

#include "engine/voice/QuibMpeInterface.h"

#include <set>
#include <vector>

// Records the calls the code under test makes on its voices as Events stamped with the public
// sample member, which nothing here advances, so each test sets it itself. Only the four gate
// calls append an event; the pressure, timbre, bend and pitch setters do nothing. gated follows
// the held notes: noteOn adds, noteOff removes, releaseGatedVoices empties it, and clearHeldNotes
// leaves it as it is.
class VoiceRecorder : public VoiceControl
{
public:
    enum class Kind
    {
        noteOn,
        noteOff,
        releaseAll,
        clearMono
    };

    struct Event
    {
        Kind kind;
        long sample;
        int channel;
        int note;
        float velocity;
        bool legato; // noteOn while another note was still held
    };

    void noteOn(int channel, int note, float velocity) override
    {
        // legato is read before the insert, so the first note after all were released records
        // false, and a repeated note number that is already held still counts as legato.
        events.push_back({Kind::noteOn, sample, channel, note, velocity, !gated.empty()});
        gated.insert(note);
    }
    void noteOff(int note) override
    {
        // noteOff carries no channel or velocity, so those fields stay zero; erasing a note that
        // was not held leaves gated unchanged.
        events.push_back({Kind::noteOff, sample, 0, note, 0.0f, false});
        gated.erase(note);
    }
    void releaseGatedVoices() override
    {
        events.push_back({Kind::releaseAll, sample, 0, 0, 0.0f, false});
        gated.clear();
    }
    void clearHeldNotes() override { events.push_back({Kind::clearMono, sample, 0, 0, 0.0f, false}); }
    void setNotePressure(int, float) override {}
    void setNoteTimbre(int, float) override {}
    void setPitchBend(int, float) override {}
    void setNotePitch(int, float) override {}
    bool isMono() const override { return false; }

    std::vector<Event> noteOns() const
    {
        std::vector<Event> result;
        for (const auto& event : events)
            if (event.kind == Kind::noteOn)
                result.push_back(event);
        return result;
    }
    std::vector<long> noteOnSamples() const
    {
        std::vector<long> result;
        for (const auto& event : noteOns())
            result.push_back(event.sample);
        return result;
    }
    std::vector<int> notesPlayed() const
    {
        std::vector<int> result;
        for (const auto& event : noteOns())
            result.push_back(event.note);
        return result;
    }
    bool has(Kind kind) const
    {
        for (const auto& event : events)
            if (event.kind == kind)
                return true;
        return false;
    }
    // Empties only the event list: gated and sample keep their values, so a note held before the
    // clear still makes the next noteOn legato.
    void clear() { events.clear(); }

    std::vector<Event> events;
    std::set<int> gated;
    long sample = 0;
};
