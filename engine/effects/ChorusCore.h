// The chorus's building blocks: a short delay line swept by a triangle LFO between 0.7 and
// 4.9 ms, read with allpass interpolation and softened by a one-pole low-pass, and the
// high-pass that follows each line. Plain DSP: allocation only in reserve().
#pragma once

#include <vector>

class ChorusLine
{
public:
    // Buffer length for a rate: two times the samples of 7 ms (616 at 44100 Hz).
    static int lengthFor(float sampleRate);

    // Allocates room for the given rate (never shrinks). Not for the audio thread.
    void reserve(float maxSampleRate);

    // Restarts the line for a rate: zeroed buffer, the LFO at lfoStart (-1 or +1) with a step
    // of lfoStepTimesRate / rate per sample (2 gives a 2 s triangle, 3.32 about 1.205 s).
    // Allocates nothing: a rate above the reserved one shortens the buffer and the longest
    // delays are held inside it.
    void prepare(float sampleRate, float lfoStart, float lfoStepTimesRate);

    float process(float x);

    // Zeroes the buffer and the filter states; the LFO runs on.
    void silence();

    // Current delay in samples (for inspection).
    float currentDelay() const { return delay; }

private:
    std::vector<float> buffer;
    int length = 0;
    int writePosition = 0;
    float sampleRate = 44100.0f;
    float delayMs = 7.0f;
    float delay = 0.0f;
    float maxDelay = 0.0f;
    float lowPassState = 0.0f;
    float allpassState = 0.0f;
    float lfoValue = 1.0f;
    float lfoStep = 0.0f;
    float lfoDirection = 1.0f;
};

// One-pole high-pass behind each chorus line; the small offset on the stored input keeps
// the recursion away from denormals.
struct ChorusHighPass
{
    float previousInput = 0.0f;
    float output = 0.0f;
    float offset = 1e-7f;

    float process(float x, float coefficient)
    {
        output = (0.999f - 0.4f * coefficient) * output + (x - previousInput);
        previousInput = x + offset;
        return output;
    }
};
