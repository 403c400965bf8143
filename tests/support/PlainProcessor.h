// A whole processor at the parameter defaults with a plain sound (oscillator 1's saw, no
// sub), played through processBlock, for tests that measure the pitch a note comes out at.
#pragma once

#include "Measure.h"
#include "PresetFolders.h"
#include "processor/QuibAudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

class PlainProcessor
{
public:
    explicit PlainProcessor(double rate = 44100.0) : sampleRate(rate)
    {
        processor.setRateAndBufferSizeDetails(rate, blockSize);
        processor.prepareToPlay(rate, blockSize);
        set("subOscVolume", 0.0f);
    }

    void set(const char* id, float normalised)
    {
        processor.params->getParameter(id)->setValueNotifyingHost(normalised);
    }

    // Renders the left channel for the given time; midi goes into the first block.
    measure::Signal render(double seconds, juce::MidiBuffer midi = {})
    {
        measure::Signal left;
        const auto total = static_cast<size_t>(seconds * sampleRate);
        juce::AudioBuffer<float> audio(2, blockSize);
        while (left.size() < total)
        {
            audio.clear();
            processor.processBlock(audio, midi);
            midi.clear();
            for (int i = 0; i < blockSize; ++i)
                left.push_back(audio.getSample(0, i));
        }
        return left;
    }

    // A scripted render: at its time, a cue sends a MIDI message (at its sample in the block)
    // or, when it names a parameter, sets that parameter's normalised value before the block
    // that holds its time, as a host or the editor would between blocks.
    struct Cue
    {
        double seconds;
        juce::MidiMessage message;
        const char* parameter = nullptr;
        float value = 0.0f;
    };

    measure::Signal play(double seconds, const std::vector<Cue>& cues)
    {
        measure::Signal left;
        const auto total = static_cast<size_t>(seconds * sampleRate);
        juce::AudioBuffer<float> audio(2, blockSize);
        while (left.size() < total)
        {
            const auto start = static_cast<long long>(left.size());
            juce::MidiBuffer midi;
            for (const auto& cue : cues)
            {
                const long long offset = std::llround(cue.seconds * sampleRate) - start;
                if (offset < 0 || offset >= blockSize)
                    continue;
                if (cue.parameter != nullptr)
                    set(cue.parameter, cue.value);
                else
                    midi.addEvent(cue.message, static_cast<int>(offset));
            }
            audio.clear();
            processor.processBlock(audio, midi);
            for (int i = 0; i < blockSize; ++i)
                left.push_back(audio.getSample(0, i));
        }
        return left;
    }

    // Frequency of the strongest partial (the saw's fundamental) after the onset.
    double playedFrequency(double seconds, juce::MidiBuffer midi = {})
    {
        const auto y = render(seconds, std::move(midi));
        return measure::peakFrequency(measure::slice(y, static_cast<size_t>(0.1 * sampleRate)), sampleRate, 1 << 15);
    }

    static juce::MidiBuffer noteOn(int channel, int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(channel, note, 0.8f), 0);
        return midi;
    }

    static constexpr int blockSize = 256;
    double sampleRate;
    bool folderReady = (presetfolders::useFolderWithoutDefaultPreset(), true);
    QuibAudioProcessor processor;
};
