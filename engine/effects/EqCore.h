// The EQ's peaking biquad (the Audio EQ Cookbook's peaking filter with the bandwidth in
// octaves), with the fast sine, cosine, 2^x and 1/sqrt approximations of the engine.
// Plain DSP: the audio thread owns it.
#pragma once

#include <cmath>

class EqFilter
{
public:
    static constexpr int maxGainDb = 24;

    // Takes a new rate; the next setCoefficients call recomputes.
    void setSampleRate(float rate);
    float getSampleRate() const { return sampleRate; }

    // gain 0..1 (-24..+24 dB, 0.5 is flat), bandwidth 0.1..2 octaves, frequency 40..15000 Hz
    // and below the Nyquist limit. Returns at once when the inputs are those of the last call.
    void setCoefficients(float frequency, float bandwidth, float gain);

    // Forgets the signal so far; the coefficients stay.
    void clearHistory() { left = right = {}; }

    float processLeft(float x) { return run(left, x); }
    float processRight(float x) { return run(right, x); }

private:
    struct History
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    float run(History& h, float x)
    {
        float y = b0 * x + b1 * h.x1 + b2 * h.x2 - a1 * h.y1 - a2 * h.y2;
        // Adding and removing 0.1 flushes values too small to matter (the compiler must not
        // fold this: the build never uses -ffast-math).
        y = (y + 0.1f) - 0.1f;
        if (!std::isfinite(y))
        {
            // Coefficients jumping at audio rate can drive the recursion out of range; start
            // again from silence rather than stay stuck on a value that is no number.
            h = {};
            return 0.0f;
        }
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    float sampleRate = 44100.0f;
    float a1 = 0.0f, a2 = 0.0f, b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    History left, right;
    bool valid = false;
    float lastFrequency = 0.0f, lastBandwidth = 0.0f, lastGain = 0.0f;
};
