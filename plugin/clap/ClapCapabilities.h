// What a processor offers the CLAP wrapper beyond juce::AudioProcessor. The processor
// implements it in every build; only the CLAP wrapper calls it. Each operation has a default,
// so a processor overrides only what it needs.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <cstdint>

class ClapCapabilities
{
public:
    virtual ~ClapCapabilities() = default;

    // Audio thread. Whether the processor takes events of this space and type itself. The
    // wrapper hands those to handleDirectEvent and handles every other event (notes, MIDI,
    // parameters).
    virtual bool supportsDirectEvent(uint16_t spaceId, uint16_t type)
    {
        (void)spaceId;
        (void)type;
        return false;
    }

    // Audio thread. An event claimed by supportsDirectEvent, delivered at its sample: the
    // samples before sampleOffset are already rendered, the ones from it on are not.
    virtual void handleDirectEvent(const clap::EventHeader* event, int sampleOffset)
    {
        (void)event;
        (void)sampleOffset;
    }

    // Audio thread. Whether any voice still sounds this key (held or releasing). The wrapper
    // asks after each block so it can tell the host when a released note's voice has ended.
    // Without voices to ask, a released note counts as ended.
    virtual bool isKeySounding(int key) const
    {
        (void)key;
        return false;
    }

    // Audio thread, between the samples of a block. A host's choke of a key (-1: every key),
    // after the wrapper has released the host's notes of it: the key's voices stop within a
    // few milliseconds, whatever still holds them. False when not offered; the notes then
    // only end as released notes do.
    virtual bool chokeKey(int key)
    {
        (void)key;
        return false;
    }

    // Audio thread, between the samples of a block. A host's value for the parameter at this
    // index, applied without a lock and without calling the parameter's listeners; the
    // wrapper tells them later on the main thread. False when not offered; the wrapper then
    // sets the parameter through JUCE, listeners and all.
    virtual bool setParameterOnAudioThread(int parameterIndex, float normalisedValue)
    {
        (void)parameterIndex;
        (void)normalisedValue;
        return false;
    }

    // Main thread. The host's saved state, and whether the processor applied it; a state it
    // refuses leaves everything as it was. notOffered: the wrapper hands the state to
    // setStateInformation and takes it as applied.
    enum class StateLoad
    {
        notOffered,
        applied,
        refused
    };
    virtual StateLoad loadState(const void* data, int sizeInBytes)
    {
        (void)data;
        (void)sizeInBytes;
        return StateLoad::notOffered;
    }

    // Any thread. Value texts that depend on more than the parameter's own value: whether
    // the parameter at this index changes how other parameters' values read (a sync switch),
    // and a number that changes whenever the texts change meaning for another reason.
    virtual bool switchesValueTexts(int parameterIndex) const
    {
        (void)parameterIndex;
        return false;
    }
    virtual uint32_t valueTextContext() const { return 0; }
};
