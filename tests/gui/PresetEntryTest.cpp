// What the browser knows of one preset file: sound bank and tag from its folder, replaced by
// the file's own attributes within their bounds, and the favourite key built from them.
#include "support/CaseName.h"
#include "support/PresetBrowserFolder.h"
#include "support/TextEncodings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
struct FolderCase
{
    const char* what;
    const char* path; // below the presets folder
    const char* folder;
    const char* key;
    const char* bank;
    const char* tag;
    const char* favouriteKey;
};

const FolderCase kFolderCases[] = {
    {"directly in the presets folder", "x.brenor", ".", "", "", "", "  x"},
    {"one folder is the sound bank", "Bank/x.brenor", "Bank", "Bank", "Bank", "", "Bank  x"},
    {"two folders are bank and tag", "Bank/Pads/x.brenor", "Bank/Pads", "Bank", "Bank", "Pads", "Bank Pads x"},
    {"three folders join the key", "A/B/C/x.brenor", "A/B/C", "A B", "B", "C", "A B C x"},
    {"four folders join the key", "A/B/C/D/x.brenor", "A/B/C/D", "A B C", "C", "D", "A B C D x"},
    {"one folder keeps its blanks", " Old /x.brenor", " Old ", " Old ", " Old ", "", " Old   x"},
    {"a joined key is trimmed", " A/B/C/x.brenor", " A/B/C", "A B", "B", "C", "A B C x"},
};

class PresetEntryFolder : public ::testing::TestWithParam<FolderCase>
{};

TEST_P(PresetEntryFolder, TakesSoundBankAndTagFromTheFolder)
{
    const auto& c = GetParam();
    presetbrowser::Folder folder;
    // Each case gets a fresh Folder, so files from one row never show up in another.
    const auto file = folder.preset(c.path);

    // The index is handed in by the caller and kept as is; 7 is an arbitrary value checked on the
    // next line.
    const auto entry = PresetEntries::scanned(folder.root, file, 7);
    EXPECT_EQ(entry.index, 7);
    EXPECT_EQ(entry.path, file.getFullPathName());
    EXPECT_EQ(entry.name, "x");
    EXPECT_EQ(entry.folder, c.folder);
    EXPECT_EQ(entry.soundbankKey, c.key);
    EXPECT_EQ(entry.soundbank, c.bank);
    // StringArray("") holds one empty string, so even a file directly in the presets folder, or
    // with one folder above it, carries exactly one tag, the empty one.
    EXPECT_EQ(entry.tags, juce::StringArray(c.tag)) << "always exactly one folder tag";
    // The favourite key joins key, tag and name with single blanks: for "Bank/x.brenor" that is
    // "Bank" + " " + "" + " " + "x", giving "Bank  x" with two blanks.
    EXPECT_EQ(entry.getFavouriteKey(), c.favouriteKey);
    // No attributes were written, so the texts stay empty and nothing is marked as favourite.
    EXPECT_TRUE(entry.author.isEmpty());
    EXPECT_TRUE(entry.description.isEmpty());
    EXPECT_FALSE(entry.favourite);
}

INSTANTIATE_TEST_SUITE_P(Table, PresetEntryFolder, ::testing::ValuesIn(kFolderCases), CaseName{});

// One attribute text per row, written into a preset in Bank/Pads, and the fields expected after
// the scan.
struct AttributeCase
{
    const char* what;
    const char* attributes;
    const char* key;
    const char* bank;
    std::vector<const char*> tags; // plain texts: framework objects in static tables outlive its leak check
    const char* author;
    const char* description;
};

// The file lies in Bank/Pads: folder key and bank "Bank", folder tag "Pads".
const AttributeCase kAttributeCases[] = {
    {"no attributes keep the folder's values", "", "Bank", "Bank", {"Pads"}, "", ""},
    {"a sound bank replaces key and name", R"(soundbank="Vintage")", "Vintage", "Vintage", {"Pads"}, "", ""},
    {"an empty sound bank keeps the folder's", R"(soundbank="")", "Bank", "Bank", {"Pads"}, "", ""},
    {"tags split at blanks", R"(tags="Warm Slow")", "Bank", "Bank", {"Warm", "Slow"}, "", ""},
    {"two blanks give an empty tag", R"(tags="Warm  Slow")", "Bank", "Bank", {"Warm", "", "Slow"}, "", ""},
    {"empty tags leave none", R"(tags="")", "Bank", "Bank", {}, "", ""},
    {"author and description",
     R"(author="Ann" description="Soft &amp; wide")",
     "Bank",
     "Bank",
     {"Pads"},
     "Ann",
     "Soft & wide"},
    {"attribute names are case-sensitive", R"(Author="Ann" TAGS="Warm")", "Bank", "Bank", {"Pads"}, "", ""},
};

