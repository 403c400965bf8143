// A unison oscillator: up to seven detuned OscillatorCores spread over the cycle and over
// the stereo field, optionally hard-synced to the voice's sub oscillator.
#pragma once

#include "engine/oscillators/OscillatorCore.h"

#include <array>
#include <cstdint>

class OscillatorBank
{
public:
    static constexpr int maxVoices = 7;

    enum Waveform
    {
        off = 0,
        saw = 1,
        pulse = 2,
        triangle = 3,
        sine = 4
    };

    explicit OscillatorBank(const BlepTables& tables);

    // Unison layout: core 0 starts at phase, the others evenly spread; nothing happens when
    // both equal the last applied values. The count is kept within 1..7.
    void setUnison(int voiceCount, float phase);
    void setStereoAndMix(float stereo, float mix);

    // Changes the waveform; a change restarts all seven cores.
    void setWaveform(int newWaveform);
    // Restarts every core at its start phase (a triggered note start).
    void reset();

    // Renders the sounding cores and adds each output times its gains to left and right.
    void render(float increment, float width, float detuneAmount, float& left, float& right);
    // The same with a hard-sync event masterPhase / masterIncrement samples back.
    void renderSynced(float increment, float masterPhase, float masterIncrement, float width, float detuneAmount,
                      float& left, float& right);

    // The increment of core k: detuned, never negative and at most half a cycle per sample.
    float coreIncrement(int k, float increment, float detuneAmount) const;

    std::array<OscillatorCore, maxVoices> cores;
    static constexpr std::array<float, maxVoices> detuneFactors{
        0.0f, -0.110023133f, 0.107452422f, -0.0628843904f, 0.0621653795f, -0.0195235591f, 0.0199122094f};
    int32_t voiceCount = 0; // nothing applied yet, so the first setUnison always applies
    const BlepTables* tables;
    float phase = -1.0f;
    float stereo = -1.0f;
    float mix = -1.0f;
    int32_t waveform = off;

private:
    void updateGains();
    float renderCore(OscillatorCore& core, float increment, float width, float syncOffset);
};
