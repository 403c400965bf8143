// Applies a preset document to the running plug-in: parameter values, the legacy flag,
// conversion of older format versions, and the engine's sections.
#include "engine/OutsideText.h"
#include "engine/ParameterAccess.h"
#include "engine/SynthEngine.h"
#include "processor/KeptText.h"
#include "processor/PresetDetails.h"
#include "processor/PresetSections.h"
#include "processor/QuibAudioProcessor.h"

#include <optional>
#include <vector>

namespace
{
std::optional<ParamId> idOf(const juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(&parameter))
        return ParameterIds::find(withId->getParameterID());
    return std::nullopt;
}

// The normalised value a parameter holds once set to v: limited to 0..1 and passed through
// its range, so that comparing it with the current value tells whether setting it changes
// anything.
float settledValue(const juce::AudioProcessorParameter& parameter, double v)
{
    const auto limited = static_cast<float>(juce::jlimit(0.0, 1.0, v));
    if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(&parameter))
        return ranged->convertTo0to1(ranged->convertFrom0to1(limited));
    return limited;
}

constexpr ParamId kEnvelopeTimeIds[] = {ParamId::ampAttack,   ParamId::ampDecay,   ParamId::ampRelease,
                                        ParamId::adsr1Attack, ParamId::adsr1Decay, ParamId::adsr1Release,
                                        ParamId::adsr2Attack, ParamId::adsr2Decay, ParamId::adsr2Release};
constexpr ParamId kCutoffIds[] = {ParamId::filter1Cutoff, ParamId::filter2Cutoff};

// Old documents scaled the cutoffs for legacy mode; 1 / 1.04.
constexpr double kCutoffConversion = 0.961538461538462;
} // namespace

PresetLockFlags QuibAudioProcessor::readLockFlags() const
{
    return {fxLock.load(), arpSeqLock.load(), freeEnvelopeLock.load(), engine->paramListener->tuningLock.load()};
}

void QuibAudioProcessor::loadPresetXml(const juce::XmlElement* element)
{
    applyDocument(element, DocumentKind::preset);
}

void QuibAudioProcessor::applyDocument(const juce::XmlElement* element, DocumentKind kind)
{
    const juce::ScopedLock scope(presetLock);
    const auto flags = readLockFlags();
    const bool isDocument = element != nullptr && element->getTagName().equalsIgnoreCase(PresetSections::rootTag);
    const auto& parameters = getParameters();

    // Every parameter's final value is worked out before any is set, and each is then set
    // once: the audio thread never hears the defaults between the old sound and the new one,
    // and the host hears of each parameter that changes once. A document that is missing or
    // foreign gives the defaults. The session's own controls are no part of a sound and stay.
    std::vector<std::optional<float>> targets(static_cast<size_t>(parameters.size()));
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& parameter = *parameters[i];
        const auto id = idOf(parameter);
        if (!id || isSessionOnlyParameter(*id) || isParameterLocked(*id, flags))
            continue;
        double value = parameter.getDefaultValue();
        if (isDocument)
            value = PresetSections::readNumber(*element, ParameterIds::text(*id), value);
        targets[static_cast<size_t>(i)] = settledValue(parameter, value);
    }

    if (isDocument)
    {
        currentPresetName =
            KeptText::shortened(element->getStringAttribute("presetName", "Default"), KeptText::kLongest);
        presetDetails = PresetDetails::read(*element);
        // A state names its preset's file; an older one, or one whose file is not here (a
        // project from another machine), leaves no path, and the editor finds the preset by
        // its name. The file loaded before the restore is not the preset any more.
        if (kind == DocumentKind::hostState)
        {
            const auto path = element->getStringAttribute(PresetSections::statePresetPath);
            currentPresetPath =
                outsidetext::isAbsolutePath(path) && juce::File(path).existsAsFile() ? path : juce::String();
        }
        const int version = element->hasAttribute("version") ? element->getIntAttribute("version") : 1;
        applyVersionConversions(version, flags, targets);
    }

    const bool legacyBefore = params->legacyMode.load();
    if (isDocument)
        params->legacyMode = element->getBoolAttribute("legacymode", false);

    // The host state keeps the MIDI-learn controls. A clear that an older state carries
    // pressed comes before its map, so it never empties the map the same state brings.
    auto restoreSessionControl = [&](ParamId id) {
        const auto name = ParameterIds::text(id);
        if (kind != DocumentKind::hostState || !isDocument || !element->hasAttribute(name))
            return;
        if (juce::AudioProcessorParameter* parameter = params->getParameter(id))
        {
            const float value = settledValue(*parameter, PresetSections::readNumber(*element, name, 0.0));
            if (value != parameter->getValue())
                parameter->setValueNotifyingHost(value);
        }
    };
    restoreSessionControl(ParamId::midiclear);

    for (int i = 0; i < parameters.size(); ++i)
        if (const auto& target = targets[static_cast<size_t>(i)]; target && *target != parameters[i]->getValue())
            parameters[i]->setValueNotifyingHost(*target);

    // A cutoff whose value stayed the same still has to follow a new legacy flag.
    if (params->legacyMode.load() != legacyBefore)
        refreshCutoffFields();

    if (!isDocument)
        return;

    // The host state's map belongs with the state whatever the lock says; a preset's map is
    // kept out while "midilock" is on.
    const bool withMidiMap = kind == DocumentKind::hostState || !engine->paramListener->midilock;
    PresetSections::readAll(*element, *engine, flags, withMidiMap);
    restoreSessionControl(ParamId::midilearn);
    restoreSessionControl(ParamId::midilock);
}