class PresetEntryMetadata : public ::testing::TestWithParam<AttributeCase>
{};

TEST_P(PresetEntryMetadata, TheFilesAttributesReplaceTheFolderValues)
{
    const auto& c = GetParam();
    presetbrowser::Folder folder;
    // Index 0 here: only the fields filled from attributes are checked.
    const auto entry = PresetEntries::scanned(folder.root, folder.preset("Bank/Pads/x.brenor", c.attributes), 0);
    EXPECT_EQ(entry.soundbankKey, c.key);
    EXPECT_EQ(entry.soundbank, c.bank);
    juce::StringArray tags;
    for (const auto* tag : c.tags)
        tags.add(tag);
    // An empty list and a list of one empty tag both join to the empty text, so the size is
    // compared on the next line; the "empty tags leave none" row depends on that check.
    EXPECT_EQ(entry.tags.joinIntoString("|"), tags.joinIntoString("|"));
    EXPECT_EQ(entry.tags.size(), tags.size());
    EXPECT_EQ(entry.author, c.author);
    EXPECT_EQ(entry.description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Table, PresetEntryMetadata, ::testing::ValuesIn(kAttributeCases), CaseName{});

// Four files that yield no attributes: malformed XML, a document the parser would stall on, one
// past the size bound, and a path that was never created.
TEST(PresetEntry, AFileThatCannotBeReadKeepsTheFolderValues)
{
    presetbrowser::Folder folder;
    const auto notXml = folder.root.getChildFile("Bank/Pads/broken.brenor");
    // File::create also makes the missing Bank/Pads folders, which the next two files are written
    // into.
    notXml.create();
    notXml.replaceWithText("<not closed");
    // A processing instruction inside the root: the framework's parser would never return.
    const auto stalling = folder.root.getChildFile("Bank/Pads/stalling.brenor");
    stalling.replaceWithText("<Quib-One author=\"Ann\"><?x?>text</Quib-One>");
    // Larger than any preset file (sparse zero bytes after a readable document): never read.
    const auto huge = folder.root.getChildFile("Bank/Pads/huge.brenor");
    huge.replaceWithText("<Quib-One author=\"Ann\"/>");
    // (4 << 20) + 1 is 4,194,305 bytes, one past 4 MiB; the readable start of the file shows that
    // the size alone rules it out.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), (4 << 20) + 1);

    // gone.brenor is never created, so it stands for a file that vanished between listing and
    // reading.
    for (const auto& file : {notXml, stalling, huge, folder.root.getChildFile("Bank/Pads/gone.brenor")})
    {
        const auto entry = PresetEntries::scanned(folder.root, file, 0);
        // Every unread file still gets the folder's key and tag, as if it had no attributes.
        EXPECT_EQ(entry.soundbankKey, "Bank") << file.getFileName();
        EXPECT_EQ(entry.tags, juce::StringArray("Pads")) << file.getFileName();
        EXPECT_TRUE(entry.author.isEmpty()) << file.getFileName();
    }
}

// Files saved by other programs: UTF-16 with its byte-order mark, or a single-byte encoding.
TEST(PresetEntry, ReadsTheMetadataOfFilesInOtherEncodings)
{
    presetbrowser::Folder folder;
    const auto zoe = juce::String::fromUTF8("Zo\xc3\xab M\xc3\xbcller");
    const auto cafe = juce::String::fromUTF8("Caf\xc3\xa9 \xc2\xb1 Cr\xc3\xa8me");
    const auto file = folder.root.getChildFile("Bank/Pads/x.brenor");
    file.getParentDirectory().createDirectory();
    // One file is rewritten for each encoding row, and each row is read back through a fresh scan.
    for (const auto& row : textencodings::kEncodings)
    {
        SCOPED_TRACE(row.what);
        // The same non-ASCII texts are used in every row, so a wrong decoding shows as a mismatch
        // in author, description or tags.
        const auto document = textencodings::presetDocument(row.declared, "author=\"" + zoe + "\" description=\"" +
                                                                              cafe + "\" tags=\"Warm " + cafe + "\"");
        ASSERT_TRUE(textencodings::write(file, textencodings::encoded(document, row.encoding)));

        const auto entry = PresetEntries::scanned(folder.root, file, 0);
        EXPECT_EQ(entry.author, zoe);
        EXPECT_EQ(entry.description, cafe);
        // The expected tags are split with the same blank rule the entry uses; the fixed count of
        // 4 on the next line keeps both splits from agreeing on a wrong result.
        EXPECT_EQ(entry.tags, juce::StringArray::fromTokens("Warm " + cafe, " ", ""));
        EXPECT_EQ(entry.tags.size(), 4);
    }
}

// ---- Bounds ---------------------------------------------------------------------------

constexpr int kText = PresetEntry::kLongestText, kTags = PresetEntry::kMostTags, kTag = PresetEntry::kLongestTag;

struct BoundCase
{
    const char* what;
    int author, description, soundbank; // characters in the file
    int tags, tagLength;                // tags in the file, the length of each
    bool trailingBlank;                 // a blank after the last tag: one more, empty piece
    // The rows show the brace order of Shortened: author, sound bank, tags, description.
    PresetEntry::Shortened marks;
};

// At the bound nothing is marked; one character or one tag more marks only that field. With a
// trailing blank, kTags tags give kTags + 1 pieces, so tags are marked although every real tag is
// kept.
const BoundCase kBoundCases[] = {
    {"every text at its bound", kText, kText, kText, kTags, kTag, false, {}},
    {"author one past", kText + 1, 10, 10, 1, 10, false, {true, false, false, false}},
    {"description one past", 10, kText + 1, 10, 1, 10, false, {false, false, false, true}},
    {"sound bank one past", 10, 10, kText + 1, 1, 10, false, {false, true, false, false}},
    {"one tag too many", 10, 10, 10, kTags + 1, 10, false, {false, false, true, false}},
    {"a tag one past", 10, 10, 10, 3, kTag + 1, false, {false, false, true, false}},
    {"the bound's tags and an empty piece after them", 10, 10, 10, kTags, 10, true, {false, false, true, false}},
    {"far past every bound", 200000, 200000, 200000, 20000, 3, false, {true, true, true, true}},
};

class PresetEntryBounds : public ::testing::TestWithParam<BoundCase>
{};

// Every text of two-byte characters, so that characters are counted, not bytes; each differs
// at its end, so that the first characters are the ones kept.
TEST_P(PresetEntryBounds, KeepsTheFirstCharactersAndMarksWhatWasCut)
{
    const auto& c = GetParam();
    // Gives length characters: length - 1 copies of a two-byte character and one letter, so
    // text(3, "a") has three characters but five UTF-8 bytes.
    const auto text = [](int length, const char* last) {
        return juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), length - 1) + last;
    };
    juce::StringArray tags;
    // Each tag starts with its index padded to five digits and is cut to tagLength: i = 2 with
    // length 10 gives "00002xxxxx". Tags are distinct only while tagLength is at least 5.
    for (int i = 0; i < c.tags; ++i)
        tags.add((juce::String(i).paddedLeft('0', 5) + juce::String::repeatedString("x", c.tagLength))
                     .substring(0, c.tagLength));
    // A trailing blank adds one empty piece after the last tag.
    const auto tagsText = tags.joinIntoString(" ") + (c.trailingBlank ? " " : "");

    presetbrowser::Folder folder;
    const auto file = folder.preset("Bank/Pads/x.brenor", "author=\"" + text(c.author, "a") + "\" description=\"" +
                                                              text(c.description, "d") + "\" soundbank=\"" +
                                                              text(c.soundbank, "s") + "\" tags=\"" + tagsText + "\"");
    const auto entry = PresetEntries::scanned(folder.root, file, 0);

    // substring leaves a text within the bound whole, so the same expectation covers both kept and
    // cut texts.
    EXPECT_EQ(entry.author, text(c.author, "a").substring(0, kText));
    EXPECT_EQ(entry.description, text(c.description, "d").substring(0, kText));
    EXPECT_EQ(entry.soundbankKey, text(c.soundbank, "s").substring(0, kText));
    EXPECT_EQ(entry.soundbank, entry.soundbankKey);
    // At most kTags tags are kept. In the trailing-blank row c.tags is kTags, so the empty extra
    // piece is dropped rather than kept.
    ASSERT_EQ(entry.tags.size(), std::min(c.tags, kTags));
    for (int i = 0; i < entry.tags.size(); ++i)
        EXPECT_EQ(entry.tags[i], tags[i].substring(0, kTag)) << i;
    EXPECT_EQ(entry.shortened.author, c.marks.author);
    EXPECT_EQ(entry.shortened.description, c.marks.description);
    EXPECT_EQ(entry.shortened.soundbank, c.marks.soundbank);
    EXPECT_EQ(entry.shortened.tags, c.marks.tags);
}

