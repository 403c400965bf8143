// One band-limited oscillator: saw, pulse, triangle or sine by naive phase accumulation,
// with each discontinuity smoothed by a correction read from the shared BlepTables. The
// naive signal is delayed by the correction's half-width so a correction can start before
// the discontinuity it smooths. Hard sync restarts the phase at a given point inside a sample.
#pragma once

#include "engine/oscillators/BlepTables.h"

#include <array>
#include <cstdint>

class OscillatorCore
{
public:
    explicit OscillatorCore(const BlepTables& tables);

    // phase := startPhase, pending corrections and the delay line cleared.
    void reset();

    // Each advances one sample by increment (cycles per sample) and returns the output.
    float renderSaw(float increment);
    float renderPulse(float increment, float width);
    float renderTriangle(float increment);
    // The sine ignores the width but keeps it, so a later switch to pulse starts from it.
    float renderSine(float increment, float width);
    // One of the four by waveform number (1 saw, 2 pulse, 3 triangle, 4 sine; anything else
    // is silence and leaves the core as it is).
    float render(int waveform, float increment, float width);

    // The same with a hard-sync event syncOffset samples (0 <= offset < 1) before the end of
    // this sample; waveform as OscillatorBank numbers it (1 saw, 2 pulse, 3 triangle, 4 sine).
    float renderSynced(int waveform, float increment, float width, float syncOffset);

    std::array<float, BlepTables::zeroCrossings> delayLine{};
    int32_t delayIndex = 0;
    const float* blep;
    const float* blep2;
    const float* blep3;
    std::array<float, 32> ring{};
    float phase = 0.0f;
    int32_t ringIndex = 0;
    float level = 1.0f;
    float direction = 1.0f;
    bool wrapped = false;
    float startPhase = 0.0f;
    float lastIncrement = 0.0f;
    int32_t edgeDone = 0;
    float width = 0.5f;
    float gainLeft = 0.0f;
    float gainRight = 0.0f;

private:
    static constexpr float noSync = -1.0f;

    float saw(float increment, float sync);
    float pulse(float increment, float newWidth, float sync);
    float triangle(float increment, float sync);
    float sine(float increment, float sync);

    // Starts a sample: clears wrapped, sanitises and stores the increment, advances the phase.
    float begin(float increment);
    void sawSync(float offset);
    void pulseSync(float offset);
    void triangleSync(float offset);
    void sineSync(float offset);

    void insertStep(float offset, float scale) { insert(blep, offset, scale, true); }
    void insertCorner(float offset, float scale) { insert(blep2, offset, scale, false); }
    void insertCurve(float offset, float scale) { insert(blep3, offset, scale, false); }
    void insert(const float* table, float offset, float scale, bool isStep);

    // Clears the consumed ring slot, moves on and returns {correction, delayed naive value}.
    struct Taps
    {
        float correction, naive;
    };
    Taps advanceOutput(float naiveValue);
};
