// Renders one host block through the processor with the block's events at their samples.
//
// Notes and MIDI become the block's MIDI buffer, which the processor dispatches sample by
// sample. Parameter changes, transport changes, note chokes and the events the processor
// takes directly (note expressions) cut the block: the processor renders up to the event's
// sample, the event is applied, and the next piece starts there. So each takes effect before
// the sample it is stamped with, exactly as the processor's own loop treats MIDI, and events
// at one sample act in the host's order. Audio thread only; allocates nothing after prepare.
#pragma once

#include "plugin/clap/ClapCapabilities.h"
#include "plugin/clap/ClapNoteTracker.h"
#include "plugin/clap/ClapParameters.h"
#include "plugin/clap/ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ClapBlockRenderer
{
public:
    ClapBlockRenderer(juce::AudioProcessor& processor, ClapCapabilities& capabilities, ClapParameters& parameters);

    // Main thread, while the plug-in is inactive.
    void prepare(double sampleRate, uint32_t maxFrames);

    // Renders n samples into left and right (each at least n long).
    void render(float* left, float* right, uint32_t n, const clap::TransportEvent* transport,
                const clap::InputEvents* events);

    // Parameter events only, outside processing (the params extension's flush).
    void applyParameterEvents(const clap::InputEvents* events);

    ClapNoteTracker& notes() { return noteTracker; }

private:
    void handleEvent(const clap::EventHeader& event, uint32_t sample);
    void renderUntil(uint32_t sample);
    void addMidi(const uint8_t* bytes, int size, uint32_t sample);
    void addNoteOff(int channel, int key, double velocity, uint32_t sample);
    void choke(const clap::NoteEvent& note, uint32_t sample);

    juce::AudioProcessor& processor;
    ClapCapabilities& capabilities;
    ClapParameters& parameters;
    ClapNoteTracker noteTracker;
    ClapPlayHead playHead;
    juce::MidiBuffer midi;

    float* outputs[2] = {};
    uint32_t position = 0; // first sample not yet rendered
};