INSTANTIATE_TEST_SUITE_P(Table, PresetEntryBounds, ::testing::ValuesIn(kBoundCases), CaseName{});

// readMetadata reads the file at the entry's path again without a new scan.
TEST(PresetEntry, AReReadMarksAnewWhatTheFileHoldsAndKeepsTheRest)
{
    presetbrowser::Folder folder;
    const auto longText = juce::String::repeatedString("w", PresetEntry::kLongestText + 1);
    // A file directly in the presets folder, with author and description one character past the
    // bound, so both are marked.
    const auto file = folder.preset("x.brenor", "author=\"" + longText + "\" description=\"" + longText + "\"");
    auto entry = PresetEntries::scanned(folder.root, file, 0);
    ASSERT_TRUE(entry.shortened.author && entry.shortened.description);

    // Rewrites the same file with only an author attribute.
    folder.preset("x.brenor", R"(author="Ann")");
    entry.readMetadata();
    EXPECT_EQ(entry.author, "Ann");
    EXPECT_FALSE(entry.shortened.author) << "the attribute is there: its mark is set anew";
    EXPECT_EQ(entry.description, longText.substring(0, PresetEntry::kLongestText));
    EXPECT_TRUE(entry.shortened.description) << "a missing attribute keeps its field and its mark";
}