void QuibAudioProcessor::applyVersionConversions(int version, const PresetLockFlags& flags,
                                                 std::vector<std::optional<float>>& targets)
{
    // A locked parameter has no target: it keeps the user's value, since converting it would
    // change a sound the user asked to keep.
    auto convert = [&](ParamId id, auto&& newValue) {
        auto* parameter = params->getParameter(id);
        if (parameter == nullptr || isParameterLocked(id, flags))
            return;
        auto& target = targets[static_cast<size_t>(parameter->getParameterIndex())];
        if (target)
            target = settledValue(*parameter, newValue(*target));
    };

    if (version == 1)
        for (const ParamId id : {ParamId::filter1KeyFollow, ParamId::filter2KeyFollow})
            convert(id, [](float v) { return v * 0.5f + 0.5f; });

    if (version <= 2)
        convert(ParamId::arpMode,
                [](float v) { return static_cast<float>(static_cast<int>(6.0f * v + 0.5f)) / 10.0f; });

    if (version <= 3)
        for (const ParamId id : kEnvelopeTimeIds)
            convert(id, Params::rescaleEnvelopeTime);

    if (version <= 4)
        for (const ParamId id : kEnvelopeTimeIds)
            convert(id, Params::convertEnvelopeTimeCurve);

    if (version <= 5)
        for (const ParamId id : kCutoffIds)
            convert(id, [](float v) { return static_cast<float>(static_cast<double>(v) * kCutoffConversion); });
}

void QuibAudioProcessor::refreshCutoffFields()
{
    for (const ParamId id : kCutoffIds)
        engine->paramListener->apply(id, ParameterAccess::plainValue(*params->parameterState, id));
}

void QuibAudioProcessor::setLegacyMode(bool shouldBeOn)
{
    if (params->legacyMode.exchange(shouldBeOn) == shouldBeOn)
        return;

    // The cutoff's value text scales by 1.04 outside legacy mode; rescaling the value keeps
    // the frequency the user hears.
    const float factor = shouldBeOn ? 1.04f : 0.96153843f;
    for (const ParamId id : kCutoffIds)
        if (juce::AudioProcessorParameter* parameter = params->getParameter(id))
            parameter->setValueNotifyingHost(parameter->getValue() * factor);
    // A cutoff at the top of its range does not move, but its field still follows the flag.
    refreshCutoffFields();
}
