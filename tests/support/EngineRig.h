// A synthesis engine over the real parameters, without the rest of the plug-in: set
// parameters by plain value, play notes on the voice manager, render samples.
#pragma once

#include "Measure.h"
#include "ParameterFixture.h"
#include "engine/SynthEngine.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/voice/Voice.h"

struct EngineRig
{
    explicit EngineRig(float sampleRate = 44100.0f) : rate(sampleRate)
    {
        engine.setSampleRate(sampleRate);
        // A plain sound: oscillator 1's saw only, filters open.
        set("subOscVolume", 0.0f);
    }

    void set(const char* id, float plainValue)
    {
        proc.setPlain(id, plainValue);
        engine.handlePendingRequests();
    }

    VoiceManager& manager() { return *engine.voiceManager; }
    Voice& voice(int i) { return manager().getVoice(i); }

    void noteOn(int note, float velocity = 1.0f) { manager().noteOn(1, note, velocity); }
    void noteOff(int note) { manager().noteOff(note); }

    // Renders n samples and returns the left channel (and the right into right, if given).
    measure::Signal render(size_t n, measure::Signal* right = nullptr)
    {
        measure::Signal left(n);
        if (right != nullptr)
            right->resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            float l = 0.0f, r = 0.0f;
            engine.renderSample(l, r);
            left[i] = l;
            if (right != nullptr)
                (*right)[i] = r;
        }
        return left;
    }

    size_t samples(double seconds) const { return static_cast<size_t>(seconds * rate); }

    float rate;
    ParameterOnlyProcessor proc;
    QuibMidiProcessor midi{proc.state()};
    SynthEngine engine{proc.state(), midi, proc.params.legacyMode};
};
