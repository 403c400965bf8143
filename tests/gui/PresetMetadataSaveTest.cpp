// SAVE in the browser: tags normalisation, metadata written into several files without
// touching their other attributes, and renames that either happen whole or change nothing.
#include "engine/Utf8Check.h"
#include "gui/presets/PresetMetadata.h"
#include "processor/PresetText.h"
#include "support/CaseName.h"
#include "support/PresetBrowserFolder.h"
#include "support/ShortWrites.h"
#include "support/TextEncodings.h"

#include <gtest/gtest.h>

namespace
{
using presetbrowser::waitForScan;
using PresetMetadata::RenameResult;
using PresetMetadata::WriteResult;

// The typed text, and the form normaliseTags must store for it.
struct TagsCase
{
    const char* what;
    const char* typed;
    const char* stored;
};

// Worked case: "Bass,lead;bass  Pad" splits on commas, semicolons and blanks into Bass, lead, bass
// and Pad. bass repeats Bass ignoring case, so the first spelling stays, giving "Bass lead Pad".
const TagsCase kTagsCases[] = {
    {"commas semicolons and double blanks", "Bass,lead;bass  Pad", "Bass lead Pad"},
    {"blank around separators", " Warm , Soft ;Dark ", "Warm Soft Dark"},
    {"duplicates ignore case, the first stays", "pad PAD Pad keys", "pad keys"},
    {"only separators give nothing", " ,; ,", ""},
    {"empty", "", ""},
    {"tabs are trimmed from pieces", "a\t b", "a b"},
};

class PresetTagsNormalisation : public ::testing::TestWithParam<TagsCase>
{};

TEST_P(PresetTagsNormalisation, StoresSingleBlankSeparatedDistinctTags)
{
    EXPECT_EQ(PresetMetadata::normaliseTags(GetParam().typed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Table, PresetTagsNormalisation, ::testing::ValuesIn(kTagsCases), CaseName{});

class PresetMetadataSave : public ::testing::Test
{
protected:
    // Returns the wait's result. Callers ASSERT on it, so no test edits a catalogue that is still
    // scanning.
    bool scan()
    {
        catalogue.rescan();
        return waitForScan(catalogue);
    }

    static std::unique_ptr<juce::XmlElement> read(const juce::File& file) { return PresetText::parse(file); }

    presetbrowser::Folder folder;
    // Declared after folder, because it is built on folder.root.
    PresetCatalogue catalogue{folder.root, "brenor"};
};

TEST_F(PresetMetadataSave, ThreeFilesGetTheEditedTagsAndKeepTheirOtherAttributes)
{
    // Three files with different attribute sets. The edit must change only tags, and every file
    // here also carries volume 0.5, which must survive.
    const juce::Array<juce::File> files{
        folder.preset("Bank/Pads/a.brenor", R"(author="Ann" description="one")"),
        folder.preset("Bank/Pads/b.brenor", R"(tags="Old" soundbank="Mine" cutoff="0.25")"),
        folder.preset("Bank/Pads/c.brenor"),
    };
    // Worked key: "Bank Pads a" becomes "Bank Warm a" once a's first tag is Warm.
    folder.writeFavourites("Bank Pads a");
    ASSERT_TRUE(scan());

    PresetMetadata::Edit edit;
    // Normalises to "Warm Soft": the duplicate warm is dropped, and the separators become single
    // blanks.
    edit.tags = "Warm, warm;Soft";
    const auto save = catalogue.saveMetadata(
        {files[0].getFullPathName(), files[1].getFullPathName(), files[2].getFullPathName()}, edit);
    EXPECT_EQ(save.written, 3);
    EXPECT_TRUE(save.failures.isEmpty());
    // All three files are written, and the favourites key changed, so the favourites file is
    // rewritten too.
    EXPECT_EQ(save.favourites, PresetCatalogue::FavouritesWrite::written);

    for (const auto& file : files)
    {
        const auto document = read(file);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->getStringAttribute("tags"), "Warm Soft") << file.getFileName();
        EXPECT_EQ(document->getStringAttribute("volume"), "0.5") << file.getFileName();
        EXPECT_EQ(document->getTagName(), PresetSections::rootTag);
    }
    EXPECT_EQ(read(files[0])->getStringAttribute("author"), "Ann");
    EXPECT_EQ(read(files[0])->getStringAttribute("description"), "one");
    EXPECT_EQ(read(files[1])->getStringAttribute("soundbank"), "Mine");
    EXPECT_EQ(read(files[1])->getStringAttribute("cutoff"), "0.25");
    // c had no author, and the edit sets none, so none is added.
    EXPECT_FALSE(read(files[2])->hasAttribute("author"));
    EXPECT_TRUE(files[0].loadFileAsString().contains("\r\n")) << "preset files keep CR LF";

    // The entries were re-read; the favourite's key changed with its first tag and was stored.
    EXPECT_EQ(catalogue.entryWithPath(files[1].getFullPathName())->tags, juce::StringArray({"Warm", "Soft"}));
    EXPECT_EQ(folder.favouriteBytes(), "Bank Warm a");
}

TEST_F(PresetMetadataSave, TrimsAuthorAndSoundBankButKeepsTheDescriptionAsTyped)
{
    const auto file = folder.preset("x.brenor", R"(tags="Keep")");
    ASSERT_TRUE(scan());
    PresetMetadata::Edit edit;
    // Author and soundbank are trimmed, including the newline; the description keeps its blanks
    // and line break.
    edit.author = "  Ann \n";
    edit.soundbank = " Mine ";
    edit.description = "  two\nlines  ";
    EXPECT_EQ(PresetMetadata::writeToFile(file, edit), WriteResult::written);
    const auto document = read(file);
    EXPECT_EQ(document->getStringAttribute("author"), "Ann");
    EXPECT_EQ(document->getStringAttribute("soundbank"), "Mine");
    EXPECT_EQ(document->getStringAttribute("description"), "  two\nlines  ");
    // Tags are not set in this Edit, so the file keeps its own.
    EXPECT_EQ(document->getStringAttribute("tags"), "Keep");
}

TEST_F(PresetMetadataSave, StopsAtAMissingFileAndReportsFilesItCouldNotWrite)
{
    const auto good = folder.preset("a.brenor");
    const auto broken = folder.root.getChildFile("b.brenor");
    broken.replaceWithText("not a preset");
    const auto after = folder.preset("c.brenor");
    ASSERT_TRUE(scan());

    PresetMetadata::Edit edit;
    edit.author = "Ann";
    // The order matters: good is written, broken fails to parse, gone is missing and stops the
    // run, so after is never reached.
    const auto save =
        catalogue.saveMetadata({good.getFullPathName(), broken.getFullPathName(),
                                folder.root.getChildFile("gone.brenor").getFullPathName(), after.getFullPathName()},
                               edit);
    EXPECT_EQ(save.written, 1);
    ASSERT_EQ(save.failures.size(), 2);
    // Failures are reported in the order the files were given.
    EXPECT_EQ(save.failures[0].second, WriteResult::notParsed);
    EXPECT_EQ(save.failures[1].second, WriteResult::missing);
    EXPECT_TRUE(save.stoppedAtMissingFile);
    // A file that does not parse is left untouched.
    EXPECT_EQ(broken.loadFileAsString(), "not a preset");
    EXPECT_FALSE(read(after)->hasAttribute("author")) << "files after the missing one are not touched";
    EXPECT_EQ(read(good)->getStringAttribute("author"), "Ann");
}

// A file another program saved in UTF-16 or Latin-1 is written back in the preset files' own
// form, UTF-8, with its texts as they were.
TEST_F(PresetMetadataSave, AFileInAnotherEncodingIsWrittenBackAsUtf8WithItsTextsIntact)
{
    const auto zoe = juce::String::fromUTF8("Zo\xc3\xab M\xc3\xbcller"), cafe = juce::String::fromUTF8("Caf\xc3\xa9");
    const auto file = folder.root.getChildFile("x.brenor");
    // Each row declares one encoding and writes in another; the same file is rewritten from
    // scratch every round.
    for (const auto& row : textencodings::kEncodings)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(textencodings::write(
            file, textencodings::encoded(textencodings::presetDocument(row.declared, "author=\"" + zoe + "\""),
                                         row.encoding)));
        PresetMetadata::Edit edit;
        edit.description = cafe;
        ASSERT_EQ(PresetMetadata::writeToFile(file, edit), WriteResult::written);

        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        ASSERT_TRUE(utf8::isWellFormed(bytes.getData(), bytes.getSize()));
        // Whatever the source encoding, the result starts with a UTF-8 declaration and CR LF.
        EXPECT_TRUE(bytes.toString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        const auto document = read(file);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->getStringAttribute("author"), zoe);
        EXPECT_EQ(document->getStringAttribute("description"), cafe);
    }
}

// A name of n three-byte characters: 80 of them make a file name the file system takes (240
// bytes), once too long for the framework's temporary file beside it; 100 make one it refuses
// (300 bytes), which the framework's legal-name rule, counting characters, still lets through.
juce::String euros(int n)
{
    return juce::String::repeatedString(juce::String::fromUTF8("\xe2\x82\xac"), n);
}

// An edit the disk cuts short (no room left) fails and leaves the file byte for byte as it was;
// the browser reports it. A name as long as the file system takes is edited like any other.
TEST_F(PresetMetadataSave, AWriteCutShortIsReportedAndLeavesTheFileAsItWas)
{
    const auto file = folder.preset("Warm.brenor", R"(author="Ann")");
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));
    ASSERT_TRUE(scan());

    PresetMetadata::Edit edit;
    edit.author = "Bob";
    // With limit 0 nothing can be written. Bob is as long as Ann, so the new file has the old
    // size, and a limit one byte below it cuts off only the last byte.
    for (const rlim_t limit : {rlim_t(0), rlim_t(before.getSize() - 1)})
    {
        const auto end = shortwrites::inChild(limit, shortwrites::AtTheLimit::writeFails, [&] {
            // The work reports success only when writeToFile returns writeFailed.
            return PresetMetadata::writeToFile(file, edit) == WriteResult::writeFailed;
        });
        ASSERT_TRUE(end.finished);
        EXPECT_TRUE(end.workSucceeded) << "reported as a failed write, limit " << limit;
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        EXPECT_EQ(after, before);
        // No dot-named file may remain beside the preset after the failed write.
        EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, ".*").size(), 0)
            << "no temporary file is left";
    }
    EXPECT_FALSE(PresetMetadata::describe(WriteResult::writeFailed).isEmpty());

    // Eighty three-byte characters plus ".brenor" make 247 bytes, short enough to save like any
    // other file.
    const auto longName = folder.preset(euros(80) + ".brenor", R"(author="Ann")");
    ASSERT_TRUE(scan());
    const auto save = catalogue.saveMetadata({longName.getFullPathName()}, edit);
    EXPECT_EQ(save.written, 1);
    EXPECT_TRUE(save.failures.isEmpty());
    EXPECT_EQ(catalogue.entryWithPath(longName.getFullPathName())->author, "Bob");
}

