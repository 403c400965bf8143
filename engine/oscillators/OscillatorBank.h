// Unison oscillators: up to seven detuned OscillatorCores spread over the cycle and over the
// stereo field, optionally hard-synced to the voice's sub oscillator.
//
// BankLanes holds one bank of every voice side by side, one voice per lane, and renders the
// cores of four or eight voices with the same instructions; a core whose sample holds an
// event (a wrap, an edge, a sync) runs that sample through OscillatorCore's own code.
// OscillatorBank is one bank on its own.
#pragma once

#include "engine/VoiceCount.h"
#include "engine/oscillators/OscillatorCore.h"

#include <array>
#include <cstdint>

class BankLanes
{
public:
    static constexpr int numLanes = kNumVoiceLanes;
    static constexpr int maxVoices = 7;
    static constexpr int ringSize = 32;
    static constexpr int delaySize = BlepTables::zeroCrossings;

    enum Waveform
    {
        off = 0,
        saw = 1,
        pulse = 2,
        triangle = 3,
        sine = 4
    };

    static constexpr std::array<float, maxVoices> detuneFactors{
        0.0f, -0.110023133f, 0.107452422f, -0.0628843904f, 0.0621653795f, -0.0195235591f, 0.0199122094f};

    explicit BankLanes(const BlepTables& tables);

    // Unison layout of a lane: core 0 starts at phase, the others evenly spread; nothing
    // happens when both equal the last applied values. The count is kept within 1..7.
    void setUnison(int lane, int voiceCount, float phase);
    void setStereoAndMix(int lane, float stereo, float mix);
    // Changes a lane's waveform; a change restarts its seven cores.
    void setWaveform(int lane, int waveform);
    // Restarts every core of a lane at its start phase (a triggered note start).
    void reset(int lane);

    // The increment of core k: detuned, never negative and at most half a cycle per sample.
    static float coreIncrement(int k, float increment, float detuneAmount);

    // One sample of the lanes whose bit is set, each with its own increment, pulse width,
    // detune amount and sync offset (the sync event that many samples back; negative: none).
    // Adds each sounding core's output times its gains to the lane's left and right; a lane
    // whose waveform is off renders nothing and keeps its cores.
    void render(uint32_t laneBits, const float* increment, const float* width, const float* detuneAmount,
                const float* syncOffset, float* left, float* right);

    // A copy of core k of a lane (its slot indices those of the lane's position).
    OscillatorCore core(int lane, int k) const;

    // ---- per-lane state, laid out for the kernels ----
    using Lane = float[numLanes];
    using IntLane = int32_t[numLanes];
    struct Cores
    {
        alignas(64) Lane phase, level, direction, startPhase, lastIncrement, width, gainLeft, gainRight;
        alignas(64) IntLane wrapped, edgeDone;
        alignas(64) float ring[ringSize][numLanes];
        alignas(64) float delay[delaySize][numLanes];
    };
    std::array<Cores, maxVoices> cores{};
    alignas(64) IntLane voiceCount{}; // 0: nothing applied yet, so the first setUnison applies
    alignas(64) IntLane waveform{};
    alignas(64) Lane phase{}, stereo{}, mix{}; // last applied
    // The ring and delay slots in use are those of position for every lane that rendered at
    // the last position; a lane that missed samples is rotated into step before it renders.
    uint32_t position = 0;
    alignas(64) uint32_t lanePosition[numLanes]{};
    const BlepTables* tables;

private:
    void resetCore(int lane, int k);
    void updateGains(int lane);
    void align(int lane);
    // Writes a copy back, slot for slot.
    void storeCore(int lane, int k, const OscillatorCore& core);

    OscillatorCore scratch; // events run here
    friend struct BankKernel;
};

class OscillatorBank
{
public:
    static constexpr int maxVoices = BankLanes::maxVoices;
    using Waveform = BankLanes::Waveform;
    static constexpr int off = BankLanes::off, saw = BankLanes::saw, pulse = BankLanes::pulse,
                         triangle = BankLanes::triangle, sine = BankLanes::sine;
    static constexpr auto detuneFactors = BankLanes::detuneFactors;

    explicit OscillatorBank(const BlepTables& tables) : lanes(tables)
    {
        setUnison(7, 0.0f);
        setStereoAndMix(0.0f, 0.0f);
    }

    void setUnison(int count, float phase) { lanes.setUnison(0, count, phase); }
    void setStereoAndMix(float stereo, float mix) { lanes.setStereoAndMix(0, stereo, mix); }
    void setWaveform(int waveform) { lanes.setWaveform(0, waveform); }
    void reset() { lanes.reset(0); }

    void render(float increment, float width, float detuneAmount, float& left, float& right)
    {
        renderAt(increment, width, detuneAmount, -1.0f, left, right);
    }
    // The same with a hard-sync event masterPhase / masterIncrement samples back.
    void renderSynced(float increment, float masterPhase, float masterIncrement, float width, float detuneAmount,
                      float& left, float& right)
    {
        float syncOffset = -1.0f;
        if (masterPhase >= 0.0f)
            syncOffset = masterIncrement > 0.0f ? masterPhase / masterIncrement : 0.0f;
        renderAt(increment, width, detuneAmount, syncOffset, left, right);
    }

    static float coreIncrement(int k, float increment, float detuneAmount)
    {
        return BankLanes::coreIncrement(k, increment, detuneAmount);
    }
    OscillatorCore core(int k) const { return lanes.core(0, k); }
    int voiceCount() const { return lanes.voiceCount[0]; }

private:
    void renderAt(float increment, float width, float detuneAmount, float syncOffset, float& left, float& right);

    BankLanes lanes;
};
