// The note interface of the voices: MIDI input, the MPE processor and the arpeggiator and
// sequencer start and stop notes and send per-note expression through it.
#pragma once

class QuibMpeInterface
{
public:
    virtual ~QuibMpeInterface() = default;
    virtual void noteOn(int channel, int note, float velocity) = 0; // velocity 0..1
    virtual void noteOff(int note) = 0;
    virtual void setNotePressure(int note, float value) = 0;  // 0..1
    virtual void setNoteTimbre(int note, float value) = 0;    // -1..1
    virtual void setPitchBend(int note, float value) = 0;     // master bend -1..1
    virtual void setNotePitch(int note, float semitones) = 0; // per-note pitch offset
    virtual bool isMono() const = 0;
};

// What the arpeggiator, the sequencer and the MIDI input also ask of the voices besides
// notes. Audio thread only.
class VoiceControl : public QuibMpeInterface
{
public:
    // Releases every voice whose key is held.
    virtual void releaseGatedVoices() = 0;
    // Empties the mono held-note stack.
    virtual void clearHeldNotes() = 0;
};
