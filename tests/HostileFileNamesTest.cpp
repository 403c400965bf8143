// File names that are not well-formed UTF-8 in the presets folder: the processor starts and
// finds its default preset, the folder listings (the bank tool's among them) leave those names
// out and list the valid presets beside them, and the framework's own listing (which its file
// browser uses) no longer writes past a buffer on them.
#include "support/HostileFileNames.h"
#include "processor/FolderListing.h"
#include "processor/QuibAudioProcessor.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

namespace
{
void fillFolder(const juce::File& folder)
{
    hostilenames::fill(folder.getFullPathName().toStdString());
}

juce::StringArray validPaths()
{
    juce::StringArray paths;
    for (const auto& path : hostilenames::kValid)
        paths.add(path);
    return paths;
}

juce::StringArray sortedPaths(const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add(file.getRelativePathFrom(root));
    paths.sortNatural();
    return paths;
}
} // namespace

TEST(HostileFileNames, TheProcessorStartsAndLoadsTheDefaultPresetBesideThem)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    fillFolder(folder);
    QuibAudioProcessor processor;
    EXPECT_EQ(processor.getCurrentPresetName(), "default");
    EXPECT_EQ(processor.getCurrentPresetPath(), folder.getChildFile("Bank/default.brenor").getFullPathName());
    // The folder holds a sub-folder, so the factory bank was not installed into it.
    EXPECT_FALSE(folder.getChildFile("Quib").exists());
}

TEST(HostileFileNames, FolderListingsLeaveThemOut)
{
    const auto root = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("listed");
    fillFolder(root);

    using FolderListing::Kind;
    EXPECT_EQ(sortedPaths(FolderListing::children(root, Kind::files), root), juce::StringArray("Valid.brenor"));
    EXPECT_EQ(sortedPaths(FolderListing::children(root, Kind::folders), root), juce::StringArray("Bank"));
    EXPECT_TRUE(FolderListing::hasSubFolder(root));
    // As the bank tool lists its folder.
    EXPECT_EQ(sortedPaths(FolderListing::filesBelow(root, "*.brenor"), root), validPaths());
}

// The framework's String from zero-terminated UTF-8 sizes its buffer to the bytes it copies
// (cmake/juce-patches): under the address sanitizer these wrote far past it before.
TEST(HostileFileNames, TheFrameworksOwnListingStaysInItsBuffers)
{
    for (const auto& name : hostilenames::fileNames())
    {
        const juce::String text(juce::CharPointer_UTF8(name.c_str()));
        EXPECT_EQ(std::string(text.toRawUTF8()), name);
    }

    const auto root = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("browsed");
    fillFolder(root);
    const auto all = root.findChildFiles(juce::File::findFiles, true, "*");
    EXPECT_EQ(static_cast<size_t>(all.size()), hostilenames::fileNames().size() + 1 + hostilenames::kValid.size());
}
