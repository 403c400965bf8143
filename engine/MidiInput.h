// Placeholder until MIDI input lands.
#pragma once

class SynthEngine;
class QuibMidiProcessor;
class QuibMpeProcessor;

class MidiInput
{
public:
    // Keeps none of the three references; both calls below return without doing anything.
    MidiInput(SynthEngine&, QuibMidiProcessor&, QuibMpeProcessor&) {}
    void processMidiAtSample(int) {}
    void dispatchRemaining() {}
};
