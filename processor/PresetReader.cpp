// Applies a preset document to the running plug-in: parameter reset and values, the legacy
// flag, conversion of older format versions, and the engine's sections.
#include "engine/SynthEngine.h"
#include "processor/PresetSections.h"
#include "processor/QuibAudioProcessor.h"

namespace
{
std::optional<ParamId> idOf(const juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(&parameter))
        return ParameterIds::find(withId->getParameterID());
    return std::nullopt;
}

constexpr ParamId kEnvelopeTimeIds[] = {ParamId::ampAttack,   ParamId::ampDecay,   ParamId::ampRelease,
                                        ParamId::adsr1Attack, ParamId::adsr1Decay, ParamId::adsr1Release,
                                        ParamId::adsr2Attack, ParamId::adsr2Decay, ParamId::adsr2Release};

// Old documents scaled the cutoffs for legacy mode; 1 / 1.04.
constexpr double kCutoffConversion = 0.961538461538462;
} // namespace

PresetLockFlags QuibAudioProcessor::readLockFlags() const
{
    return {fxLock.load(), arpSeqLock.load(), freeEnvelopeLock.load(), engine->paramListener->tuningLock.load()};
}

void QuibAudioProcessor::loadPresetXml(const juce::XmlElement* element)
{
    const juce::ScopedLock scope(presetLock);

    // The reset comes before the element is examined, so a foreign document still leaves
    // a known sound. The session's own controls are no part of a sound and stay.
    {
        const auto flags = readLockFlags();
        for (auto* parameter : getParameters())
        {
            const auto id = idOf(*parameter);
            if (!id || isSessionOnlyParameter(*id) || isParameterLocked(*id, flags))
                continue;
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
        }
    }

    if (element == nullptr || !element->getTagName().equalsIgnoreCase(PresetSections::rootTag))
        return;

    currentPresetName = element->getStringAttribute("presetName", "Default");
    const int version = element->hasAttribute("version") ? element->getIntAttribute("version") : 1;

    params->legacyMode = element->getBoolAttribute("legacymode", false);

    for (auto* parameter : getParameters())
    {
        const auto id = idOf(*parameter);
        if (!id || isSessionOnlyParameter(*id) || isParameterLocked(*id, readLockFlags()))
            continue;
        const auto value = PresetSections::readNumber(*element, ParameterIds::text(*id), parameter->getValue());
        parameter->setValueNotifyingHost(static_cast<float>(value));
    }

    applyVersionConversions(version);
    PresetSections::readAll(*element, *engine, readLockFlags());
}

void QuibAudioProcessor::applyVersionConversions(int version)
{
    const auto flags = readLockFlags();
    // A locked parameter keeps the user's value: converting it would change a sound the
    // user asked to keep.
    auto convert = [&](ParamId id, auto&& newValue) {
        if (isParameterLocked(id, flags))
            return;
        if (juce::AudioProcessorParameter* parameter = params->getParameter(id))
            parameter->setValueNotifyingHost(newValue(parameter->getValue()));
    };

    if (version == 1)
        for (const ParamId id : {ParamId::filter1KeyFollow, ParamId::filter2KeyFollow})
            convert(id, [](float v) { return v * 0.5f + 0.5f; });

    if (version <= 2)
        convert(ParamId::arpMode,
                [](float v) { return static_cast<float>(static_cast<int>(6.0f * v + 0.5f)) / 10.0f; });

    if (version <= 3)
        for (const ParamId id : kEnvelopeTimeIds)
            if (!isParameterLocked(id, flags))
                params->rescaleEnvelopeTime(id);

    if (version <= 4)
        for (const ParamId id : kEnvelopeTimeIds)
            if (!isParameterLocked(id, flags))
                params->convertEnvelopeTimeCurve(id);

    if (version <= 5)
        for (const ParamId id : {ParamId::filter1Cutoff, ParamId::filter2Cutoff})
            convert(id, [](float v) { return static_cast<float>(static_cast<double>(v) * kCutoffConversion); });
}

void QuibAudioProcessor::setLegacyMode(bool shouldBeOn)
{
    if (params->legacyMode.exchange(shouldBeOn) == shouldBeOn)
        return;

    // The cutoff's value text scales by 1.04 outside legacy mode; rescaling the value keeps
    // the frequency the user hears.
    const float factor = shouldBeOn ? 1.04f : 0.96153843f;
    for (const ParamId id : {ParamId::filter1Cutoff, ParamId::filter2Cutoff})
        if (juce::AudioProcessorParameter* parameter = params->getParameter(id))
            parameter->setValueNotifyingHost(parameter->getValue() * factor);
}
