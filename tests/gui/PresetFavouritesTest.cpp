// The favourites file: which presets it marks, the bytes written, and the rules that keep it
// from being emptied or losing lines by accident.
#include "gui/presets/PresetFavourites.h"
#include "gui/presets/PresetMetadata.h"
#include "support/HostileFiles.h"
#include "support/PresetBrowserFolder.h"
#include "support/ShortWrites.h"
#include "support/Watchdog.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The file is read up to its limit and written no further: a star that ends the file at the
// limit exactly is written and read back, one byte more is refused.
TEST_F(PresetFavourites, AFileAtTheLimitIsReadAndNoWriteGoesPastIt)
{
    const auto limit = static_cast<size_t>(::PresetFavourites::kLargestFile);
    // The star puts "Bank Pads Cold" and a line end before the other lines.
    const size_t star = std::strlen("Bank Pads Cold\r\n");
    for (const size_t size : {limit - star, limit - star + 1})
    {
        SCOPED_TRACE(size);
        const auto before = presetbrowser::favouritesOfSize("Bank Pads Warm", size);
        folder.writeFavourites(before);
        ASSERT_TRUE(scan());
        ASSERT_EQ(favouriteNames().joinIntoString("|"), "Bank/Pads/Warm");
        const auto written = catalogue.setFavourite(indexOf("Cold"), true);
        if (size + star == limit)
        {
            EXPECT_EQ(written, Write::written);
            EXPECT_EQ(static_cast<size_t>(folder.favourites().getSize()), limit);
            ASSERT_TRUE(scan());
            EXPECT_EQ(favouriteNames().joinIntoString("|"), "Bank/Pads/Cold|Bank/Pads/Warm") << "read back";
        }
        else
        {
            EXPECT_EQ(written, Write::tooLarge);
            EXPECT_FALSE(catalogue.entryWithIndex(indexOf("Cold"))->favourite);
            EXPECT_EQ(folder.favouriteBytes(), juce::String(before)) << "byte for byte";
        }
    }
}

// Every route that rewrites the file refuses a change that would outgrow it, before anything
// changed: the favourites file, the marks and the preset files stay as they were, and the
// reason names the file.
TEST_F(PresetFavourites, AChangeThatWouldOutgrowTheFileIsRefusedAndChangesNothing)
{
    const auto nearlyFull = static_cast<size_t>(::PresetFavourites::kLargestFile) - 1;
    const auto warm = folder.root.getChildFile("Bank/Pads/Warm.brenor");
    const auto save = [&](PresetMetadata::Edit edit) {
        const auto saved = catalogue.saveMetadata({warm.getFullPathName()}, edit);
        EXPECT_TRUE(saved.refused);
        EXPECT_EQ(saved.written, 0);
        return saved.favourites;
    };
    const struct
    {
        const char* what;
        const char* lineEnd; // of the file as another program left it
        std::function<Write()> change;
    } cases[] = {
        {"a star", "\r\n", [&] { return catalogue.setFavourite(indexOf("Cold"), true); }},
        // Written back, each LF becomes CR LF.
        {"an unstar", "\n", [&] { return catalogue.setFavourite(indexOf("Warm"), false); }},
        {"a rename of a favourite", "\r\n",
         [&] {
             const auto outcome = catalogue.renameEntry(warm.getFullPathName(), "Warm Evening");
             EXPECT_TRUE(outcome.refused);
             return outcome.favourites;
         }},
        {"a save of a longer sound bank into a favourite", "\r\n",
         [&] {
             PresetMetadata::Edit edit;
             edit.soundbank = "Longer Bank";
             return save(edit);
         }},
        {"a save of a longer first tag into a favourite", "\r\n",
         [&] {
             PresetMetadata::Edit edit;
             edit.tags = "Brightest Pads";
             return save(edit);
         }},
    };
    const auto presetBefore = warm.loadFileAsString();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = presetbrowser::favouritesOfSize("Bank Pads Warm", nearlyFull, c.lineEnd);
        folder.writeFavourites(before);
        ASSERT_TRUE(scan());
        ASSERT_EQ(favouriteNames().joinIntoString("|"), "Bank/Pads/Warm");

        EXPECT_EQ(c.change(), Write::tooLarge);
        EXPECT_EQ(folder.favouriteBytes(), juce::String(before)) << "byte for byte";
        EXPECT_EQ(favouriteNames().joinIntoString("|"), "Bank/Pads/Warm");
        EXPECT_EQ(warm.loadFileAsString(), presetBefore);
        EXPECT_EQ(catalogue.entryWithPath(warm.getFullPathName())->getFavouriteKey(), "Bank Pads Warm");
        const auto reason = catalogue.describe(Write::tooLarge);
        EXPECT_TRUE(reason.contains(folder.favourites().getFullPathName()) && reason.contains("1 MiB")) << reason;

        ASSERT_TRUE(scan());
        EXPECT_EQ(favouriteNames().joinIntoString("|"), "Bank/Pads/Warm") << "the next scan reads the same marks";
    }
}

