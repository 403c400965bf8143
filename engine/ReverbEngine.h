// Placeholder until the effect lands: passes the signal through.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ReverbEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Takes the parameter state but keeps no reference to it.
    explicit ReverbEngine(juce::AudioProcessorValueTreeState& state);
    ~ReverbEngine() override;
    void parameterChanged(const juce::String& id, float plainValue) override;
    void refreshParameters();
    void prepare(float sampleRate);
    // Works in place on one stereo sample; the definitions leave both values untouched.
    void process(float& left, float& right);
    void reserve(float sampleRate);
};
