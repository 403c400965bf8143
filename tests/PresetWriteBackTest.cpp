// What the plug-in takes it writes back so that it loads again, with the same sound and the same
// details: the host state, a preset saved under a new name and a preset saved over its file, from
// documents at the size their readers take whose free texts are made of characters the writer
// spells out longer (a quote as "&quot;", a letter beyond ASCII as "&#127929;"). The texts are
// kept to their bounds at the load, so the written document stays small whatever they held.
#include "processor/DocumentText.h"
#include "processor/KeptText.h"
#include "processor/PresetText.h"
#include "support/EscapedTexts.h"
#include "support/FullSections.h"
#include "support/HostileFiles.h"
#include "support/PresetTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
std::string stateText(QuibAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    if (block.getSize() < 9)
        return {};
    return {static_cast<const char*>(block.getData()) + 8, block.getSize() - 9};
}

bool loadState(QuibAudioProcessor& processor, const std::string& text)
{
    const auto block = hostilefiles::stateBlock(text);
    return processor.applyHostState(block.data(), static_cast<int>(block.size()));
}

juce::String times(const std::string& character, int count)
{
    return juce::String::fromUTF8(hostilefiles::repeated(character, static_cast<size_t>(count)).c_str());
}

// The texts the state carries are those of the row, each kept to its bound.
void expectKeptTexts(const std::string& state, const escapedtexts::Row& row, bool withName)
{
    const auto element = PresetText::parse(state.data(), state.size());
    ASSERT_NE(element, nullptr);
    const auto kept = times(row.character, KeptText::kLongest);
    if (withName)
    {
        EXPECT_TRUE(element->getStringAttribute("presetName") == kept);
    }
    for (const auto* name : {"author", "soundbank", "tags"})
        EXPECT_TRUE(element->getStringAttribute(name) == kept) << name;
    EXPECT_TRUE(element->getStringAttribute("description") == times(row.character, KeptText::kLongestDescription));
    const auto* tuning = element->getChildByName("tuningtable");
    ASSERT_NE(tuning, nullptr);
    EXPECT_TRUE(tuning->getStringAttribute("name") == kept);
}

class PresetWriteBack : public PresetTest
{
protected:
    // One of our documents with a sound of its own, to fill with texts.
    std::string soundDocument()
    {
        set("volume", 0.25f);
        set("filter1Cutoff", 0.125f);
        set("eqOn", 1.0f);
        auto text = stateText(*processor);
        set("volume", 0.9f);
        set("filter1Cutoff", 0.5f);
        set("eqOn", 0.0f);
        return text;
    }

    std::unique_ptr<QuibAudioProcessor> fresh() { return std::make_unique<QuibAudioProcessor>(); }

    // Loads the row's document as a host state into first; the state it then hands the host
    // carries the row's texts at their bounds and loads in a fresh plug-in, which hands back the
    // same. Returns that fresh one, or none when a step failed.
    std::unique_ptr<QuibAudioProcessor> expectStateLoadsAgain(QuibAudioProcessor& first, const std::string& text,
                                                              const escapedtexts::Row& row)
    {
        if (!loadState(first, text))
        {
            ADD_FAILURE() << "the document does not load as a host state";
            return nullptr;
        }
        const auto written = stateText(first);
        expectKeptTexts(written, row, true);
        auto second = fresh();
        if (!loadState(*second, written))
        {
            ADD_FAILURE() << "the state written back does not load";
            return nullptr;
        }
        EXPECT_EQ(stateText(*second), written);
        return second;
    }
};

// Every free text at its bound, made of the character the writer spells out longest, with every
// section at its capacity: our largest document, still far inside what a preset file may be.
TEST_F(PresetWriteBack, EveryTextAtItsBoundStaysFarInsideThePresetFileLimit)
{
    const std::string costliest = "\xf4\x8f\xbf\xbf"; // U+10FFFF, written "&#1114111;"
    const auto shortText = hostilefiles::repeated(costliest, KeptText::kLongest + 1);
    std::string texts;
    for (const auto* name : {"presetName", "author", "soundbank", "tags"})
        texts += std::string(" ") + name + "=\"" + shortText + "\"";
    texts += " description=\"" + hostilefiles::repeated(costliest, KeptText::kLongestDescription + 1) + "\"";
    ASSERT_TRUE(loadState(*processor, fullsections::document(texts, shortText)));

    const auto file = temporaryFolder().getChildFile("Largest.brenor");
    ASSERT_TRUE(processor->savePreset(file.getFullPathName()));
    EXPECT_LT(file.getSize() * 4, PresetText::kLargestFile) << "written: " << file.getSize();
    EXPECT_LT(stateText(*processor).size() * 4, static_cast<size_t>(PresetText::kLargestFile));
}

