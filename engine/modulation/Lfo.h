// The voice's low-frequency oscillator: six waveforms, a delay with a linear fade-in, a
// unipolar offset and an output slew.
#pragma once

#include "engine/DspHelpers.h"

#include <cstdint>

class Lfo
{
public:
    enum Waveform
    {
        triangle = 0,
        sine = 1,
        square = 2,
        saw = 3,
        sampleAndHold = 4,
        noise = 5
    };

    // Advances one sample. rate in Hz (negative counts as 0); delay 0..1 holds the output for
    // 2 * delay seconds and then fades it in; slewAmount 0 switches the slew off.
    float process(int waveform, float rate, float delay, bool unipolar, float slewAmount);

    // Note start with the trigger on: restart at the phase parameter, redo the delay and
    // draw a new held value.
    void retrigger(float startPhase);

    void setSampleRate(float rate);

    dsp::Glide slew;
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    float phase = 0.0f;
    float heldValue = 16807.0f * 4.656612873077393e-10f;
    int32_t delayCounter = 0;
    float fadeIn = 0.0f;
    bool slewJump = true;
    dsp::Lcg seed{16807u};
};