// ---- Rename ---------------------------------------------------------------------------

struct RefusalCase
{
    const char* what;
    const char* name;
    RenameResult result;
};

// Each refused name must leave the file, its entry and the favourites file exactly as they were.
const RefusalCase kRefusals[] = {
    {"empty", "", RenameResult::emptyName},
    {"only blanks", "   ", RenameResult::emptyName},
    {"a slash", "Sub/Warm", RenameResult::pathInName},
    {"a backslash", "Sub\\Warm", RenameResult::pathInName},
    {"dot dot", "..", RenameResult::pathInName},
    {"dot dot inside", "a..b", RenameResult::pathInName},
    {"a character a file name drops", "Warm?", RenameResult::illegalName},
    {"a colon", "A:B", RenameResult::illegalName},
    {"too long",
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxx",
     RenameResult::illegalName},
    {"another preset's name", "Other", RenameResult::targetExists},
    {"a folder's name", "Folder", RenameResult::targetExists},
};

class PresetRenameRefusal : public ::testing::TestWithParam<RefusalCase>
{};

TEST_P(PresetRenameRefusal, RefusesAndTouchesNoFile)
{
    const auto& c = GetParam();
    presetbrowser::Folder folder;
    const auto preset = folder.preset("Bank/Warm.brenor", R"(author="Ann")");
    const auto other = folder.preset("Bank/Other.brenor");
    folder.root.getChildFile("Bank/Folder.brenor").createDirectory();
    PresetCatalogue catalogue(folder.root, "brenor");
    // The favourites line has an empty middle word between its two blanks; the test requires it
    // unchanged, byte for byte.
    folder.writeFavourites("Bank  Warm");
    catalogue.rescan();
    ASSERT_TRUE(waitForScan(catalogue));
    // Counts every file and folder, so any leftover or extra file after the refusal shows up as a
    // changed count.
    const auto before = folder.root.findChildFiles(juce::File::findFilesAndDirectories, true).size();

    const auto outcome = catalogue.renameEntry(preset.getFullPathName(), c.name);
    EXPECT_EQ(outcome.rename.result, c.result);
    EXPECT_EQ(outcome.rename.file, preset);
    EXPECT_FALSE(PresetMetadata::describe(c.result).isEmpty());
    EXPECT_TRUE(preset.existsAsFile());
    EXPECT_EQ(PresetText::parse(other)->getStringAttribute("volume"), "0.5") << "the other file is whole";
    EXPECT_EQ(folder.root.findChildFiles(juce::File::findFilesAndDirectories, true).size(), before);
    EXPECT_NE(catalogue.entryWithPath(preset.getFullPathName()), nullptr);
    EXPECT_EQ(folder.favouriteBytes(), "Bank  Warm");
}

