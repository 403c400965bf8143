// The stereo feedback delay of the output effects: one line per channel, times free or in
// note values of the host tempo, each side optionally at half time ("2x"). A listener of
// the nine delay parameters: the listener thread only stores plain values, and the audio
// thread turns them into line times and filter coefficients and clears the lines.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/effects/DelayLine.h"

#include <atomic>
#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>

class DelayEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit DelayEngine(juce::AudioProcessorValueTreeState& state);
    ~DelayEngine() override;

    void parameterChanged(const juce::String& id, float plainValue) override;
    // Applies the current values of the nine parameters again (not on the audio thread).
    void refreshParameters();

    // Grows the lines for a rate up to maxSampleRate. Not concurrent with process().
    void reserve(float maxSampleRate);
    // Audio thread: rebuilds both lines for a rate (0 or not a number counts as 44100).
    void prepare(float sampleRate);
    // Audio thread: the host tempo. Synced times follow it while it lies between 1 and
    // 1000 BPM; outside that range the last such tempo stays in use.
    void setBpm(float bpm);
    // Audio thread: one stereo sample in place.
    void process(float& left, float& right);
    // Audio thread: both lines silent at once, with their filters (a host's reset).
    void silence();
    // Whether process would leave a sample and the state as they are (off, or no wet share).
    bool isAtRest() const { return !on.load() || !(wet.load() > 0.0f); }

private:
    void applyControls();

    juce::AudioProcessorValueTreeState& state;

    dsp::Relaxed<bool> on{false};
    dsp::Relaxed<float> wet{0.0f};
    dsp::Relaxed<float> time{0.5f};
    dsp::Relaxed<bool> synced{false}, twiceLeft{false}, twiceRight{false};
    dsp::Relaxed<float> lowCut{1.0f}, highCut{0.0f}, feedback{0.5f};
    // Counts "delayOn" changes; each asks for a clear before the next processed sample.
    std::atomic<uint32_t> onChanges{0};

    // Audio thread only.
    DelayLine leftLine, rightLine;
    float bpm = 120.0f;
    float timingBpm = 120.0f;
    float sampleRate = 44100.0f;
    float reservedRate = 0.0f;
    uint32_t clearedOnChanges = ~0u; // differs at first: the lines start cleared
    bool controlsValid = false;
    float appliedTime = 0.0f, appliedBpm = 0.0f, appliedLowCut = 0.0f, appliedHighCut = 0.0f, appliedFeedback = 0.0f;
    bool appliedSynced = false, appliedTwiceLeft = false, appliedTwiceRight = false;

    JUCE_DECLARE_NON_COPYABLE(DelayEngine)
};