// Each expected value is the first n characters of the full join "ab  cd", where the empty middle
// tag leaves two blanks.
TEST(PresetEntry, TagTextJoinsOnlyWhatItReturns)
{
    PresetEntry entry;
    entry.tags = {"ab", "", "cd"};
    EXPECT_EQ(entry.tagText(100), "ab  cd") << "an empty tag keeps its blanks";
    // Four characters are "ab", one blank, the empty tag, one blank: "ab  ".
    EXPECT_EQ(entry.tagText(4), "ab  ");
    EXPECT_EQ(entry.tagText(0), "");
}

// The mark set by hand below must survive the re-read.
TEST(PresetEntry, AReReadChangesOnlyTheAttributesTheFileHolds)
{
    presetbrowser::Folder folder;
    const auto file = folder.preset("Bank/Pads/x.brenor", R"(author="Ann" tags="Warm")");
    auto entry = PresetEntries::scanned(folder.root, file, 0);
    entry.favourite = true;

    // The rewrite drops author and tags and adds only a sound bank.
    folder.preset("Bank/Pads/x.brenor", R"(soundbank="Other")");
    entry.readMetadata();
    EXPECT_EQ(entry.author, "Ann") << "a removed attribute does not reset its field";
    EXPECT_EQ(entry.tags, juce::StringArray("Warm"));
    EXPECT_EQ(entry.soundbankKey, "Other");
    // The tag "Warm" is kept from the first read, so the key becomes "Other" + " " + "Warm" + " "
    // + "x".
    EXPECT_EQ(entry.getFavouriteKey(), "Other Warm x") << "a new sound bank changes the key";
    EXPECT_TRUE(entry.favourite);
}

// updatePath reads nothing from the file. Only path, folder and name follow the new path.
TEST(PresetEntry, ARenamedEntryKeepsEverythingButPathFolderAndName)
{
    presetbrowser::Folder folder;
    auto entry = PresetEntries::scanned(folder.root, folder.preset("A/B/C/x.brenor", R"(author="Ann")"), 3);
    entry.favourite = true;
    const auto moved = folder.root.getChildFile("D/y.brenor").getFullPathName();

    // The entry moves from A/B/C to D, yet key "A B", bank "B" and tag "C" from the old folders
    // stay, as do index, author and the favourite mark.
    PresetEntries::updatePath(entry, folder.root, moved);
    EXPECT_EQ(entry.path, moved);
    EXPECT_EQ(entry.folder, "D");
    EXPECT_EQ(entry.name, "y");
    EXPECT_EQ(entry.index, 3);
    EXPECT_EQ(entry.soundbankKey, "A B");
    EXPECT_EQ(entry.soundbank, "B");
    EXPECT_EQ(entry.tags, juce::StringArray("C"));
    EXPECT_EQ(entry.author, "Ann");
    EXPECT_TRUE(entry.favourite);
}
} // namespace
