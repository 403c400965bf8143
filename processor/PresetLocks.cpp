/*
 * Maps each parameter to the lock group that protects it and answers whether a preset may
 * overwrite that parameter under a given set of lock flags. It also lists the session-only IDs
 * that presets never write. Both queries take either an enum ID or its text; the text form goes
 * through ParameterIds::find first and answers false when no ID matches. Both lookups scan
 * constant tables from the start, so putting a parameter into a group only takes a new row in
 * kLockRows.
 */
#include "processor/PresetLocks.h"

#include <algorithm>
#include <iterator>

namespace
{
// One table row: a parameter and the group whose flag decides whether that parameter is locked.
struct LockRow
{
    ParamId id;
    PresetLock group;
};

// "arpSeqTempoSyncSpecial" and "freeEnvelopeTimeSpecial" belong to no group on purpose.
constexpr LockRow kLockRows[] = {
    {ParamId::delaySync, PresetLock::effects},
    {ParamId::delayOn, PresetLock::effects},
    {ParamId::delayTime, PresetLock::effects},
    {ParamId::delayDryWet, PresetLock::effects},
    {ParamId::delayLowCut, PresetLock::effects},
    {ParamId::delayHighCut, PresetLock::effects},
    {ParamId::delayFeedback, PresetLock::effects},
    {ParamId::delayTwiceLeft, PresetLock::effects},
    {ParamId::delayTwiceRight, PresetLock::effects},
    {ParamId::reverbDelay, PresetLock::effects},
    {ParamId::reverbOn, PresetLock::effects},
    {ParamId::reverbSize, PresetLock::effects},
    {ParamId::reverbLow, PresetLock::effects},
    {ParamId::reverbHigh, PresetLock::effects},
    {ParamId::reverbDryWet, PresetLock::effects},
    {ParamId::chorusDryWet, PresetLock::effects},
    {ParamId::chorusOne, PresetLock::effects},
    {ParamId::chorusTwo, PresetLock::effects},
    {ParamId::highPass, PresetLock::effects},
    {ParamId::eqOn, PresetLock::effects},
    {ParamId::eqAmount, PresetLock::effects},
    {ParamId::eqFreq, PresetLock::effects},
    {ParamId::eqQ, PresetLock::effects},
    {ParamId::arpOn, PresetLock::arpSeq},
    {ParamId::seqOn, PresetLock::arpSeq},
    {ParamId::arpSeqTempo, PresetLock::arpSeq},
    {ParamId::arpSeqTempoSync, PresetLock::arpSeq},
    {ParamId::arpSeqSyncMode, PresetLock::arpSeq},
    {ParamId::arpSeqShuffle, PresetLock::arpSeq},
    {ParamId::arpMode, PresetLock::arpSeq},
    {ParamId::arpRange, PresetLock::arpSeq},
    {ParamId::seqSteps, PresetLock::arpSeq},
    {ParamId::freeEnvelopeSmooth, PresetLock::freeEnvelope},
    {ParamId::freeEnvelopeTime, PresetLock::freeEnvelope},
    {ParamId::freeEnvelopeOneShot, PresetLock::freeEnvelope},
    {ParamId::freeEnvelopeStepMode, PresetLock::freeEnvelope},
    {ParamId::freeEnvelopeFixTempo, PresetLock::freeEnvelope},
    {ParamId::freeEnvelopeUnipolar, PresetLock::freeEnvelope},
    {ParamId::freeEnvelopeTrigger, PresetLock::freeEnvelope},
    {ParamId::mtsEnabled, PresetLock::tuning},
};

// Membership is all that matters here, so the order of these IDs has no effect.
constexpr ParamId kSessionOnlyIds[] = {ParamId::presetup, ParamId::presetdown, ParamId::midilearn, ParamId::midiclear,
                                       ParamId::midilock};

} // namespace

// Translates a group into its flag in the caller's struct. The return after the switch is reached
// only by a value outside the four enumerators.
bool isLocked(PresetLock lock, const PresetLockFlags& flags)
{
    switch (lock)
    {
        case PresetLock::effects:
            return flags.fxLock;
        case PresetLock::arpSeq:
            return flags.arpSeqLock;
        case PresetLock::freeEnvelope:
            return flags.freeEnvelopeLock;
        case PresetLock::tuning:
            return flags.tuningLock;
    }
    return false;
}

bool isParameterLocked(ParamId id, const PresetLockFlags& flags)
{
    // The first matching row decides. An ID in no row is never locked, whatever the flags.
    // Example: delayTime with fxLock on matches an effects row and returns true; the same ID with
    // only arpSeqLock on returns false.
    for (const auto& row : kLockRows)
        if (id == row.id)
            return isLocked(row.group, flags);
    return false;
}

bool isParameterLocked(const juce::String& parameterId, const PresetLockFlags& flags)
{
    // For unknown text, find gives an empty optional, so the && answers false before the
    // dereference is reached.
    const auto id = ParameterIds::find(parameterId);
    return id && isParameterLocked(*id, flags);
}

bool isSessionOnlyParameter(ParamId id)
{
    // Linear search of the five-entry table; an ID outside it gives false.
    return std::find(std::begin(kSessionOnlyIds), std::end(kSessionOnlyIds), id) != std::end(kSessionOnlyIds);
}

bool isSessionOnlyParameter(const juce::String& parameterId)
{
    const auto id = ParameterIds::find(parameterId);
    return id && isSessionOnlyParameter(*id);
}
