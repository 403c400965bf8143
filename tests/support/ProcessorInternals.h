// The processor's engine objects and internal state, for tests that check them directly.
// The editor never needs this: it reads and edits through EditorModel.
#pragma once

#include "engine/SynthEngine.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "processor/QuibAudioProcessor.h"

struct ProcessorInternals
{
    static SynthEngine& engine(QuibAudioProcessor& p) { return *p.engine; }
    static QuibMidiProcessor& midiProcessor(QuibAudioProcessor& p) { return *p.midiProcessor; }
    static float engineSampleRate(const QuibAudioProcessor& p) { return p.engineSampleRate; }
    static float cachedTempo(const QuibAudioProcessor& p) { return p.cachedTempo; }
};

inline SynthEngine& engineOf(QuibAudioProcessor& p)
{
    return ProcessorInternals::engine(p);
}
