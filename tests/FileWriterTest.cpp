// The one writer every file of ours goes through: a write cut short (a nearly full disk, a
// file-size limit) is a failure that leaves the old file byte for byte and no temporary file
// behind, and a target of any name gets a temporary name the file system takes.
#include "processor/FileWriter.h"
#include "engine/Utf8Check.h"
#include "support/FatImageFolder.h"
#include "support/ShortWrites.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::File freshFolder()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                            .getChildFile("w-" + juce::Uuid().toDashedString());
    EXPECT_TRUE(folder.createDirectory());
    return folder;
}

juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        names.add(file.getFileName());
    names.sort(false);
    return names;
}

std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block.toString().toStdString();
}
} // namespace

TEST(FileWriter, AWriteCutShortLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string old = "<old preset/>\r\n";
    const std::string replacement(12000, 'n');
    struct Case
    {
        const char* what;
        rlim_t limit; // the largest file the child may write
        bool targetExisted;
        bool succeeds;
    };
    for (const auto& c :
         {Case{"nothing fits, over a file", 0, true, false}, Case{"half fits, over a file", 6000, true, false},
          Case{"all but the last byte fits", 11999, true, false}, Case{"half fits, a new file", 6000, false, false},
          Case{"room for all of it", 12000, true, true}})
    {
        SCOPED_TRACE(c.what);
        const auto folder = freshFolder();
        const auto target = folder.getChildFile("Warm Pad.brenor");
        if (c.targetExisted)
        {
            ASSERT_TRUE(target.replaceWithData(old.data(), old.size()));
        }

        const auto end = shortwrites::inChild(c.limit, shortwrites::AtTheLimit::writeFails, [&] {
            return FileWriter::replace(target, std::string_view(replacement));
        });
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.workSucceeded, c.succeeds) << "the caller learns how it went";
        const std::string expected = c.succeeds ? replacement : c.targetExisted ? old : "";
        EXPECT_EQ(target.exists(), c.succeeds || c.targetExisted);
        EXPECT_EQ(bytesOf(target), expected);
        EXPECT_EQ(namesIn(folder),
                  c.targetExisted || c.succeeds ? juce::StringArray("Warm Pad.brenor") : juce::StringArray())
            << "no temporary file is left";
        folder.deleteRecursively();
    }
}

TEST(FileWriter, ATargetThatCannotBeReplacedIsAFailureThatChangesNothing)
{
    const auto folder = freshFolder();
    const auto inside = folder.getChildFile("a folder").getChildFile("kept.brenor");
    ASSERT_TRUE(inside.create() && inside.replaceWithText("kept"));
    EXPECT_FALSE(FileWriter::replace(folder.getChildFile("a folder"), std::string_view("x")));
    EXPECT_EQ(inside.loadFileAsString(), "kept");
    EXPECT_FALSE(FileWriter::replace(folder.getChildFile("missing").getChildFile("x.brenor"), std::string_view("x")));
    EXPECT_FALSE(FileWriter::replace(juce::File(), std::string_view("x")));
    EXPECT_EQ(namesIn(folder), juce::StringArray("a folder"));
}

// The temporary file stands beside the target under a name of its own: hidden, never a preset
// in a listing, UTF-8, and never longer than a file system takes, whatever the target's name.
TEST(FileWriter, TemporaryNamesAreHiddenAndFitWhateverTheTargetsName)
{
    const std::string euro = "\xe2\x82\xac";
    std::string euros;
    while (euros.size() + euro.size() <= 255)
        euros += euro;
    struct Case
    {
        const char* what;
        std::string name;
    };
    for (const auto& c : {Case{"short", "Warm Pad.brenor"}, Case{"255 bytes", std::string(248, 'a') + ".brenor"},
                          Case{"255 bytes of three-byte characters", euros}, Case{"hidden already", ".hidden"}})
    {
        SCOPED_TRACE(c.what);
        const auto name = FileWriter::temporaryName(c.name, "0123456789a");
        EXPECT_LE(name.size(), FileWriter::kLongestName);
        EXPECT_EQ(name.front(), '.');
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
        EXPECT_TRUE(utf8::isWellFormed(name.data(), name.size())) << "cut at a character's start";

        const auto folder = freshFolder();
        const auto target = folder.getChildFile(juce::String::fromUTF8(c.name.data(), int(c.name.size())));
        ASSERT_TRUE(FileWriter::replace(target, std::string_view("first")));
        ASSERT_TRUE(FileWriter::replace(target, std::string_view("second"))) << "saved over";
        EXPECT_EQ(bytesOf(target), "second");
        EXPECT_EQ(namesIn(folder).size(), 1);
        folder.deleteRecursively();
    }
}

// A real file system with no room left: the write fails with no space part-way through.
TEST(FileWriter, OnANearlyFullFileSystemTheOldFileStaysWhole)
{
    fatimage::Folder fat;
    if (fat.problem().isNotEmpty())
        GTEST_SKIP() << fat.problem();
    const auto target = fat.folder().getChildFile("keep.txt");
    const std::string old = "the user's own words\r\n";
    ASSERT_TRUE(FileWriter::replace(target, std::string_view(old)));
    // Fill what is left, a cluster at a time, until the file system refuses.
    const auto filler = fat.folder().getChildFile("filler");
    {
        juce::FileOutputStream out(filler);
        const std::string block(4096, 'f');
        for (int i = 0; i < 4096 && out.write(block.data(), block.size()); ++i)
            out.flush();
    }
    const std::string larger(64 * 1024, 'x');
    EXPECT_FALSE(FileWriter::replace(target, std::string_view(larger)));
    EXPECT_EQ(bytesOf(target), old);
    EXPECT_EQ(fat.names(), juce::StringArray({"filler", "keep.txt"}));
}
