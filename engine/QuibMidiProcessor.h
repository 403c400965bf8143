// Placeholder until the hand-over queue lands.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuibMidiProcessor
{
public:
    explicit QuibMidiProcessor(juce::AudioProcessorValueTreeState&) {}
    void beginBlock(const juce::MidiBuffer&) {}
};
