#include "processor/PresetLocks.h"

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
    const char* id;
    Group group;
};

// "arpSeqTempoSyncSpecial" and "freeEnvelopeTimeSpecial" belong to no group on purpose.
constexpr LockRow kLockRows[] = {
    {"delaySync", Group::fx},
    {"delayOn", Group::fx},
    {"delayTime", Group::fx},
    {"delayDryWet", Group::fx},
    {"delayLowCut", Group::fx},
    {"delayHighCut", Group::fx},
    {"delayFeedback", Group::fx},
    {"delayTwiceLeft", Group::fx},
    {"delayTwiceRight", Group::fx},
    {"reverbDelay", Group::fx},
    {"reverbOn", Group::fx},
    {"reverbSize", Group::fx},
    {"reverbLow", Group::fx},
    {"reverbHigh", Group::fx},
    {"reverbDryWet", Group::fx},
    {"chorusDryWet", Group::fx},
    {"chorusOne", Group::fx},
    {"chorusTwo", Group::fx},
    {"highPass", Group::fx},
    {"eqOn", Group::fx},
    {"eqAmount", Group::fx},
    {"eqFreq", Group::fx},
    {"eqQ", Group::fx},
    {"arpOn", Group::arpSeq},
    {"seqOn", Group::arpSeq},
    {"arpSeqTempo", Group::arpSeq},
    {"arpSeqTempoSync", Group::arpSeq},
    {"arpSeqSyncMode", Group::arpSeq},
    {"arpSeqShuffle", Group::arpSeq},
    {"arpMode", Group::arpSeq},
    {"arpRange", Group::arpSeq},
    {"seqSteps", Group::arpSeq},
    {"freeEnvelopeSmooth", Group::freeEnvelope},
    {"freeEnvelopeTime", Group::freeEnvelope},
    {"freeEnvelopeOneShot", Group::freeEnvelope},
    {"freeEnvelopeStepMode", Group::freeEnvelope},
    {"freeEnvelopeFixTempo", Group::freeEnvelope},
    {"freeEnvelopeUnipolar", Group::freeEnvelope},
    {"freeEnvelopeTrigger", Group::freeEnvelope},
    {"mtsEnabled", Group::tuning},
};

constexpr const char* kSessionOnlyIds[] = {"presetup", "presetdown", "midilearn", "midiclear", "midilock"};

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

bool isParameterLocked(const juce::String& parameterId, const PresetLockFlags& flags)
{
    for (const auto& row : kLockRows)
        if (parameterId == row.id)
            return isOn(row.group, flags);
    return false;
}

bool isSessionOnlyParameter(const juce::String& parameterId)
{
    for (auto* id : kSessionOnlyIds)
        if (parameterId == id)
            return true;
    return false;
}
