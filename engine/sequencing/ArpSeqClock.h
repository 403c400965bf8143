// The step clock of the arpeggiator and the sequencer: a phase that runs through one step
// at a time, free at a rate in Hz, at a note value of the tempo, or locked to the host's
// song position, with the shuffle delay of every second step.
#pragma once

#include "engine/DspHelpers.h"

#include <juce_core/juce_core.h>

class ArpSeqClock
{
public:
    // Audio thread, once per sample: moves the clock on and returns whether a step falls
    // on this sample. `delay` is how far, in steps, the step waits after its boundary.
    bool tick(double delay);

    // Audio thread, at a key press that starts the pattern.
    void restart();

    // Audio thread, at the start of a block while the clock follows the host: takes over
    // the tempo and, while the transport plays, locks the phase to the song position.
    void followHost(float tempo, int numerator, int denominator, double ppqPosition, bool playing);

    // Audio thread: the increment for a synced rate at this tempo, and for a rate in Hz.
    void setSyncedRate(float factor, float tempo);
    void setFreeRate(float hz);

    // The free-running rate as text with two decimals; any thread but the audio thread.
    juce::String rateText() const { return juce::String(freeRate.load(), 2); }

    // Position inside the current step, 0 to 1, for the sample about to be rendered.
    // Kept in double precision so steps land on their exact sample however long it runs.
    double phase = 1.0;
    double increment = 13.0 / 44100.0;
    float sampleRate = 44100.0f;
    float syncFactor = 1.0f;
    dsp::Relaxed<float> tempoSyncSpecial{1.0f};
    float bpm = 120.0f;
    static constexpr float stepsPerBeat = 4.0f;
    bool hostStepFlag = false;
    dsp::Relaxed<bool> hostSync{false};
    bool skipNextWrap = false;
    dsp::Relaxed<float> freeRate{13.0f};
    bool shufflePending = false;
    double shuffleWait = 0.0;

private:
    double syncedIncrement(float tempo) const;
};
