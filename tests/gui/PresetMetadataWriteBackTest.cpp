// SAVE in the browser rewrites the whole preset file, every attribute and element it holds, in
// the preset files' text form. Written back, a file near the size limit can grow past it (quotes,
// line ends and letters beyond ASCII become references of several bytes, a long tag name indents
// every wrapped attribute line): such a file is left as it was and the save says so, and any file
// that is written loads again with its texts whole.
#include "gui/presets/PresetMetadata.h"
#include "processor/PresetText.h"
#include "support/EscapedTexts.h"
#include "support/PresetBrowserFolder.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{
using PresetMetadata::WriteResult;

// A little under the limit, so that the indentation and line ends the text form adds leave room
// for the texts whose characters are written as they stand.
constexpr size_t kFileSize = static_cast<size_t>(PresetText::kLargestFile) - (64 << 10);
const std::string kDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quib-One version=\"6\" volume=\"0.25\">"
                              "<tuningtable name=\"\"></tuningtable></Quib-One>";

juce::String bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block.toBase64Encoding();
}

TEST(PresetMetadataWriteBack, AFileNearTheLimitIsWrittenSoItLoadsAgainOrLeftAsItWas)
{
    presetbrowser::Folder folder;
    const auto file = folder.root.getChildFile("Filled.brenor");
    for (const auto& row : escapedtexts::rows())
    {
        SCOPED_TRACE(row.what);
        const auto text = escapedtexts::filled(kDocument, row, 100, kFileSize);
        ASSERT_EQ(text.size(), kFileSize);
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        const auto before = PresetText::parse(file);
        ASSERT_NE(before, nullptr);
        const auto original = bytesOf(file);

        PresetMetadata::Edit edit;
        edit.author = "Ann";
        const auto result = PresetMetadata::writeToFile(file, edit);
        ASSERT_TRUE(result == WriteResult::written || result == WriteResult::tooLarge);
        if (result == WriteResult::tooLarge)
        {
            EXPECT_EQ(bytesOf(file), original);
            continue;
        }
        EXPECT_LE(file.getSize(), PresetText::kLargestFile);
        const auto after = PresetText::parse(file);
        ASSERT_NE(after, nullptr) << "the written file loads again";
        EXPECT_EQ(after->getStringAttribute("author"), "Ann");
        for (const auto* name : {"presetName", "soundbank", "tags", "description"})
            EXPECT_TRUE(after->getStringAttribute(name) == before->getStringAttribute(name)) << name;
        EXPECT_EQ(after->getStringAttribute("volume"), "0.25");
    }

    // Characters written as they stand, or as the reference they were read from, fit; a quote
    // read raw is written as six bytes and does not.
    const auto resultFor = [&](const char* what) {
        for (const auto& row : escapedtexts::rows())
            if (std::string(row.what) == what)
            {
                const auto text = escapedtexts::filled(kDocument, row, 100, kFileSize);
                file.replaceWithData(text.data(), text.size());
                return PresetMetadata::writeToFile(file, {});
            }
        return WriteResult::missing;
    };
    EXPECT_EQ(resultFor("a single quote"), WriteResult::written);
    EXPECT_EQ(resultFor("an ampersand"), WriteResult::written);
    EXPECT_EQ(resultFor("a double quote, raw inside single quotes"), WriteResult::tooLarge);
}

