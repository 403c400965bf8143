// The per-sample state of all twelve voices side by side, one voice per lane (structure of
// arrays), so that the voices' envelopes, LFOs, smoothers, pitch, mixer and amplifier run as
// the lanes of four (SSE2) or eight (AVX2) voices at once. A Voice reaches its own lane
// through the views below; the VoiceManager runs the passes.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/VoiceCount.h"
#include "engine/filters/FilterLanes.h"
#include "engine/modulation/Adsr.h"
#include "engine/modulation/Lfo.h"

#include <array>
#include <cstdint>

class ModMatrix;
class ParamListener;

// What the voices read of the listener's settings in one sample: read once for all of them
// (a setting a listener changes reaches every voice from the next sample on, as before).
struct VoiceFrame
{
    explicit VoiceFrame(const ParamListener& listener);

    int osc1Voices, osc2Voices, osc1Waveform, osc2Waveform, subWaveform;
    float osc1Phase, osc2Phase, osc1Stereo, osc1Mix, osc2Stereo, osc2Mix;
    bool osc1HardSync, osc2HardSync;
    float freeEnvelopeSmooth;
    std::array<Adsr::Settings, 3> envelopes;
    std::array<Lfo::Settings, 2> lfos;
    int portamentoMode;
    float fineTune, subOscFineTune, osc1FineTune, osc2FineTune;
    float breath, modulationWheel, pitchWheel, pressure, p1, p2, p3, p4;
    float subOscInv, osc1Inv, osc2Inv;
    FilterSettings filter; // modes, key follows, switches, routing, balance and drive
};

struct VoiceLanes
{
    static constexpr int numLanes = kNumVoiceLanes;
    using Lane = float[numLanes];
    using IntLane = int32_t[numLanes];

    struct Envelope
    {
        alignas(64) IntLane stage;
        alignas(64) Lane value;
    };
    struct Smoother
    {
        alignas(64) Lane factor, a, b, rate, state;
    };
    struct LfoLane
    {
        alignas(64) Lane phase, heldValue, fadeIn, slewValue, slewStep, slewFactor, slewSampleRate, sampleRate,
            inverseSampleRate;
        alignas(64) IntLane delayCounter, slewJump, seed;
    };
    struct Glide
    {
        alignas(64) Lane value, step, factor, intensity, rateRatio, sampleRate;
    };

    // ---- the passes over the voices whose bit (1 << lane) is set ----
    // Envelopes, free-envelope smoothing, LFOs, pulse widths, pitch with glide and FM, the
    // oscillators' increments and the expression smoothers.
    void runModulation(uint32_t laneBits, const VoiceFrame& frame, const ModMatrix& matrix);
    // The modulation sources of every voice, into the matrix's source lanes.
    void writeSources(uint32_t laneBits, const VoiceFrame& frame, ModMatrix& matrix);
    // Ring modulation and the mixer from the banks' outputs, the filter inputs, and the
    // amplifier's level and pan.
    void runMixer(uint32_t laneBits, const VoiceFrame& frame, const ModMatrix& matrix, FilterLanes& filters);

    enum SmootherIndex
    {
        freeEnvelopeSmoother,
        noiseColourFilter,
        pitchOffsetSmoother,
        pressureSmoother,
        timbreSmoother,
        numSmoothers
    };
    enum EnvelopeIndex
    {
        ampEnvelope,
        adsr1,
        adsr2,
        numEnvelopes
    };

    // ---- state ----
    std::array<Envelope, numEnvelopes> envelopes{};
    alignas(64) Lane minimumRate{};
    std::array<Smoother, numSmoothers> smoothers{};
    std::array<LfoLane, 2> lfos{};
    Glide glide{};
    alignas(64) Lane sampleRate{}, inverseSampleRate{};
    alignas(64) Lane notePitch{}, velocity{}, velocityGain{}, alternate{}, randomValue{};
    alignas(64) Lane fmPhase{};
    alignas(64) float increments[3][numLanes]{};  // sub, osc 1, osc 2
    alignas(64) float pulseWidths[3][numLanes]{}; // sub, osc 1, osc 2
    alignas(64) Lane noiseColourFactor{}, lastNoiseColour{};