INSTANTIATE_TEST_SUITE_P(Table, PresetRenameRefusal, ::testing::ValuesIn(kRefusals), CaseName{});

TEST_F(PresetMetadataSave, ARenameMovesTheFileAndTheEntryKeepsItsMark)
{
    const auto preset = folder.preset("Bank/Pads/Warm.brenor", R"(author="Ann")");
    folder.writeFavourites("Bank Pads Warm\r\nKept line");
    ASSERT_TRUE(scan());
    // The index is kept, so the same entry can be looked up again after the rename.
    const int index = catalogue.entryWithPath(preset.getFullPathName())->index;

    // Surrounding blanks are trimmed, so the file becomes Warmer.brenor.
    const auto outcome = catalogue.renameEntry(preset.getFullPathName(), "  Warmer  ");
    ASSERT_EQ(outcome.rename.result, RenameResult::renamed);
    const auto renamed = folder.root.getChildFile("Bank/Pads/Warmer.brenor");
    EXPECT_EQ(outcome.rename.file, renamed);
    EXPECT_FALSE(preset.exists());
    EXPECT_EQ(PresetText::parse(renamed)->getStringAttribute("author"), "Ann");

    const auto* entry = catalogue.entryWithIndex(index);
    EXPECT_EQ(entry->path, renamed.getFullPathName());
    const auto visible = catalogue.refreshed(catalogue.entries());
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible[0].name, "Warmer") << "the table's copies follow";
    EXPECT_EQ(entry->name, "Warmer");
    EXPECT_TRUE(entry->favourite);
    EXPECT_EQ(outcome.favourites, PresetCatalogue::FavouritesWrite::written);
    // Only the key's last word changes; the second line and the CR LF stay as they were.
    EXPECT_EQ(folder.favouriteBytes(), "Bank Pads Warmer\r\nKept line");
}

