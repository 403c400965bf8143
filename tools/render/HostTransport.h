// The transport the render host reports to the plug-in: playing from the start at a fixed
// tempo in 4/4, advanced block by block.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace render
{

class HostTransport : public juce::AudioPlayHead
{
public:
    HostTransport(double sampleRateToUse, double tempoToUse) : sampleRate(sampleRateToUse), tempo(tempoToUse) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(tempo);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setTimeInSamples(samplePosition);
        info.setTimeInSeconds(static_cast<double>(samplePosition) / sampleRate);
        const double quarterNotes = static_cast<double>(samplePosition) / sampleRate * tempo / 60.0;
        info.setPpqPosition(quarterNotes);
        info.setPpqPositionOfLastBarStart(std::floor(quarterNotes / 4.0) * 4.0);
        info.setIsPlaying(true);
        return info;
    }

    void advance(int samples) { samplePosition += samples; }

private:
    double sampleRate, tempo;
    juce::int64 samplePosition = 0;
};

} // namespace render