// A rename or save that changes no favourite's key leaves the file alone, so a file that only
// another program's line ends keep near the limit never stops one.
TEST_F(PresetFavourites, ChangesToPresetsThatAreNoFavouritesLeaveTheFileAlone)
{
    const auto before =
        presetbrowser::favouritesOfSize("Bank Pads Warm", static_cast<size_t>(::PresetFavourites::kLargestFile), "\n");
    folder.writeFavourites(before);
    ASSERT_TRUE(scan());
    const auto cold = folder.root.getChildFile("Bank/Pads/Cold.brenor");
    PresetMetadata::Edit edit;
    edit.soundbank = "Other Bank";
    EXPECT_EQ(catalogue.saveMetadata({cold.getFullPathName()}, edit).favourites, Write::unchanged);
    EXPECT_EQ(catalogue.renameEntry(cold.getFullPathName(), "Colder").favourites, Write::unchanged);
    EXPECT_TRUE(cold.getSiblingFile("Colder.brenor").existsAsFile());
    EXPECT_EQ(folder.favouriteBytes(), juce::String(before));
}

// What cannot be read as a favourites file is never replaced, and the scan that meets it ends:
// a FIFO would block the scan's thread (and the editor's close behind it), /dev/zero never ends.
// A star then says why, naming the file.
TEST_F(PresetFavourites, AFileThatCannotBeReadIsNeverOverwritten)
{
    namespace fs = std::filesystem;
    const fs::path path = folder.favourites().getFullPathName().toStdString();
    const std::string notText = "  Init\r\n\xc3";
    // The framework's text would end at the zero byte: a toggle then wrote back only "  Init".
    const std::string zeroByte = std::string("  Init\r\n", 8) + '\0' + "\r\nBank  Warm\r\nBank  Cold";
    using Unread = ::PresetFavourites::Unread;
    const struct
    {
        const char* what;
        std::optional<hostilefiles::Kind> kind; // none: a regular file of these bytes and size
        std::string bytes;
        uintmax_t size;
        Unread why;
        const char* says;
    } cases[] = {
        {"not UTF-8 text", std::nullopt, notText, notText.size(), Unread::notUtf8, "is not UTF-8 text"},
        {"text holding a zero byte", std::nullopt, zeroByte, zeroByte.size(), Unread::zeroByte, "holds a zero byte"},
        {"larger than a favourites file can be", std::nullopt, "  Init\r\n", (1u << 20) + 1, Unread::tooLarge,
         "is larger than 1 MiB"},
        {"a FIFO", hostilefiles::Kind::fifo, {}, 0, Unread::notAFile, "is not a file"},
        {"a link to a FIFO", hostilefiles::Kind::linkToFifo, {}, 0, Unread::notAFile, "is not a file"},
        {"a link to /dev/zero", hostilefiles::Kind::linkToZero, {}, 0, Unread::notAFile, "is not a file"},
        {"a folder", std::nullopt, {}, 0, Unread::notAFile, "is not a file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        if (c.kind)
        {
            ASSERT_TRUE(hostilefiles::make(path, *c.kind));
        }
        else if (c.why == Unread::notAFile)
        {
            fs::create_directory(path);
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
        EXPECT_EQ(catalogue.favouritesUnread(), c.why);
        EXPECT_EQ(catalogue.setFavourite(indexOf("Warm"), true), Write::notRead);
        const auto message = catalogue.describe(Write::notRead);
        EXPECT_TRUE(message.contains(folder.favourites().getFullPathName().quoted()) && message.contains(c.says))
            << message;
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        if (!c.kind && c.why != Unread::notAFile)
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
