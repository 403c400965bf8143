// The reverb's signal path: a mono send through a pre-delay of up to one second and two
// damping filters into four modulated feedback combs per channel, each channel's comb sum
// then through four allpasses. Combs and allpasses differ slightly in length between the
// channels, which gives the stereo image. Plain DSP: allocation only in reserve().
#pragma once

#include "engine/DspHelpers.h"

#include <array>
#include <cstdint>
#include <vector>

class ReverbCore
{
public:
    // Smallest number >= max(n, 1) without a divisor between 2 and its square root.
    static int nextPrime(int n);

    // Line lengths for a rate (at 44100 Hz: pre-delay 44101, combs 1973..2503).
    struct Lengths
    {
        int preDelay = 0;
        std::array<std::array<int, 4>, 2> combs{};     // [channel][comb]
        std::array<std::array<int, 5>, 2> allpasses{}; // [channel][allpass]; 0 is not chained
    };
    static Lengths lengthsFor(float sampleRate);

    ReverbCore();

    // Allocates room for the given rate (never shrinks). Not for the audio thread.
    void reserve(float maxSampleRate);

    // Rebuilds the core for a rate: every buffer zeroed, filters, modulators and smoother
    // restarted, fresh modulator seeds. Allocates nothing: above the reserved rate the lines
    // keep the lengths of the reserved rate.
    void prepare(float sampleRate);

    // Zeroes the combs and allpasses; indices, filters, modulators and smoother keep state.
    void clear();
    // Zeroes the pre-delay line, so a reverb switched on again starts from silence.
    void clearPreDelay();
    // Every line and both damping filters at rest; modulators and the size glide stay.
    void silence();

    // Replaces both values by the reverb's wet output.
    void process(float& left, float& right);

    // Set by the owner before each processed sample.
    float preDelay = 0.0f; // 0..1, squared "reverbDelay"
    float lowPass = 1.0f;  // damping low-pass, 0.1..1
    float highPass = 0.0f; // damping high-pass, 0..1
    float size = 0.5f;     // 0..1

private:
    struct Ring
    {
        std::vector<float> buffer;
        int length = 1;
        int index = 0;

        void reserve(int n);
        void restart(int n);
        void zero();
    };

    struct Modulator
    {
        uint32_t seed = 1;
        float phase = 0.0f, step = 0.0f, smoothed = 0.0f, a = 0.0f, b = 1.0f, depth = 1e-6f;

        // One step of the random-duration sweep between 0 and 1; returns the comb's offset.
        float next();
    };

    // Two identical one-pole stages whose coefficients follow a 0..1 parameter.
    struct Damping
    {
        float rateFactor = 1.0f;
        float cachedParameter = -1.0f;
        float c1 = 0.0f, c2 = 0.0f;
        float previousInput = 0.0f, stage1 = 0.0f, previousStage1 = 0.0f, stage2 = 0.0f;

        void restart(float sampleRate);
        float process(float x, float parameter);
    };

    Ring preDelayLine;
    std::array<std::array<Ring, 4>, 2> combs;
    std::array<std::array<Modulator, 4>, 2> modulators;
    std::array<std::array<Ring, 5>, 2> allpasses;
    Damping lowPassFilter, highPassFilter;
    dsp::OnePoleSmoother sizeSmoother{2000.0f};
    // Modulator seeds come from a generator of the core's own with a fixed start, so two
    // instances sound alike and nothing shares the process's random state.
    dsp::Lcg seedSource;
    float reservedRate = 0.0f;
};
