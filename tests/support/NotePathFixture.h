// The MIDI note path on its own: real parameters, the hand-over queue, the engine, the MPE
// processor and the MIDI input, with the voices replaced by a recorder.
#pragma once

#include "ParameterFixture.h"
#include "RecordingVoices.h"
#include "engine/SynthEngine.h"
#include "engine/midi/MidiInput.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/midi/QuibMpeProcessor.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <vector>

class NotePathFixture
{
public:
    NotePathFixture()
    {
        engine.noteReceiver = &voices;
        voices.log.clear(); // the MPE processor's start-up sweep
    }

    // Switches MPE as the parameter would and lets the audio thread carry it out; the
    // switch's note-off sweep is left out of the log.
    void setMpe(bool on)
    {
        mpe.parameterChanged("mpeEnabled", on ? 1.0f : 0.0f);
        mpe.applyPendingModeSwitch();
        voices.log.clear();
    }

    // One short message, without allocating (so allocation counts see only the input's own).
    void send(std::initializer_list<int> bytes)
    {
        std::array<juce::uint8, 8> data{};
        size_t size = 0;
        for (const int b : bytes)
            if (size < data.size())
                data[size++] = static_cast<juce::uint8>(b);
        input.handleMessage(data.data(), static_cast<int>(size));
    }

    // Normalised value of a parameter.
    float value(const char* id) { return processor.state().getParameter(id)->getValue(); }

    // One tick of the hand-over queue's timer.
    void tick() { midi.timerCallback(); }

    ParameterOnlyProcessor processor;
    QuibMidiProcessor midi{processor.state()};
    SynthEngine engine{processor.state(), midi, processor.params.legacyMode};
    RecordingVoices voices;
    QuibMpeProcessor mpe{voices};
    std::atomic<int> touchedIndex{-1};
    MidiInput input{engine, midi, mpe, touchedIndex};
};
