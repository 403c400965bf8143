// Presets whose details are far longer than anyone writes them (a file of the largest size read,
// filled with distinct tags; a description of one 180,000-character word): the browser offers a
// bounded number of chips in their order, its panel holds no more than its bound per field, a
// field not shown whole cannot be edited, and neither showing nor a SAVE of another field
// changes what the file holds beyond that field.
#include "processor/PresetText.h"
#include "support/BrowserFixture.h"

#include <gtest/gtest.h>

namespace
{
using Field = PresetInfoComponent::Field;

class PresetLongDetails : public BrowserFixture
{
protected:
    void SetUp() override
    {
        // Ten presets of 64 tags each ("a000" to "a639"), all sorting before the long file's; the
        // last also spells "a005" its own way, later.
        for (int p = 0; p < 10; ++p)
        {
            juce::StringArray words;
            if (p == 9)
                words.add("A005");
            for (int t = 64 * p; words.size() < PresetEntry::kMostTags; ++t)
                words.add(tagName(t));
            writePreset("Bank/Small/Small " + juce::String(p) + ".brenor", 0.1f,
                        {{"tags", words.joinIntoString(" ").toRawUTF8()}, {"author", "Bo"}});
        }

        description = juce::String::repeatedString("W", 180000);
        const auto path = "Bank/Long/Endless.brenor";
        longFile = writePreset(path, 0.3f, {{"author", "Ann"}, {"description", description.toRawUTF8()}});
        // Distinct words filling the file up to the largest size read.
        const auto room = static_cast<int>(PresetText::kLargestFile - longFile.getSize()) - 64;
        juce::StringArray words;
        for (int i = 0, length = 0; length < room - 10; ++i)
        {
            words.add("w" + juce::String::toHexString(i));
            length += words[i].length() + 1;
        }
        tags = words.joinIntoString(" ");
        writePreset(path, 0.3f,
                    {{"author", "Ann"}, {"description", description.toRawUTF8()}, {"tags", tags.toRawUTF8()}});
        ASSERT_LE(longFile.getSize(), PresetText::kLargestFile);
        ASSERT_GT(longFile.getSize(), PresetText::kLargestFile - 1024);
    }

    static juce::String tagName(int n) { return "a" + juce::String(n).paddedLeft('0', 3); }

    // The attribute's text as the file holds it, escapes and all.
    juce::String rawAttribute(const char* name)
    {
        const auto text = longFile.loadFileAsString();
        const auto start = text.indexOf(juce::String(" ") + name + "=\"") + static_cast<int>(strlen(name)) + 3;
        return text.substring(start, text.indexOfChar(start, '"'));
    }

    PresetInfoComponent& info() { return *browser().presetInfo; }

    juce::File longFile;
    juce::String description, tags;
};

TEST_F(PresetLongDetails, ChipsAreBoundedAndTheFirstInDisplayOrder)
{
    auto& browser = openBrowser();
    auto& list = browser.tagFilterView->getList();
    ASSERT_EQ(list.getNumChips(), PresetChips::kMostChips);
    for (int i = 0; i < list.getNumChips(); ++i)
        ASSERT_EQ(list.getChip(i).value, tagName(i)) << "the first spelling of each, in order";
    EXPECT_EQ(browser.soundbankFilterView->getList().getNumChips(), 1);

    const auto* entry = table().getCatalogue().entryWithPath(longFile.getFullPathName());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->tags.size(), PresetEntry::kMostTags);
    EXPECT_EQ(entry->description.length(), PresetEntry::kLongestText);
}

TEST_F(PresetLongDetails, ThePanelShowsTheBeginningsReadOnlyAndSaveKeepsTheRest)
{
    juce::MemoryBlock before;
    ASSERT_TRUE(longFile.loadFileAsData(before));
    const auto rawDescription = rawAttribute("description"), rawTags = rawAttribute("tags");

    auto& browser = openBrowser();
    selectRow(rowOf("Endless"));
    ASSERT_EQ(browser.presetInfo->shownPath(), longFile.getFullPathName());

    const juce::String mark = juce::String(" ") + juce::String::charToString(0x2026);
    for (const auto field : {Field::author, Field::soundbank, Field::tags, Field::description})
        EXPECT_LE(info().editor(field).getTotalNumChars(), PresetInfoComponent::kLongestShown[field]) << field;
    auto& shownDescription = info().editor(Field::description);
    EXPECT_TRUE(shownDescription.isReadOnly());
    EXPECT_EQ(shownDescription.getText(),
              description.substring(0, PresetInfoComponent::kLongestShown[Field::description] - 2) + mark);
    auto& shownTags = info().editor(Field::tags);
    EXPECT_TRUE(shownTags.isReadOnly());
    EXPECT_TRUE(shownTags.getText().startsWith("w0 w1 w2 ")) << shownTags.getText().substring(0, 20);
    EXPECT_TRUE(shownTags.getText().endsWith(mark));
    EXPECT_FALSE(info().editor(Field::author).isReadOnly());
    EXPECT_EQ(info().editor(Field::author).getText(), "Ann");
    EXPECT_FALSE(info().editor(Field::soundbank).isReadOnly());

    // Keys reach a read-only field as they would from the keyboard: nothing changes.
    shownDescription.keyPressed(juce::KeyPress('x', {}, 'x'));
    EXPECT_EQ(shownDescription.getText().length(), PresetInfoComponent::kLongestShown[Field::description]);
    EXPECT_FALSE(info().anyEdited());

    guiprobe::writePicture(panel().createComponentSnapshot(panel().getLocalBounds(), true, 1.0f),
                           "preset-browser-long-details.png");
    juce::MemoryBlock shown;
    ASSERT_TRUE(longFile.loadFileAsData(shown));
    EXPECT_TRUE(shown == before) << "showing a preset never writes it";

    // Typed or pasted text stops at the bound too.
    auto& author = info().editor(Field::author);
    author.selectAll();
    author.insertTextAtCaret(juce::String::repeatedString("x", 5000));
    EXPECT_EQ(author.getTotalNumChars(), PresetInfoComponent::kLongestShown[Field::author]);
    typeInto(author, "Cy");
    click(browser.saveButton);
    EXPECT_TRUE(dialogs.messages.empty());

    const auto document = PresetText::parse(longFile);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getStringAttribute("author"), "Cy");
    EXPECT_TRUE(document->getStringAttribute("description") == description);
    EXPECT_TRUE(document->getStringAttribute("tags") == tags);
    EXPECT_TRUE(rawAttribute("description") == rawDescription) << "byte for byte";
    EXPECT_TRUE(rawAttribute("tags") == rawTags) << "byte for byte";

    // Another preset's fields are whole and editable again; the long one's are not.
    selectRow(rowOf("Small 3"));
    for (const auto field : {Field::author, Field::soundbank, Field::tags, Field::description})
        EXPECT_FALSE(info().editor(field).isReadOnly()) << field;
    juce::StringArray smallTags;
    for (int t = 192; t < 256; ++t)
        smallTags.add(tagName(t));
    EXPECT_EQ(info().editor(Field::tags).getText(), smallTags.joinIntoString(" "));
    selectRow(rowOf("Endless"));
    EXPECT_TRUE(info().editor(Field::description).isReadOnly());
    EXPECT_FALSE(info().editor(Field::author).isReadOnly());
}
} // namespace
