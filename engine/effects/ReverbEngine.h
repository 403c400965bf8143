// The stereo reverb of the output effects. A listener of "reverbOn", "reverbDryWet",
// "reverbSize", "reverbDelay", "reverbLow", "reverbHigh": the listener thread only stores
// plain values, and the audio thread hands them to the core and clears it.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/effects/ReverbCore.h"

#include <atomic>
#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>

class ReverbEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ReverbEngine(juce::AudioProcessorValueTreeState& state);
    ~ReverbEngine() override;

    void parameterChanged(const juce::String& id, float plainValue) override;
    // Applies the current values of the six parameters again (not on the audio thread).
    void refreshParameters();

    // Grows the core for a rate up to maxSampleRate. Not concurrent with process().
    void reserve(float maxSampleRate);
    // Audio thread: rebuilds the core for a rate (0 or not a number counts as 44100).
    void prepare(float sampleRate);
    // Audio thread: one stereo sample in place.
    void process(float& left, float& right);
    // Audio thread: the reverb silent at once (a host's reset).
    void silence() { core.silence(); }
    // Whether process would leave a sample and the state as they are (off, or no wet share).
    bool isAtRest() const { return !on.load() || !(wet.load() > 0.0f); }

private:
    juce::AudioProcessorValueTreeState& state;

    dsp::Relaxed<bool> on{false};
    dsp::Relaxed<float> wet{0.0f};
    dsp::Relaxed<float> size{0.5f};
    dsp::Relaxed<float> preDelay{0.0f}, lowPass{1.0f}, highPass{0.0f};
    // Counts "reverbOn" changes; each asks for a clear before the next processed sample.
    std::atomic<uint32_t> onChanges{0};

    // Audio thread only.
    ReverbCore core;
    float sampleRate = 44100.0f;
    float reservedRate = 0.0f;
    uint32_t clearedOnChanges = ~0u; // differs at first: the core starts cleared

    JUCE_DECLARE_NON_COPYABLE(ReverbEngine)
};
