// The groups of parameters the user can protect from being overwritten by a preset, and
// the IDs a preset never carries.
#pragma once

#include "engine/ParameterId.h"

#include <juce_core/juce_core.h>

// The groups a lock keeps: the effects, the arpeggiator and sequencer, the free envelope
// and the tuning.
enum class PresetLock
{
    effects,
    arpSeq,
    freeEnvelope,
    tuning
};

struct PresetLockFlags
{
    bool fxLock = false;
    bool arpSeqLock = false;
    bool freeEnvelopeLock = false;
    bool tuningLock = false;
};

// Whether the flag of a group is on.
bool isLocked(PresetLock lock, const PresetLockFlags& flags);

// True when the parameter belongs to the group of a flag that is on (IDs of text compare
// exactly; a text that names no parameter is never locked).
bool isParameterLocked(ParamId id, const PresetLockFlags& flags);
bool isParameterLocked(const juce::String& parameterId, const PresetLockFlags& flags);

inline bool isParameterLocked(const juce::String& parameterId, bool fxLock, bool arpSeqLock, bool freeEnvelopeLock,
                              bool tuningLock)
{
    return isParameterLocked(parameterId, PresetLockFlags{fxLock, arpSeqLock, freeEnvelopeLock, tuningLock});
}

// "presetup", "presetdown", "midilearn", "midiclear", "midilock": controls of the session,
// not of a sound; presets neither write nor reset them.
bool isSessionOnlyParameter(ParamId id);
bool isSessionOnlyParameter(const juce::String& parameterId);