TEST_F(PresetMetadataSave, ALetterCaseOnlyRenameRenames)
{
    const auto preset = folder.preset("warm.brenor");
    ASSERT_TRUE(scan());
    const auto outcome = catalogue.renameEntry(preset.getFullPathName(), "Warm");
    ASSERT_EQ(outcome.rename.result, RenameResult::renamed);
    // Only the letter case differs; the file must still be renamed on disk.
    EXPECT_EQ(folder.root.findChildFiles(juce::File::findFiles, false, "*.brenor")[0].getFileName(), "Warm.brenor");
    EXPECT_EQ(catalogue.entries()[0].name, "Warm");
}

TEST_F(PresetMetadataSave, TheSameNameOrAMissingFileRenamesNothing)
{
    const auto preset = folder.preset("Warm.brenor");
    ASSERT_TRUE(scan());
    // " Warm " trims to the current name, so the result is unchanged; an empty path counts as a
    // missing source.
    EXPECT_EQ(catalogue.renameEntry(preset.getFullPathName(), " Warm ").rename.result, RenameResult::unchanged);
    EXPECT_EQ(catalogue.renameEntry("", "New").rename.result, RenameResult::sourceMissing);
    EXPECT_EQ(catalogue.renameEntry(folder.root.getChildFile("gone.brenor").getFullPathName(), "New").rename.result,
              RenameResult::sourceMissing);
    EXPECT_TRUE(preset.existsAsFile());
    EXPECT_FALSE(folder.root.getChildFile("New.brenor").exists());
}

TEST_F(PresetMetadataSave, AFailedMoveChangesNothingAndIsReported)
{
    const auto preset = folder.preset("Bank/Warm.brenor");
    folder.writeFavourites("Bank  Warm");
    ASSERT_TRUE(scan());

    // A hundred three-byte characters make 300 bytes. The name passes the character-counting
    // legality check, so the failure comes from the move itself.
    const auto outcome = catalogue.renameEntry(preset.getFullPathName(), euros(100));
    EXPECT_EQ(outcome.rename.result, RenameResult::moveFailed);
    EXPECT_EQ(outcome.rename.file, preset);
    EXPECT_TRUE(preset.existsAsFile());
    // The folder still holds only the original file, with no partial copy beside it.
    EXPECT_EQ(preset.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ(catalogue.entries()[0].path, preset.getFullPathName());
    // The favourites file is not rewritten after a failed move.
    EXPECT_EQ(outcome.favourites, PresetCatalogue::FavouritesWrite::unchanged);
    EXPECT_EQ(folder.favouriteBytes(), "Bank  Warm");
}
} // namespace
