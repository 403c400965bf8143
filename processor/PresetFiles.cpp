// Preset files on disk, the host's state block and the preset browser's interface.
#include "engine/OutsideText.h"
#include "engine/SynthEngine.h"
#include "processor/DocumentText.h"
#include "processor/FileWriter.h"
#include "processor/PresetDetails.h"
#include "processor/PresetSections.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"

namespace
{
// juce::File wants absolute paths; anything else names no file of ours.
std::optional<juce::File> fileAt(const juce::String& path)
{
    if (!outsidetext::isAbsolutePath(path))
        return std::nullopt;
    return juce::File(path);
}
} // namespace

bool QuibAudioProcessor::loadPresetFile(const juce::String& path)
{
    const auto file = fileAt(path);
    if (!file || !file->existsAsFile())
        return false;

    // Parsed before anything changes, so a file that holds no preset leaves the sound,
    // its name and the playing notes as they are.
    auto element = PresetText::parse(*file);
    if (element == nullptr || !element->getTagName().equalsIgnoreCase(PresetSections::rootTag))
        return false;

    const juce::ScopedLock scope(presetLock);
    loadPresetXml(element.get());
    // The file names the preset, whatever name the document carries.
    currentPresetName = file->getFileNameWithoutExtension();
    currentPresetPath = path;
    // Loads never run on the audio thread; it ends the notes at its next block.
    engine->requestAllNotesOff();
    return true;
}

bool QuibAudioProcessor::loadPreset(const juce::String& path)
{
    const auto file = fileAt(path);
    if (!file || !file->exists())
        return false;
    return loadPresetFile(file->getFullPathName());
}

bool QuibAudioProcessor::savePreset(const juce::String& path)
{
    const auto file = fileAt(path);
    if (!file || file->isDirectory())
        return false;

    const juce::ScopedLock scope(presetLock);
    // A file saved over keeps the details it holds (the browser may have changed them since
    // the load); a new file takes those of the preset loaded.
    auto details = presetDetails;
    if (file->existsAsFile())
        if (const auto existing = PresetText::parse(*file);
            existing != nullptr && existing->getTagName().equalsIgnoreCase(PresetSections::rootTag))
            details = PresetDetails::read(*existing);

    const auto previousName = currentPresetName.get();
    // Named first, so the document carries the new name.
    currentPresetName = file->getFileNameWithoutExtension();
    const auto document = createPresetXml();
    PresetDetails::write(*document, details);

    // The file is replaced whole or not at all: a failed save leaves the old preset as it was.
    // The details are kept to bounds that keep the text far inside what a preset file may be,
    // and the file is written only as a text that its reader takes.
    const auto text = DocumentText::fileText(*document, static_cast<size_t>(PresetText::kLargestFile));
    if (!text || !PresetText::documentTextOf(text->data(), text->size()) || !FileWriter::replace(*file, *text))
    {
        currentPresetName = previousName;
        return false;
    }

    presetDetails = details;
    currentPresetPath = file->getFullPathName();
    return true;
}

void QuibAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ScopedLock scope(presetLock);
    // The preset document plus the session's MIDI-learn controls, which a host restores with
    // the project but a preset never carries.
    auto document = createPresetXml();
    PresetDetails::write(*document, presetDetails);
    document->setAttribute(PresetSections::statePresetPath, currentPresetPath.get());
    // "midiclear" is saved released: a clear pressed just before the save has acted already,
    // though its return to 0 may not have come yet.
    for (const ParamId id : {ParamId::midilearn, ParamId::midiclear, ParamId::midilock})
        if (juce::AudioProcessorParameter* parameter = params->getParameter(id))
            document->setAttribute(ParameterIds::text(id),
                                   id == ParamId::midiclear ? 0.0 : static_cast<double>(parameter->getValue()));
    // "VC2!", the text's byte count, the single-line document, a zero byte.
    copyXmlToBinary(*document, destData);
}

void QuibAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;
    // Blocks that are too short, lack the magic, carry no text or do not parse are ignored.
    if (auto element = PresetText::parseStateBlock(data, sizeInBytes))
    {
        const juce::ScopedLock scope(presetLock);
        applyDocument(element.get(), DocumentKind::hostState);
    }
}

bool QuibAudioProcessor::applyHostState(const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return false;
    // A block cut short, with fewer text bytes than its count says, is refused too: the
    // parser takes a document cut inside its first tag for a whole one, which would reset
    // every parameter the missing part holds.
    if (sizeInBytes > 8 &&
        static_cast<int64_t>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4))) > sizeInBytes - 8)
        return false;
    auto element = PresetText::parseStateBlock(data, sizeInBytes);
    if (element == nullptr)
        return false;
    const juce::ScopedLock scope(presetLock);
    applyDocument(element.get(), DocumentKind::hostState);
    return true;
}
