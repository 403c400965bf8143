// What a processor offers the CLAP wrapper beyond juce::AudioProcessor. The processor
// implements it in every build; only the CLAP wrapper calls it, on the audio thread while it
// processes a block. Each operation has a default, so a processor overrides only what it needs.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <cstdint>

class ClapCapabilities
{
public:
    virtual ~ClapCapabilities() = default;

    // Whether the processor takes events of this space and type itself. The wrapper hands
    // those to handleDirectEvent and handles every other event (notes, MIDI, parameters).
    virtual bool supportsDirectEvent(uint16_t spaceId, uint16_t type)
    {
        (void)spaceId;
        (void)type;
        return false;
    }

    // An event claimed by supportsDirectEvent, delivered at its sample: the samples before
    // sampleOffset are already rendered, the ones from it on are not.
    virtual void handleDirectEvent(const clap::EventHeader* event, int sampleOffset)
    {
        (void)event;
        (void)sampleOffset;
    }

    // Whether any voice still sounds this key (held or releasing). The wrapper asks after each
    // block so it can tell the host when a released note's voice has ended. Without voices to
    // ask, a released note counts as ended.
    virtual bool isKeySounding(int key) const
    {
        (void)key;
        return false;
    }
};