    // ---- one sample: written by the voices' first pass, read by the vector passes ----
    alignas(64) Lane noise{};
    alignas(64) Lane freeEnvelopeTarget{}, pitchOffsetTarget{}, pressureTarget{}, timbreTarget{};
    alignas(64) Lane subSample{};
    alignas(64) float syncOffset[2][numLanes]{}; // bank 1, bank 2: samples back, negative for none
    alignas(64) float detune[2][numLanes]{};     // bank 1, bank 2: the detune targets' values

    // ---- one sample: written by the vector passes ----
    alignas(64) float envelopeOut[numEnvelopes][numLanes]{};
    alignas(64) Lane freeEnvelopeOut{}, pitchSum{}, pressureOut{}, timbreOut{};
    alignas(64) float lfoOut[2][numLanes]{};
    alignas(64) float bankOut[2][2][numLanes]{}; // [bank][side]
    alignas(64) Lane amplifierLevel{}, masterPan{};

    // ---- views of one lane, for the voice's note handling ----
    struct EnvelopeView
    {
        int32_t& stage;
        float& value;
    };
    struct SmootherView
    {
        float &factor, &a, &b, &rate, &state;

        void setSampleRate(float newSampleRate)
        {
            apply([&](dsp::OnePoleSmoother& s) { s.setSampleRate(newSampleRate); });
        }
        void setFactor(float newFactor)
        {
            apply([&](dsp::OnePoleSmoother& s) { s.setFactor(newFactor); });
        }
        template <typename Change> void apply(Change&& change)
        {
            dsp::OnePoleSmoother s;
            s.factor = factor;
            s.a = a;
            s.b = b;
            s.rate = rate;
            s.state = state;
            change(s);
            factor = s.factor;
            a = s.a;
            b = s.b;
            rate = s.rate;
            state = s.state;
        }
    };
    struct GlideView
    {
        float &value, &step, &factor, &intensity, &rateRatio, &sampleRate;

        void updateStep()
        {
            dsp::Glide g{rateRatio, value, intensity, step, factor, sampleRate};
            g.updateStep();
            step = g.step;
        }
    };
    struct LfoView
    {
        float &phase, &heldValue, &fadeIn, &slewValue, &slewStep, &slewFactor, &slewSampleRate, &sampleRate,
            &inverseSampleRate;
        int32_t &delayCounter, &slewJump, &seed;

        // Note start with the trigger on: restart at the phase parameter, redo the delay and
        // draw a new held value.
        void retrigger(float startPhase)
        {
            phase = startPhase;
            delayCounter = 0;
            fadeIn = 0.0f;
            dsp::Lcg lcg{static_cast<uint32_t>(seed)};
            heldValue = lcg.next();
            seed = static_cast<int32_t>(lcg.state);
        }
        void setSampleRate(float rate)
        {
            sampleRate = rate;
            inverseSampleRate = 1.0f / rate;
            slewSampleRate = rate;
        }
    };

    EnvelopeView envelope(int e, int lane)
    {
        auto& s = envelopes[static_cast<size_t>(e)];
        return {s.stage[lane], s.value[lane]};
    }
    SmootherView smoother(int i, int lane)
    {
        auto& s = smoothers[static_cast<size_t>(i)];
        return {s.factor[lane], s.a[lane], s.b[lane], s.rate[lane], s.state[lane]};
    }
    GlideView glideOf(int lane)
    {
        return {glide.value[lane],     glide.step[lane],      glide.factor[lane],
                glide.intensity[lane], glide.rateRatio[lane], glide.sampleRate[lane]};
    }
    LfoView lfo(int i, int lane)
    {
        auto& l = lfos[static_cast<size_t>(i)];
        return {l.phase[lane],          l.heldValue[lane],  l.fadeIn[lane],
                l.slewValue[lane],      l.slewStep[lane],   l.slewFactor[lane],
                l.slewSampleRate[lane], l.sampleRate[lane], l.inverseSampleRate[lane],
                l.delayCounter[lane],   l.slewJump[lane],   l.seed[lane]};
    }
};