// An element of a long name and many attributes within every limit of the reader: written in the
// text form, each wrapped attribute line would start with half a million blanks, half a gigabyte
// in all. The save is refused without making that text, and the browser's SAVE says why.
TEST(PresetMetadataWriteBack, AFileThatWouldBeWrittenHugeIsRefusedAtOnceAndReported)
{
    presetbrowser::Folder folder;
    std::string text = "<Quib-One version=\"6\"><" + std::string(500000, 't');
    for (int i = 0; i < 1000; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::string(60, 'v') + "\"";
    text += "/></Quib-One>";
    const auto file = folder.root.getChildFile("Wide.brenor");
    ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
    ASSERT_NE(PresetText::parse(file), nullptr) << "the reader takes it";

    PresetCatalogue catalogue{folder.root, "brenor"};
    catalogue.rescan();
    ASSERT_TRUE(presetbrowser::waitForScan(catalogue));
    PresetMetadata::Edit edit;
    edit.author = "Ann";
    const testsupport::Watchdog watchdog("a save whose text would be half a gigabyte");
    const auto save = catalogue.saveMetadata({file.getFullPathName()}, edit);
    EXPECT_EQ(save.written, 0);
    ASSERT_EQ(save.failures.size(), 1);
    EXPECT_EQ(save.failures[0].second, WriteResult::tooLarge);
    EXPECT_TRUE(PresetMetadata::describe(WriteResult::tooLarge).contains("4 MiB"));
    EXPECT_EQ(file.getSize(), static_cast<juce::int64>(text.size()));
}

// A file read at one of the reader's limits on attributes and names passes it when SAVE adds an
// attribute the file did not have: such a file is left as it was, and one a step inside the limit
// is written and loads again.
TEST(PresetMetadataWriteBack, AFileAtTheReadersLimitsIsLeftAsItWasWhenAnEditWouldPassThem)
{
    using XmlStructure::kMostAttributes, XmlStructure::kMostAttributesInDocument, XmlStructure::kMostNames;
    // attributes(n, first): n attributes named a<first> on.
    const auto attributes = [](int n, int first = 0) {
        std::string text;
        for (int i = first; i < first + n; ++i)
            text += " a" + std::to_string(i) + "=\"\"";
        return text;
    };
    // The root's tag and "version" are two names, "c" a third.
    const auto children = [&](int count, int each) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<c" + attributes(each) + "/>";
        return text;
    };
    const auto names = [&](int n) {
        std::string text;
        for (int first = 0; first < n; first += kMostAttributes)
            text += "<c" + attributes(std::min(kMostAttributes, n - first), first) + "/>";
        return text;
    };
    const struct
    {
        const char* what;
        std::function<std::string(int spare)> document; // spare: how far inside the limit
    } cases[] = {
        {"attributes on the root",
         [&](int spare) { return "<Quib-One version=\"6\"" + attributes(kMostAttributes - 1 - spare) + "/>"; }},
        {"distinct names",
         [&](int spare) { return "<Quib-One version=\"6\">" + names(kMostNames - 3 - spare) + "</Quib-One>"; }},
        {"attributes in the document",
         [&](int spare) {
             // "version" and 63 full children leave the last child this many.
             const int last = kMostAttributesInDocument - 1 - 63 * kMostAttributes - spare;
             return "<Quib-One version=\"6\">" + children(63, kMostAttributes) + "<c" + attributes(last) + "/>" +
                    "</Quib-One>";
         }},
    };
    presetbrowser::Folder folder;
    const auto file = folder.root.getChildFile("Limits.brenor");
    PresetMetadata::Edit edit;
    edit.author = "Ann";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const int spare : {0, 1})
        {
            const auto text = c.document(spare);
            ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
            ASSERT_NE(PresetText::parse(file), nullptr) << "the reader takes it";
            const auto original = bytesOf(file);
            const auto result = PresetMetadata::writeToFile(file, edit);
            if (spare == 0)
            {
                EXPECT_EQ(result, WriteResult::notReadBack);
                EXPECT_EQ(bytesOf(file), original);
            }
            else
            {
                EXPECT_EQ(result, WriteResult::written);
                const auto after = PresetText::parse(file);
                ASSERT_NE(after, nullptr) << "the written file loads again";
                EXPECT_EQ(after->getStringAttribute("author"), "Ann");
            }
        }
    }
    EXPECT_TRUE(PresetMetadata::describe(WriteResult::notReadBack).contains("could not be read again"));
}
} // namespace
