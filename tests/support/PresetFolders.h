// Places that the settings and presets tests use, all under the test process's own HOME.
#pragma once

#include "processor/QuibProperties.h"

namespace presetfolders
{
// The presets folder a processor falls back to: "Brenor/presets" beside the settings file.
inline juce::File fallbackPresetsFolder()
{
    return QuibPropertiesBase::settingsFile().getParentDirectory().getChildFile("Brenor").getChildFile("presets");
}

// A presets folder that counts as installed (it holds a sub-folder) and holds no default
// preset, so a new processor starts at the parameter defaults.
inline void useFolderWithoutDefaultPreset()
{
    fallbackPresetsFolder().getChildFile("user").createDirectory();
}

inline juce::File fixture(const juce::String& name)
{
    return juce::File(BRENOR_TEST_FIXTURES).getChildFile("presets").getChildFile(name);
}

// Bytes that once made the framework's XML parser read past the end of its text: documents
// with truncated UTF-8 sequences, found by fuzzing the host state.
inline juce::Array<juce::File> unreadableTextFixtures()
{
    const auto folder = juce::File(BRENOR_TEST_FIXTURES).getChildFile("unreadable-text");
    return {folder.getChildFile("parser-overread-1.bin"), folder.getChildFile("parser-overread-2.bin")};
}

// A preset of 30,000 nested elements (210 KB), on which the framework's recursive parser
// overflows an 8 MB stack.
inline juce::File deepNestingFixture()
{
    return juce::File(BRENOR_TEST_FIXTURES).getChildFile("unreadable-text").getChildFile("deep-nesting.brenor");
}

inline juce::File factoryPresetSources()
{
    return juce::File(BRENOR_FACTORY_PRESETS);
}
} // namespace presetfolders
