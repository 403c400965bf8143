// Hands the host's MIDI events to the engine at their sample positions: the MPE instrument
// first, then MIDI learn and learned controllers, the mod wheel, notes (to the voices or to
// the arpeggiator and sequencer), all-notes-off, pitch bend, breath, the sustain pedal and
// channel pressure. Audio thread only; allocates nothing.
#pragma once

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

class SynthEngine;
class QuibMidiProcessorBase;
class QuibMpeProcessor;

class MidiInput
{
public:
    // touchedHostIndex: host index of the control last pressed in the editor, or -1;
    // written by the editor, read here for MIDI learn.
    MidiInput(SynthEngine& engine, QuibMidiProcessorBase& midiProcessor, QuibMpeProcessor& mpeProcessor,
              const std::atomic<int>& touchedHostIndex);

    // Dispatches every event of the block whose position is at or before the index.
    void processMidiAtSample(int sampleIndex);

    // Dispatches what is left of the block (events stamped at or past its end, or every
    // event of a block that rendered nothing), so no note is lost.
    void dispatchRemaining();

    // One event, as the steps above.
    void handleMessage(const juce::uint8* data, int numBytes);

private:
    void handleController(int channel, int controller, int value);
    void handleNoteOn(int channel, int note, int velocity);
    void handleNoteOff(int note);
    void handleAllNotesOff();

    SynthEngine& engine;
    QuibMidiProcessorBase& midiProcessor;
    QuibMpeProcessor& mpeProcessor;
    const std::atomic<int>& touchedHostIndex;
    const int modulationwheelHostIndex, pitchwheelHostIndex;
};
