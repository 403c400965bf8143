// The host's transport as the processor's play head. The wrapper renders a block in pieces
// (cut at parameter and expression events); each piece sees the transport advanced to its
// first sample, as if the host had sent a block starting there. Audio thread only.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ClapPlayHead : public juce::AudioPlayHead
{
public:
    void setSampleRate(double rate) { sampleRate = rate; }

    // The transport at the block's first sample (null: a free-running host, no position).
    void beginBlock(const clap::TransportEvent* transport);
    // A transport event inside the block, taking effect at the given sample.
    void changeTransport(const clap::TransportEvent& transport, uint32_t sample);
    // The sample of the block the next piece starts at.
    void setOffset(uint32_t sample) { offset = sample; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap::TransportEvent current{};
    bool hasTransport = false;
    uint32_t transportSample = 0; // where `current` applies
    uint32_t offset = 0;
    double sampleRate = 44100.0;
};
