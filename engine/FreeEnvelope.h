// Placeholder until the free envelope lands.
#pragma once

#include "engine/DspHelpers.h"

class FreeEnvelope
{
public:
    FreeEnvelope() = default;
    void resetPoints() {}
    void advance() {}
    void updateTempo(float) {}
    void followHost(float, int, int, double, bool) {}
    float value = 0.0f;
    float phase = 0.0f;
    float sampleRate = 44100.0f;
    // These are relaxed atomics because a listener thread can write them while the audio thread
    // reads them. Both factors start at 1 and the tempo at 120.
    dsp::Relaxed<float> timeFactor{1.0f}, timeSpecialFactor{1.0f}, rememberedTempo{120.0f};
    // The five flags without an initial value start false through Relaxed's value-initialised
    // default.
    dsp::Relaxed<bool> changed{true}, oneShot, fixTempo, stepMode, unipolar, trigger;
};
