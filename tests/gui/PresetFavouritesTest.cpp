// The favourites file: which presets it marks, the bytes written, and the rules that keep it
// from being emptied or losing lines by accident.
#include "gui/presets/PresetFavourites.h"
#include "support/HostileFiles.h"
#include "support/PresetBrowserFolder.h"
#include "support/ShortWrites.h"
#include "support/Watchdog.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace
{
using Write = PresetCatalogue::FavouritesWrite;
using presetbrowser::waitForScan;

class PresetFavourites : public ::testing::Test
{
protected:
    PresetFavourites()
    {
        folder.preset("Init.brenor");           // key "  Init"
        folder.preset("Bank/Pads/Warm.brenor"); // key "Bank Pads Warm"
        folder.preset("Bank/Pads/Cold.brenor"); // key "Bank Pads Cold"
        folder.preset("A/B/T/x.brenor");        // key "A B T x"
        folder.preset("A B/T/x.brenor");        // key "A B T x" as well
    }

    juce::StringArray favouriteNames()
    {
        juce::StringArray result;
        for (const auto& entry : catalogue.entries())
            if (entry.favourite)
                result.add(entry.folder + "/" + entry.name);
        return result;
    }

    bool scan()
    {
        catalogue.rescan();
        return waitForScan(catalogue);
    }

    int indexOf(const juce::String& name)
    {
        for (const auto& entry : catalogue.entries())
            if (entry.name == name)
                return entry.index;
        return -1;
    }

    presetbrowser::Folder folder;
    PresetCatalogue catalogue{folder.root, "brenor"};
};

// Lines of keys no preset has, nearly a whole file of them (favourites from other folders).
juce::String otherLines(int count, const char* lineEnd)
{
    juce::StringArray lines;
    for (int i = 0; i < count; ++i)
        lines.add("Elsewhere Bank " + juce::String(i) + lineEnd);
    return lines.joinIntoString({});
}

TEST_F(PresetFavourites, MarksTheSamePresetsWithLfCrLfAndLetterCaseDifferences)
{
    constexpr int kOtherLines = 28000; // with half as many more: nearly the largest file read
    for (const auto& text :
         {juce::String("Bank Pads Warm\n  Init"), juce::String("Bank Pads Warm\r\n  Init"),
          juce::String("bank pads WARM\r  INIT\r\n"),
          juce::String::fromUTF8("\xef\xbb\xbf") + "Bank Pads Warm\n\n  Init\n",
          otherLines(kOtherLines, "\r\n") + "bank pads WARM\r" + otherLines(kOtherLines / 2, "\n") + "  INIT"})
    {
        folder.writeFavourites(text.toRawUTF8());
        ASSERT_LT(folder.favourites().getSize(), ::PresetFavourites::kLargestFile);
        ASSERT_TRUE(scan());
        EXPECT_EQ(favouriteNames().joinIntoString("|"), "Bank/Pads/Warm|./Init") << text.substring(0, 40).quoted();
    }
}

// Letter case is ignored exactly as the framework's equalsIgnoreCase ignores it, also where
// upper and lower case disagree ("ſ" is "S" in upper case; the Kelvin sign is "k" in lower case).
TEST(PresetFavouritesIndex, MatchesLikeEqualsIgnoreCase)
{
    const char* const texts[] = {"Bank Pads Warm",
                                 "BANK pads warm",
                                 "\xc3\xa4\xc3\xb6",
                                 "\xc3\x84\xc3\x96",
                                 "\xc5\xbf",
                                 "s",
                                 "S",
                                 "\xe2\x84\xaa",
                                 "k",
                                 "K",
                                 "stra\xc3\x9f"
                                 "e",
                                 "STRASSE",
                                 "",
                                 " "};
    for (const auto* a : texts)
    {
        const auto line = juce::String::fromUTF8(a);
        const ::PresetFavourites::Index index{juce::StringArray(line)};
        for (const auto* b : texts)
        {
            const auto key = juce::String::fromUTF8(b);
            EXPECT_EQ(index.contains(key), line.equalsIgnoreCase(key)) << line << " / " << key;
        }
    }
}

TEST_F(PresetFavourites, NoFileOrAnEmptyFileMarksNothing)
{
    ASSERT_TRUE(scan());
    EXPECT_TRUE(favouriteNames().isEmpty());
    folder.writeFavourites("");
    ASSERT_TRUE(scan());
    EXPECT_TRUE(favouriteNames().isEmpty());
}

TEST_F(PresetFavourites, PresetsWithEqualKeysAreMarkedTogether)
{
    folder.writeFavourites("A B T x");
    ASSERT_TRUE(scan());
    EXPECT_EQ(favouriteNames().joinIntoString("|"), "A B/T/x|A/B/T/x");
}

TEST_F(PresetFavourites, WritesKeysInScanOrderJoinedByCrLfWithoutATrailingLineEnd)
{
    ASSERT_TRUE(scan());
    EXPECT_EQ(catalogue.setFavourite(indexOf("Warm"), true), Write::written);
    EXPECT_EQ(catalogue.setFavourite(indexOf("Init"), true), Write::written);
    // Scan order: "A B/T/x", "A/B/T/x", "Bank/Pads/Cold", "Bank/Pads/Warm", "Init".
    EXPECT_EQ(folder.favouriteBytes(), "Bank Pads Warm\r\n  Init");

    ASSERT_TRUE(scan());
    EXPECT_EQ(favouriteNames(), juce::StringArray({"Bank/Pads/Warm", "./Init"})) << "read back by the next scan";
}

TEST_F(PresetFavourites, UnmarkingTheLastFavouriteLeavesAnEmptyFile)
{
    folder.writeFavourites("  Init");
    ASSERT_TRUE(scan());
    EXPECT_EQ(catalogue.setFavourite(indexOf("Init"), false), Write::written);
    EXPECT_TRUE(folder.favourites().existsAsFile());
    EXPECT_EQ(folder.favourites().getSize(), 0);
}

TEST_F(PresetFavourites, LinesMatchingNoScannedPresetAreKept)
{
    folder.writeFavourites("Gone Bank Old\r\n  Init\r\nelsewhere x");
    ASSERT_TRUE(scan());
    EXPECT_EQ(catalogue.setFavourite(indexOf("Cold"), true), Write::written);
    EXPECT_EQ(catalogue.setFavourite(indexOf("Init"), false), Write::written);
    EXPECT_EQ(folder.favouriteBytes(), "Bank Pads Cold\r\nGone Bank Old\r\nelsewhere x");

    // Many of them, in file order, with the matched lines among them dropped.
    const auto others = otherLines(20000, "\r\n");
    folder.writeFavourites((others + "  INIT\r\n" + others + "a b t X").toRawUTF8());
    ASSERT_TRUE(scan());
    EXPECT_EQ(favouriteNames().joinIntoString("|"), "A B/T/x|A/B/T/x|./Init");
    EXPECT_EQ(catalogue.setFavourite(indexOf("Init"), false), Write::written);
    EXPECT_EQ(folder.favouriteBytes(), "A B T x\r\nA B T x\r\n" + others + others.trimEnd());
}

TEST_F(PresetFavourites, NeverWrittenBeforeTheFirstScanNorWhileOneIsPending)
{
    folder.writeFavourites("  Init");
    EXPECT_EQ(catalogue.writeFavourites(), Write::notNow) << "no scan yet";

    catalogue.rescan();
    EXPECT_EQ(catalogue.writeFavourites(), Write::notNow) << "the first scan is pending";
    ASSERT_TRUE(waitForScan(catalogue));
    EXPECT_EQ(catalogue.writeFavourites(), Write::written);

    catalogue.rescan();
    EXPECT_EQ(catalogue.writeFavourites(), Write::notNow) << "a rescan is pending";
    catalogue.cancelScan();
    EXPECT_EQ(catalogue.writeFavourites(), Write::notNow) << "a cancelled scan left no entries";
    EXPECT_EQ(folder.favouriteBytes(), "  Init");
}

TEST_F(PresetFavourites, AFailedWriteReportsAndPutsTheMarkBack)
{
    ASSERT_TRUE(scan());
    // A folder in the file's place cannot be replaced by a file.
    folder.favourites().getChildFile("keep").create();
    EXPECT_EQ(catalogue.setFavourite(indexOf("Warm"), true), Write::failed);
    EXPECT_FALSE(catalogue.entryWithIndex(indexOf("Warm"))->favourite);
    EXPECT_TRUE(folder.favourites().getChildFile("keep").existsAsFile());
}

// A write the disk cuts short (no room left) fails and leaves every favourite of the old file.
TEST_F(PresetFavourites, AWriteCutShortLeavesTheOldFileWhole)
{
    folder.writeFavourites("  Init\r\nBank Pads Warm");
    const auto before = folder.favouriteBytes();
    for (const rlim_t limit : {rlim_t(0), rlim_t(before.getNumBytesAsUTF8())})
    {
        const auto end = shortwrites::inChild(limit, shortwrites::AtTheLimit::writeFails, [&] {
            return ::PresetFavourites::write(folder.favourites(), "  Init\r\nBank Pads Warm\r\nBank Pads Cold");
        });
        ASSERT_TRUE(end.finished);
        EXPECT_FALSE(end.workSucceeded) << limit;
        EXPECT_EQ(folder.favouriteBytes(), before) << limit;
        EXPECT_EQ(folder.root.findChildFiles(juce::File::findFiles, false, ".*").size(), 0)
            << "no temporary file is left";
    }
}

// What cannot be read as a favourites file is never replaced, and the scan that meets it ends:
// a FIFO would block the scan's thread (and the editor's close behind it), /dev/zero never ends.
TEST_F(PresetFavourites, AFileThatCannotBeReadIsNeverOverwritten)
{
    namespace fs = std::filesystem;
    const fs::path path = folder.favourites().getFullPathName().toStdString();
    const std::string notText = "  Init\r\n\xc3";
    // The framework's text would end at the zero byte: a toggle then wrote back only "  Init".
    const std::string zeroByte = std::string("  Init\r\n", 8) + '\0' + "\r\nBank  Warm\r\nBank  Cold";
    const struct
    {
        const char* what;
        std::optional<hostilefiles::Kind> kind; // none: a regular file of these bytes and size
        std::string bytes;
        uintmax_t size;
    } cases[] = {
        {"not UTF-8 text", std::nullopt, notText, notText.size()},
        {"text holding a zero byte", std::nullopt, zeroByte, zeroByte.size()},
        {"larger than a favourites file can be", std::nullopt, "  Init\r\n", (1u << 20) + 1},
        {"a FIFO", hostilefiles::Kind::fifo, {}, 0},
        {"a link to a FIFO", hostilefiles::Kind::linkToFifo, {}, 0},
        {"a link to /dev/zero", hostilefiles::Kind::linkToZero, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        if (c.kind)
        {
            ASSERT_TRUE(hostilefiles::make(path, *c.kind));
        }
        else
        {
            std::ofstream(path, std::ios::binary) << c.bytes;
            fs::resize_file(path, c.size);
        }
        const auto before = fs::symlink_status(path).type();

        const testsupport::Watchdog watchdog(std::string("a scan with favorite.txt as ") + c.what);
        ASSERT_TRUE(scan());
        EXPECT_EQ(catalogue.entries().size(), 5);
        EXPECT_TRUE(favouriteNames().isEmpty());
        EXPECT_EQ(catalogue.setFavourite(indexOf("Warm"), true), Write::notNow);
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        if (!c.kind)
        {
            EXPECT_EQ(fs::file_size(path), c.size);
            if (c.size == c.bytes.size())
            {
                std::ifstream in(path, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes) << "byte for byte";
            }
        }
    }
}
} // namespace