// A document at the preset file's limit, loaded as a preset file and as a host state: the state,
// a save under a new name and a save over the file each load again, giving the same sound and
// texts, the texts kept to their bounds.
TEST_F(PresetWriteBack, APresetOrStateAtTheFileLimitIsWrittenBackSoItLoadsAgain)
{
    const auto document = soundDocument();
    const auto size = static_cast<size_t>(PresetText::kLargestFile);
    for (const auto& row : escapedtexts::rows())
    {
        SCOPED_TRACE(row.what);
        const auto text = escapedtexts::filled(document, row, KeptText::kLongest + 100, size);
        ASSERT_EQ(text.size(), size);
        const auto original = temporaryFolder().getChildFile("Filled.brenor");
        ASSERT_TRUE(original.replaceWithText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), false,
                                             false, nullptr));
        ASSERT_EQ(original.getSize(), static_cast<juce::int64>(size));

        // As a host state: what the plug-in hands the host loads in a fresh one.
        ASSERT_NE(expectStateLoadsAgain(*fresh(), text, row), nullptr);

        // As a preset file: saved under a new name and over itself, it loads again.
        // A new file takes the details of the preset loaded; one saved over keeps its own.
        const auto savedAs = temporaryFolder().getChildFile("Saved as.brenor");
        savedAs.deleteFile();
        auto loaded = fresh();
        ASSERT_TRUE(loaded->loadPresetFile(original.getFullPathName()));
        EXPECT_EQ(loaded->getEditorModel().parameterValue(ParamId::volume), 0.25f);
        for (const auto& target : {savedAs, original})
        {
            SCOPED_TRACE(target.getFileName());
            ASSERT_TRUE(loaded->savePreset(target.getFullPathName()));
            EXPECT_LE(target.getSize(), PresetText::kLargestFile);
            const auto saved = stateText(*loaded);
            expectKeptTexts(saved, row, false);
            auto reloaded = fresh();
            ASSERT_TRUE(reloaded->loadPresetFile(target.getFullPathName()));
            EXPECT_EQ(stateText(*reloaded), saved);
        }
    }
}

// The project a host saves from a state at the host-state limit loads again: a description of
// raw quotes filling 64 MiB was once written back as 67 MB, past what any format reads.
TEST_F(PresetWriteBack, AStateAtItsLimitIsWrittenBackSoItLoadsAgain)
{
    const auto& row = escapedtexts::rows().front();
    const auto text =
        escapedtexts::filled(soundDocument(), row, KeptText::kLongest + 100, PresetText::kLargestStateText);
    ASSERT_EQ(text.size(), PresetText::kLargestStateText);
    const auto second = expectStateLoadsAgain(*processor, text, row);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getEditorModel().parameterValue(ParamId::volume), 0.25f);
}

// The text form is cut off at the limit without making what lies past it: a document whose text
// would be gigabytes (each wrapped attribute line starts with as many blanks as the tag name is
// long) is refused at once, and a document exactly at the limit is made whole.
TEST(DocumentText, TheFileTextIsMadeWithinItsLimitOrNotAtAll)
{
    juce::XmlElement wide(juce::String::repeatedString("t", 100000));
    for (int i = 0; i < 1000; ++i)
        wide.setAttribute("a" + juce::String(i), juce::String::repeatedString("v", 60));
    EXPECT_FALSE(DocumentText::fileText(wide, size_t{4} << 20).has_value());

    juce::XmlElement small("Quib-One");
    small.setAttribute("description", "\"<&>\n");
    const auto whole = small.toString();
    const auto size = whole.getNumBytesAsUTF8();
    const auto exact = DocumentText::fileText(small, size);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(*exact, whole.toStdString());
    EXPECT_FALSE(DocumentText::fileText(small, size - 1).has_value());
}
} // namespace
