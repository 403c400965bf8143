// Presets in a folder that ignores letter case (a FAT stick, an SMB share): a rename that only
// changes the letter case renames the file and never loses it, a failed rename leaves it under its
// old name, and the writes that go through temporary files keep one whole file. Always through a
// stand-in folder that makes both spellings one file; on a FAT image mounted in user space too,
// where the machine allows one.
#include "gui/presets/PresetFavourites.h"
#include "gui/presets/PresetMetadata.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"
#include "support/CaseFoldingFolder.h"
#include "support/CaseName.h"
#include "support/FatImageFolder.h"
#include "support/PresetBrowserFolder.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

namespace
{
using PresetMetadata::RenameResult;

const char* const kAuthor = R"(author="Ann")";

juce::StringArray sortedNames(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        names.add(file.getFileName());
    names.sort(false);
    return names;
}

juce::String authorOf(const juce::File& file)
{
    const auto document = PresetText::parse(file);
    return document != nullptr ? document->getStringAttribute("author") : "(not a preset)";
}

struct RenameCase
{
    const char* what;
    const char* presets; // file names in the folder, separated by "|"; the first is renamed
    const char* newName;
    int failingCall; // 0: no rename call fails
    RenameResult result;
    const char* namesAfter;
};

const RenameCase kRenames[] = {
    {"letter case only", "warm.brenor", "Warm", 0, RenameResult::renamed, "Warm.brenor"},
    {"letter case only beyond ascii", "zo\xc3\xab.brenor", "ZO\xc3\x8b", 0, RenameResult::renamed, "ZO\xc3\x8b.brenor"},
    {"a new name", "warm.brenor", "Cold", 0, RenameResult::renamed, "Cold.brenor"},
    {"another preset under another case", "warm.brenor|other.brenor", "OTHER", 0, RenameResult::targetExists,
     "other.brenor|warm.brenor"},
    {"first step refused", "warm.brenor", "Warm", 1, RenameResult::moveFailed, "warm.brenor"},
    {"second step refused", "warm.brenor", "Warm", 2, RenameResult::moveFailed, "warm.brenor"},
    {"a new name refused", "warm.brenor", "Cold", 1, RenameResult::moveFailed, "warm.brenor"},
};

class CaseFoldingRename : public ::testing::TestWithParam<RenameCase>
{};

TEST_P(CaseFoldingRename, RenamesWholeOrLeavesTheOldName)
{
    const auto& c = GetParam();
    presetbrowser::Folder folder;
    const auto names = juce::StringArray::fromTokens(juce::String::fromUTF8(c.presets), "|", "");
    for (const auto& name : names)
        folder.preset(name, kAuthor);
    CaseFoldingFolder fileSystem;
    fileSystem.failingCall = c.failingCall;
    const auto preset = folder.root.getChildFile(names[0]);

    const auto outcome = PresetMetadata::rename(preset, juce::String::fromUTF8(c.newName), fileSystem);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(sortedNames(folder.root).joinIntoString("|"), juce::String::fromUTF8(c.namesAfter))
        << "nothing is lost, no temporary name is left";
    EXPECT_EQ(authorOf(outcome.file), "Ann") << "the preset's file afterwards is whole";
    if (c.result != RenameResult::renamed)
    {
        EXPECT_EQ(outcome.file, preset);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CaseFoldingRename, ::testing::ValuesIn(kRenames), CaseName{});

// The framework's move would delete the target name first, which in such a folder is the file.
TEST(CaseFoldingRename, ACaseOnlyRenameIsCheckedAsTheFileItself)
{
    presetbrowser::Folder folder;
    const auto preset = folder.preset("warm.brenor");
    CaseFoldingFolder fileSystem;
    EXPECT_TRUE(fileSystem.finds(folder.root.getChildFile("WARM.brenor")));
    EXPECT_TRUE(FileRename::isSameEntry(fileSystem, preset, folder.root.getChildFile("WARM.brenor")));
    EXPECT_EQ(PresetMetadata::check(preset, "WARM", fileSystem).result, RenameResult::renamed);
    EXPECT_EQ(fileSystem.renameCalls, 0) << "a check touches nothing";

    // In a folder that tells the spellings apart, both are listed and neither is the other.
    const auto upper = folder.preset("WARM.brenor");
    EXPECT_FALSE(FileRename::isSameEntry(FileRename::systemCalls(), preset, upper));
    EXPECT_EQ(PresetMetadata::check(preset, "WARM").result, RenameResult::targetExists);
}

class FatFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (fat.problem().isNotEmpty())
            GTEST_SKIP() << "no case-insensitive folder on this machine: " << fat.problem();
    }

    juce::File make(const juce::String& name, const juce::String& text)
    {
        const auto file = fat.folder().getChildFile(name);
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    static juce::String preset(const juce::String& attributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quib-One volume=\"0.5\" " + attributes + "/>\r\n";
    }

    fatimage::Folder fat;
};

TEST_F(FatFolder, ACaseOnlyRenameRenamesAndKeepsThePreset)
{
    const auto file = make("warm.brenor", preset(kAuthor));
    ASSERT_TRUE(fat.folder().getChildFile("WARM.brenor").existsAsFile());

    const auto outcome = PresetMetadata::rename(file, "Warm");
    EXPECT_EQ(outcome.result, RenameResult::renamed);
    EXPECT_EQ(fat.names().joinIntoString("|"), "Warm.brenor");
    EXPECT_EQ(authorOf(fat.folder().getChildFile("Warm.brenor")), "Ann");

    make("other.brenor", preset({}));
    EXPECT_EQ(PresetMetadata::rename(outcome.file, "OTHER").result, RenameResult::targetExists);
    EXPECT_EQ(fat.names().joinIntoString("|"), "Warm.brenor|other.brenor");
}

// The favourites file, a metadata save and a preset save each write a temporary file and move it
// over the target; the target may be there under another letter case.
TEST_F(FatFolder, WritesThroughTemporaryFilesKeepOneWholeFile)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;

    const auto favourites = make("FAVORITE.TXT", "old");
    EXPECT_TRUE(PresetFavourites::write(fat.folder().getChildFile("favorite.txt"), "Bank  Warm"));
    EXPECT_EQ(favourites.loadFileAsString(), "Bank  Warm");

    const auto warm = make("warm.brenor", preset(kAuthor));
    PresetMetadata::Edit edit;
    edit.description = "soft";
    EXPECT_EQ(PresetMetadata::writeToFile(fat.folder().getChildFile("WARM.brenor"), edit),
              PresetMetadata::WriteResult::written);
    EXPECT_EQ(authorOf(warm), "Ann");
    EXPECT_EQ(PresetText::parse(warm)->getStringAttribute("description"), "soft");

    make("pad.brenor", "old");
    EXPECT_TRUE(processor.savePreset(fat.folder().getChildFile("Pad.brenor").getFullPathName()));
    EXPECT_EQ(PresetText::parse(fat.folder().getChildFile("pad.brenor"))->getStringAttribute("presetName"), "Pad");

    EXPECT_EQ(fat.names().size(), 3) << fat.names().joinIntoString("|");
}
} // namespace
