#include "processor/PresetLocks.h"

#include <algorithm>
#include <iterator>

namespace
{
enum class Group
{
    fx,
    arpSeq,
    freeEnvelope,
    tuning
};

struct LockRow
{
    ParamId id;
    Group group;
};

// "arpSeqTempoSyncSpecial" and "freeEnvelopeTimeSpecial" belong to no group on purpose.
constexpr LockRow kLockRows[] = {
    {ParamId::delaySync, Group::fx},
    {ParamId::delayOn, Group::fx},
    {ParamId::delayTime, Group::fx},
    {ParamId::delayDryWet, Group::fx},
    {ParamId::delayLowCut, Group::fx},
    {ParamId::delayHighCut, Group::fx},
    {ParamId::delayFeedback, Group::fx},
    {ParamId::delayTwiceLeft, Group::fx},
    {ParamId::delayTwiceRight, Group::fx},
    {ParamId::reverbDelay, Group::fx},
    {ParamId::reverbOn, Group::fx},
    {ParamId::reverbSize, Group::fx},
    {ParamId::reverbLow, Group::fx},
    {ParamId::reverbHigh, Group::fx},
    {ParamId::reverbDryWet, Group::fx},
    {ParamId::chorusDryWet, Group::fx},
    {ParamId::chorusOne, Group::fx},
    {ParamId::chorusTwo, Group::fx},
    {ParamId::highPass, Group::fx},
    {ParamId::eqOn, Group::fx},
    {ParamId::eqAmount, Group::fx},
    {ParamId::eqFreq, Group::fx},
    {ParamId::eqQ, Group::fx},
    {ParamId::arpOn, Group::arpSeq},
    {ParamId::seqOn, Group::arpSeq},
    {ParamId::arpSeqTempo, Group::arpSeq},
    {ParamId::arpSeqTempoSync, Group::arpSeq},
    {ParamId::arpSeqSyncMode, Group::arpSeq},
    {ParamId::arpSeqShuffle, Group::arpSeq},
    {ParamId::arpMode, Group::arpSeq},
    {ParamId::arpRange, Group::arpSeq},
    {ParamId::seqSteps, Group::arpSeq},
    {ParamId::freeEnvelopeSmooth, Group::freeEnvelope},
    {ParamId::freeEnvelopeTime, Group::freeEnvelope},
    {ParamId::freeEnvelopeOneShot, Group::freeEnvelope},
    {ParamId::freeEnvelopeStepMode, Group::freeEnvelope},
    {ParamId::freeEnvelopeFixTempo, Group::freeEnvelope},
    {ParamId::freeEnvelopeUnipolar, Group::freeEnvelope},
    {ParamId::freeEnvelopeTrigger, Group::freeEnvelope},
    {ParamId::mtsEnabled, Group::tuning},
};

constexpr ParamId kSessionOnlyIds[] = {ParamId::presetup, ParamId::presetdown, ParamId::midilearn, ParamId::midiclear,
                                       ParamId::midilock};

bool isOn(Group group, const PresetLockFlags& flags)
{
    switch (group)
    {
        case Group::fx:
            return flags.fxLock;
        case Group::arpSeq:
            return flags.arpSeqLock;
        case Group::freeEnvelope:
            return flags.freeEnvelopeLock;
        case Group::tuning:
            return flags.tuningLock;
    }
    return false;
}
} // namespace

bool isParameterLocked(ParamId id, const PresetLockFlags& flags)
{
    for (const auto& row : kLockRows)
        if (id == row.id)
            return isOn(row.group, flags);
    return false;
}

bool isParameterLocked(const juce::String& parameterId, const PresetLockFlags& flags)
{
    const auto id = ParameterIds::find(parameterId);
    return id && isParameterLocked(*id, flags);
}

bool isSessionOnlyParameter(ParamId id)
{
    return std::find(std::begin(kSessionOnlyIds), std::end(kSessionOnlyIds), id) != std::end(kSessionOnlyIds);
}

bool isSessionOnlyParameter(const juce::String& parameterId)
{
    const auto id = ParameterIds::find(parameterId);
    return id && isSessionOnlyParameter(*id);
}
