// The second stage of the output effects: two stereo chorus units in series (unit II takes
// unit I's output), each a pair of modulated short delay lines sweeping in opposite
// directions, with its own fade. A listener of "chorusOne", "chorusTwo", "chorusDryWet":
// the listener thread only stores plain values, which the audio thread applies.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/effects/ChorusCore.h"
#include "engine/effects/StageFade.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

class ChorusEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ChorusEngine(juce::AudioProcessorValueTreeState& state);
    ~ChorusEngine() override;

    void parameterChanged(const juce::String& id, float plainValue) override;
    // Applies the current values of the three parameters again (not on the audio thread).
    void refreshParameters();

    // Grows the lines for a rate up to maxSampleRate. Not concurrent with process().
    void reserve(float maxSampleRate);
    // Audio thread: restarts the lines for a rate (0 or not a number counts as 44100); the
    // fades, high-pass states and smoother target are kept.
    void prepare(float sampleRate);
    // Audio thread: one stereo sample in place.
    void process(float& left, float& right);
    // Audio thread: every line and high-pass at rest at once (a host's reset).
    void silence();
    // Whether process would leave a sample and the state as they are (both units off and
    // faded out).
    bool isAtRest() const { return !unitOn[0].load() && !unitOn[1].load() && !fades[0].active && !fades[1].active; }

private:
    void runUnit(size_t unit, float w, float& left, float& right);

    juce::AudioProcessorValueTreeState& state;

    dsp::Relaxed<bool> unitOn[2]{false, false};
    dsp::Relaxed<float> dryWet{0.0f};

    // Audio thread only. Lines and high-passes: unit I left, unit I right, unit II left,
    // unit II right.
    std::array<ChorusLine, 4> lines;
    std::array<ChorusHighPass, 4> highPasses;
    StageFade fades[2];
    dsp::OnePoleSmoother dryWetSmoother{2000.0f};
    float highPassCoefficient = 0.01f;
    float sampleRate = 44100.0f;
    float reservedRate = 0.0f;

    JUCE_DECLARE_NON_COPYABLE(ChorusEngine)
};
