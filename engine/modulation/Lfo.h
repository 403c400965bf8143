// The voice's low-frequency oscillator: six waveforms, a delay with a linear fade-in, a
// unipolar offset and an output slew. The step is written over a lane type, so the voices'
// LFOs advance side by side; Lfo is one LFO on its own.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/LaneMath.h"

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

    // The same for every lane. delay 0..1 holds the output for 2 * delay seconds and then
    // fades it in; slewAmount 0 switches the slew off.
    struct Settings
    {
        int waveform;
        float delay;
        bool unipolar;
        float slewAmount;
    };

    // The state of the LFOs in the lanes, loaded into registers.
    template <typename V> struct State
    {
        V phase, heldValue, fadeIn, slewValue, slewStep, slewFactor;
        lanes::I<V> delayCounter, slewJump, seed;
    };

    // Advances one sample. rate in Hz (negative counts as 0).
    float process(int waveform, float rate, float delay, bool unipolar, float slewAmount);

    // One sample of the LFOs in the lanes; returns their outputs. Only the active lanes need
    // to hold a usable state.
    template <typename V>
    static BRENOR_INLINE V step(State<V>& s, V rate, V sampleRate, V inverseSampleRate, V slewSampleRate,
                                const Settings& settings, lanes::I<V> active);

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

template <typename V>
BRENOR_INLINE V Lfo::step(State<V>& s, V rate, V sampleRate, V inverseSampleRate, V slewSampleRate,
                          const Settings& settings, lanes::I<V> active)
{
    using dsp::select;
    using dsp::splat;
    using I = lanes::I<V>;
    const float delay = settings.delay;

    // NaN counts as 0 and the rate is kept below one cycle per sample, so a runaway
    // modulation value can neither poison the phase nor spin the wrap loop forever.
    const V r = select<V>(rate > 0.0f, lanes::minOf<V>(rate, sampleRate), V{});

    const I full = (I{} - (delay == 0.0f ? 1 : 0)) | (s.fadeIn >= 1.0f);
    const I limit = __builtin_convertvector(sampleRate * delay * 2.0f, I);
    const I counting = ~full & (s.delayCounter < limit);
    const V faded = lanes::minOf<V>(splat<V>(1.0f), s.fadeIn + (1.01f - delay) * inverseSampleRate * 20.0f);
    s.fadeIn = select<V>(full, splat<V>(1.0f), select<V>(counting, V{}, faded));
    s.delayCounter -= counting; // counting lanes are -1

    s.phase += inverseSampleRate * r;
    const V p = s.phase;

    V w{};
    switch (settings.waveform)
    {
        case triangle:
            // 2p - 1 is formed in double precision; rounded once to single it equals the single
            // precision difference.
            w = 2.0f * lanes::absolute<V>(2.0f * p - 1.0f) - 1.0f;
            break;
        case sine:
            w = lanes::parabolicSin<V>(lanes::timesInDouble<V>(p, 3.141592653589793 * 2.0));
            break;
        case square:
            w = select<V>(p < 0.5f, splat<V>(1.0f), splat<V>(-1.0f));
            break;
        case saw:
            w = 2.0f * p - 1.0f;
            break;
        case sampleAndHold:
        {
            const I draws = p >= 1.0f;
            if (lanes::any<V>(draws))
            {
                s.seed = select<I>(draws, lanes::lcgNext<V>(s.seed), s.seed);
                s.heldValue = select<V>(draws, lanes::lcgValue<V>(s.seed), s.heldValue);
                // Every jump then takes the same fraction of a period, whatever its size.
                s.slewFactor = select<V>(draws, lanes::absolute<V>(s.slewValue - s.heldValue) * 0.25f, s.slewFactor);
            }
            w = s.heldValue;
            break;
        }
        case noise:
            s.seed = lanes::lcgNext<V>(s.seed);
            w = lanes::lcgValue<V>(s.seed);
            break;
        default:
            break;
    }

    for (I wraps = active & (s.phase >= 1.0f); lanes::any<V>(wraps); wraps = active & (s.phase >= 1.0f))
        s.phase = select<V>(wraps, s.phase - 1.0f, s.phase);

    const V out = w * s.fadeIn + (settings.unipolar ? 1.0f : 0.0f);

    if (!(settings.slewAmount > 0.0f))
        return out;
    const I jump = s.slewJump != 0;
    s.slewValue = select<V>(jump, out, s.slewValue);
    s.slewJump = I{};
    if (settings.waveform == triangle || settings.waveform == sine || settings.waveform == noise)
        return out;
    if (settings.waveform == square || settings.waveform == saw)
        s.slewFactor = select<V>(jump, s.slewFactor, splat<V>(1.0f));

    const float distance = 1.0f - settings.slewAmount;
    const V stepSize = (1.0f / slewSampleRate) * (r * (100.0f * distance * distance + 4.0f)) * s.slewFactor;
    s.slewStep = select<V>(jump, s.slewStep, stepSize);
    s.slewValue = select<V>(jump, out, lanes::moveToward<V>(s.slewValue, out, stepSize));
    return s.slewValue;
}
