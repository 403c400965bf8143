/*
 * Builds a fresh processor at 44100 Hz with 512-sample blocks, loads the preset file and plays
 * silence until the loading glides settle. It then plays the take's notes, holds them and releases
 * them into the tail, gathering peak and RMS over both channels. toDb turns a gain into decibels.
 */
#include "SoundCheck.h"

#include "processor/QuibAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace soundcheck
{
namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kSettleSeconds = 0.5;
} // namespace

Levels play(const juce::File& preset, const Take& take)
{
    Levels levels;
    QuibAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(kSampleRate, kBlockSize);
    processor.prepareToPlay(kSampleRate, kBlockSize);
    levels.loaded = processor.loadPresetFile(preset.getFullPathName());
    // A preset that fails to load returns at once with zero levels and nothing rendered.
    if (!levels.loaded)
        return levels;

    // Loading glides the cutoffs, the link and the levels from where they were (from 0 in a new
    // processor) over about 0.1 s; a take started at once would measure that glide, not the
    // sound. Half a second of silence lets them settle.
    {
        juce::AudioBuffer<float> rest(2, kBlockSize);
        juce::MidiBuffer none;
        // Truncated to whole blocks: 0.5 * 44100 / 512 = 43.07, so 43 blocks, just under half a
        // second.
        for (int block = 0; block < static_cast<int>(kSettleSeconds * kSampleRate / kBlockSize); ++block)
        {
            rest.clear();
            processor.processBlock(rest, none);
        }
    }

    // Also truncated: the default 2 s hold gives 172 blocks and the 1 s tail gives 86.
    const int holdBlocks = static_cast<int>(take.holdSeconds * kSampleRate / kBlockSize);
    const int tailBlocks = static_cast<int>(take.tailSeconds * kSampleRate / kBlockSize);
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    double sumOfSquares = 0.0;
    long count = 0;
    for (int block = 0; block < holdBlocks + tailBlocks; ++block)
    {
        juce::MidiBuffer midi;
        for (const int note : take.notes)
        {
            // Every note starts at sample 0 of the first block and stops at sample 0 of block
            // holdBlocks, the first tail block, all on channel 1.
            if (block == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, take.velocity), 0);
            else if (block == holdBlocks)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        }
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlockSize; ++i)
            {
                const float sample = buffer.getSample(channel, i);
                // A non-finite sample marks the take and is left out, so one NaN cannot poison the
                // peak and RMS.
                if (!std::isfinite(sample))
                {
                    levels.finite = false;
                    continue;
                }
                levels.peak = std::max(levels.peak, static_cast<double>(std::abs(sample)));
                sumOfSquares += static_cast<double>(sample) * sample;
                ++count;
            }
    }
    // With no finite samples, count stays 0 and the RMS is 0 instead of a division by zero.
    levels.rms = count > 0 ? std::sqrt(sumOfSquares / static_cast<double>(count)) : 0.0;
    return levels;
}

double toDb(double gain)
{
    // The floor keeps silence from giving minus infinity: a gain of 0 gives -200 dB.
    return 20.0 * std::log10(std::max(gain, 1e-10));
}
} // namespace soundcheck
