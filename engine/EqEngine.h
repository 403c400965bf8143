// Placeholder until the effect lands: passes the signal through.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class EqEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit EqEngine(juce::AudioProcessorValueTreeState& state);
    ~EqEngine() override;
    void parameterChanged(const juce::String& id, float plainValue) override;
    void refreshParameters();
    void prepare(float sampleRate);
    void process(float& left, float& right);
};
