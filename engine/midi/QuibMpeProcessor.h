// Connects MPE input to the voices. With "mpeEnabled" on, the note tracker (the framework's
// MPE instrument behaviour, on storage made up front and without a lock) runs a lower zone
// (master channel 1, members 2 to 16) and this processor scales its note starts, ends and
// per-note pressure, pitch bend and timbre for the note interface; with it off, the MIDI
// input handles notes itself and per-note expression is dropped.
//
// The switch between the modes releases every note, so it is carried out by the audio thread
// (applyPendingModeSwitch at the start of a block), never by the thread that changed the
// parameter. The tracker is handed events only while MPE is on.
#pragma once

#include "engine/midi/MpeZoneTracker.h"
#include "engine/voice/QuibMpeInterface.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

class QuibMpeProcessor : public juce::MPEInstrument::Listener, public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit QuibMpeProcessor(QuibMpeInterface& voices);
    ~QuibMpeProcessor() override;

    // MPE instrument callbacks (audio thread, while MPE is on).
    void noteAdded(juce::MPENote note) override;
    void notePressureChanged(juce::MPENote note) override;
    void notePitchbendChanged(juce::MPENote note) override;
    void noteTimbreChanged(juce::MPENote note) override;
    void noteReleased(juce::MPENote note) override;

    // Per-note expression, passed to the voices only while MPE is on.
    virtual void setNotePressure(int note, float value);
    virtual void setNotePitch(int note, float semitones);
    // The master bend (-1..1); passed on in both modes.
    virtual void setPitchBend(int note, float value);
    virtual void setNoteTimbre(int note, float value);

    // Host note expressions (the CLAP build): tuning in semitones, brightness and pressure
    // 0..1. Other expressions are ignored. Audio thread.
    enum NoteExpression
    {
        tuningExpression = 2,
        brightnessExpression = 5,
        pressureExpression = 6
    };
    void applyNoteExpression(int expressionId, int key, double value);

    // Any thread: records the requested mode for the audio thread ("mpeEnabled" only).
    void parameterChanged(const juce::String& parameterId, float value) override;

    // Audio thread, at the start of each block: switches the instrument's mode when it was
    // asked to and then ends every note number on the voices. Returns whether it switched,
    // so the caller can end what else holds keys (the arpeggiator, the sequencer, the pedal).
    bool applyPendingModeSwitch();

    // Audio thread, for a host's reset: with MPE on, the instrument lets go of every note and
    // of the master channel's sustain pedal.
    void releaseAllNotes();

    // Audio thread: whether MPE mode is on (the instrument out of its legacy mode).
    bool isMpeEnabled() const { return mpeOn; }

    // Audio thread: an incoming MIDI event; only short channel messages reach the instrument.
    void processNextMidiEvent(const juce::uint8* data, int numBytes);

    static constexpr int memberChannels = 15;
    static constexpr int perNotePitchbendRange = 48;
    static constexpr int masterPitchbendRange = 1;

private:
    void switchMode(bool mpe);
    bool isMemberChannel(int channel) const;

    MpeZoneTracker instrument{*this};
    QuibMpeInterface* mpeInterface;
    bool mpeOn = false;
    std::atomic<bool> requestedMpe{false};

    JUCE_DECLARE_NON_COPYABLE(QuibMpeProcessor)
};
