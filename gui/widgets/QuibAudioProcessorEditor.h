// The editor window. Until the widget kit exists it is a plain panel at the design size.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuibAudioProcessor;

class QuibAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuibAudioProcessorEditor(QuibAudioProcessor& processor);
    void paint(juce::Graphics& g) override;
};
