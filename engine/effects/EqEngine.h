// The first stage of the output effects: one peaking filter on both channels, faded in and
// out over 1000 samples when switched. A listener of "eqOn", "eqAmount", "eqFreq", "eqQ":
// the listener thread only stores plain values, which the audio thread applies.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/effects/EqCore.h"
#include "engine/effects/StageFade.h"

#include <juce_audio_processors/juce_audio_processors.h>

class EqEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit EqEngine(juce::AudioProcessorValueTreeState& state);
    ~EqEngine() override;

    void parameterChanged(const juce::String& id, float plainValue) override;
    // Applies the current values of the four parameters again (not on the audio thread).
    void refreshParameters();

    // Audio thread: takes a new sample rate (0 or not a number counts as 44100).
    void prepare(float sampleRate);
    // Audio thread: one stereo sample in place.
    void process(float& left, float& right);
    // Audio thread: the filter's history cleared at once (a host's reset).
    void silence() { filter.clearHistory(); }
    // Whether process would leave a sample and the state as they are (off and faded out).
    bool isAtRest() const { return !on.load() && !fade.active; }

private:
    juce::AudioProcessorValueTreeState& state;

    dsp::Relaxed<bool> on{false};
    dsp::Relaxed<float> gain{0.5f};          // 0..1, 0.5 flat
    dsp::Relaxed<float> frequency{10000.0f}; // Hz
    dsp::Relaxed<float> bandwidth{1.0f};     // octaves

    // Audio thread only.
    EqFilter filter;
    StageFade fade;

    JUCE_DECLARE_NON_COPYABLE(EqEngine)
};
