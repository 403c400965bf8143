// Follows the notes of an MPE zone layout as the framework's MPEInstrument does, with the
// same listener calls in the same order: notes per member channel, the expression last
// received on each channel, the master channel's bend, sustain and sostenuto, and zone and
// bend-range changes sent as MIDI. Unlike the framework's instrument it takes no lock and
// never allocates after construction (room for a note on every key of every channel is made
// up front), so it runs on the audio thread. It knows no legacy mode of its own: outside MPE
// mode it ignores every event.
#pragma once

#include <array>
#include <juce_audio_basics/juce_audio_basics.h>

class MpeZoneTracker
{
public:
    explicit MpeZoneTracker(juce::MPEInstrument::Listener& listener);

    // Releases every note, then takes the layout and leaves legacy mode.
    void setZoneLayout(const juce::MPEZoneLayout& layout);
    // Releases every note and clears the zones; does nothing when already in legacy mode.
    void enableLegacyMode();
    bool isLegacyModeEnabled() const { return legacyMode; }
    const juce::MPEZoneLayout& getZoneLayout() const { return zoneLayout; }

    void processNextMidiEvent(const juce::MidiMessage& message);

    int getNumPlayingNotes() const { return numNotes; }

    static constexpr int maxNotes = 16 * 128; // one per key and channel

private:
    enum Dimension
    {
        pitchbend,
        pressure,
        timbre,
        numDimensions
    };

    void noteOn(int channel, int note, juce::MPEValue velocity);
    void noteOff(int channel, int note, juce::MPEValue velocity);
    void resetZone(int channel);
    void updateDimension(int channel, Dimension dimension, juce::MPEValue value);
    void updateMaster(int channel, Dimension dimension, juce::MPEValue value);
    void updateNote(juce::MPENote& note, Dimension dimension, juce::MPEValue value);
    void polyAftertouch(int channel, int note, juce::MPEValue value);
    void pedal(int channel, bool down, bool sostenuto);
    void expressionMsb(int channel, Dimension dimension, int value);
    void releaseAllNotes();

    void updateTotalPitchbend(juce::MPENote& note) const;
    void reportChange(const juce::MPENote& note, Dimension dimension);
    juce::MPEValue initialValue(int channel, Dimension dimension) const;
    static juce::MPEValue& valueOf(juce::MPENote& note, Dimension dimension);

    bool isMemberChannel(int channel) const;
    bool isMasterChannel(int channel) const;
    bool isUsingChannel(int channel) const;
    juce::MPEZone zoneOfMaster(int channel) const;

    juce::MPENote* find(int channel, int note);
    // The latest note on the channel whose key is still down, or null.
    juce::MPENote* lastNotePlayed(int channel);
    const juce::MPENote* lastNotePlayed(int channel) const;
    // Ends a note with the default off velocity.
    void release(juce::MPENote* note);
    // Tells the listener of a note's new key state; a note that is off leaves the list.
    void reportKeyState(juce::MPENote* note);
    void remove(juce::MPENote* note);

    // Calls fn for each note on a channel of the zone, latest first; fn may end the note.
    template <typename Fn> void forEachNoteIn(const juce::MPEZone& zone, Fn&& fn)
    {
        for (int i = numNotes; --i >= 0;)
            if (auto* note = &notes[static_cast<size_t>(i)]; zone.isUsing(note->midiChannel))
                fn(note);
    }

    juce::MPEInstrument::Listener& listener;
    juce::MPEZoneLayout zoneLayout;
    bool legacyMode = true;

    std::array<juce::MPENote, maxNotes> notes; // in the order they started
    int numNotes = 0;

    static constexpr juce::uint8 noLsb = 0xff;
    std::array<std::array<juce::MPEValue, 16>, numDimensions> lastValue;
    std::array<juce::uint8, 16> pressureLsb, timbreLsb;
    std::array<bool, 16> sustained{};

    JUCE_DECLARE_NON_COPYABLE(MpeZoneTracker)
};
