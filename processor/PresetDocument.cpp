// Writes the preset document: the root "Quib-One" with the sound's parameters, then the
// engine's sections in a fixed order.
#include "engine/SynthEngine.h"
#include "processor/PresetSections.h"
#include "processor/QuibAudioProcessor.h"

std::unique_ptr<juce::XmlElement> QuibAudioProcessor::createPresetXml()
{
    const juce::ScopedLock scope(presetLock);

    auto root = std::make_unique<juce::XmlElement>(PresetSections::rootTag);
    root->setAttribute("version", PresetSections::currentVersion);
    root->setAttribute("legacymode", params->legacyMode.load() ? 1 : 0);
    root->setAttribute("presetName", currentPresetName.get());

    for (auto* parameter : getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        if (withId == nullptr || isSessionOnlyParameter(withId->getParameterID()))
            continue;
        // Widened to double on purpose: the document carries the float's exact value.
        root->setAttribute(withId->getParameterID(), static_cast<double>(parameter->getValue()));
    }

    PresetSections::writeAll(*root, *engine);
    return root;
}
