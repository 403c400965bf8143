// One side of the stereo delay: up to four seconds of buffer, a smoothed delay time, and a
// feedback path through a low-pass, a high-pass and a soft clipper. Plain DSP: allocation
// only in reserve().
#pragma once

#include <vector>

class DelayLine
{
public:
    // Samples of the full four-second buffer at a rate (176401 at 44100 Hz).
    static int lengthFor(float sampleRate);

    DelayLine();

    // Allocates room for the given rate (never shrinks). Not for the audio thread.
    void reserve(float maxSampleRate);

    // Restarts the line for a rate: zeroed buffer, the time smoother at 0, the tone filters
    // cleared with coefficients for a fully open low-pass and no high-pass cut. Allocates
    // nothing: above the reserved rate the buffer is shorter and long times are held in it.
    void prepare(float sampleRate);

    // Empties the buffer and restarts the write position; smoother and filters keep state.
    // Costs no more than a sample: a slot not written since the clear reads as silence, so
    // the four seconds of buffer are never zeroed in one go on the audio thread.
    void clear();
    // The clear above, and the feedback path's filters at rest: nothing of the old signal
    // comes back. The time's glide and the coefficients stay.
    void silence();

    // Delay as a fraction of four seconds (0.01..1).
    void setTime(float fraction) { time = fraction; }
    // 0..2; 1 keeps the echoes at one level.
    void setFeedbackGain(float gain) { feedbackGain = gain; }
    // "delayLowCut" value 0..1: 0 closes the feedback path's low-pass completely.
    void setLowCut(float x);
    // "delayHighCut" value 0..1: 0 leaves the path almost uncut.
    void setHighCut(float x);

    // Feeds one sample and returns the sample from the delay time before.
    float process(float x);

private:
    std::vector<float> buffer;
    int length = 1;
    int nominalLength = 1;
    int writePosition = 0;
    int written = 0; // samples written since the clear, up to length
    float sampleRate = 44100.0f;
    float rateFactor = 1.0f;
    // The time's glide (a one-pole of length 2000 at 44100 Hz). It runs in double precision:
    // in single precision it stalls short of its target by up to 6e-5 of it, which puts a
    // four-second echo 11 samples early.
    double smoothedTime = 0.0, glideA = 2000.0, glideB = 1.0 / 2001.0;
    float time = 1.0f;
    float feedbackGain = 0.5f;

    // Low-pass: coefficient g, state d and the smoothing state e that follows it.
    float lowPassCoefficient = 0.0f;
    float lowPassState = 0.0f;
    float smoothingState = 0.0f;

    // High-pass.
    float highPassCoefficient = 1.0f;
    float highPassInput = 0.0f;
    float highPassOutput = 0.0f;
};
