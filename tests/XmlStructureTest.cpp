// The scan that stands before the framework's XML parser: documents of ours pass, deep nesting
// and the constructs through which a short text makes the parser build deep or endless trees
// are refused, and whatever the scan lets through the parser never nests deeper than allowed.
#include "processor/XmlStructure.h"
#include "processor/PresetText.h"
#include "support/PresetFolders.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace
{
std::string nested(int depth, const std::string& inner = {})
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

int treeDepth(const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement())
            deepest = std::max(deepest, treeDepth(*child));
    return deepest + 1;
}

TEST(XmlStructure, LetsPlainDocumentsThroughAndRefusesWhatMakesTheParserGoDeep)
{
    const auto limit = XmlStructure::kDeepestNesting;
    const struct
    {
        const char* what;
        std::string text;
        bool safe;
    } cases[] = {
        {"a preset as the processor writes it",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quib-One version=\"6\" volume=\"0.5\"\r\n"
         "    presetName=\"Pad &amp; &quot;Bells&quot;&#13;&#10;\">\r\n  <matrix>\r\n    <connection source=\"3\"/>\r\n"
         "  </matrix>\r\n  <midimap/>\r\n</Quib-One>\r\n",
         true},
        {"comments, a declaration and an instruction before the root",
         "<?xml version=\"1.0\"?>\n<?editor note?>\n<!-- a <b><b><b> -->\n<r/>", true},
        {"single quotes, spaces around =, a gap after <", "< r a = 'x<y' b=\"1\"\t/>", true},
        {"what follows the root is not read", "<r/>" + nested(100), true},
        {"nesting at the limit", nested(limit), true},
        {"a leaf one below the limit", nested(limit - 1, "<b/>"), true},
        {"comments and CDATA inside are not elements", nested(limit, "<!--<a><a>--><![CDATA[<a><a>]]>&lt;a&gt;&#60;a>"),
         true},
        {"predefined references in any case, character references", "<r a=\"&AMP;&Lt;&#x1F600;&#128512;\"/>", true},

        // The parser reads nothing of these, or, in a UTF-8 locale, skips the character as white
        // space and reads what follows, which this scan has not read.
        {"empty", "", false},
        {"no element", "  just text", false},
        {"U+3000 before the root", "\xe3\x80\x80" + nested(limit + 1), false},
        {"the declaration, then U+2028 before the root", "<?xml version=\"1.0\"?>\xe2\x80\xa8<r/>", false},
        {"U+3000, then a declaration naming a file", "\xe3\x80\x80<!DOCTYPE r SYSTEM \"/dev/zero\"><r/>", false},
        {"U+00A0 before the root", "\xc2\xa0<r/>", false},
        {"one level too deep", nested(limit + 1), false},
        {"a leaf one level too deep", nested(limit, "<b/>"), false},
        {"30,000 levels", "<Quib-One version=\"6\">" + nested(30000) + "</Quib-One>", false},
        {"deep after siblings closed", "<r>" + nested(3) + nested(limit) + "</r>", false},
        {"a document type declaration", "<!DOCTYPE r [<!ENTITY e \"<a><a><a>\">]><r>&e;</r>", false},
        {"a declaration inside the root", "<r><!DOCTYPE x></r>", false},
        {"an unknown entity, which the parser reads elements out of", "<r>&" + nested(limit + 1) + ";</r>", false},
        {"an unknown entity in an attribute swallowing the quote", "<r a=\"&x\" b=\";\"/>", false},
        {"a bare ampersand", "<r>rock & roll</r>", false},
        {"a quote outside an attribute", "<r \"" + nested(limit) + "\"/>", false},
        {"an attribute without a value", "<r a><b/></r>", false},
        {"an unquoted value", "<r a=1/>", false},
        {"a name that is not ASCII", "<r\xc3\xa9/>", false},
        {"a name that starts with a digit", "<r><1a/></r>", false},
        {"character reference to nothing", "<r a=\"&#0;\"/>", false},
        {"character reference to a surrogate", "<r a=\"&#xD800;\"/>", false},
        {"character reference past U+10FFFF", "<r a=\"&#x7FFFFFFF;\"/>", false},
        {"too many digits", "<r a=\"&#0000000000065;\"/>", false},
        {"an instruction inside the root", "<r><?x?>text</r>", false},
        {"cut short inside the root", "<r><a>", false},
        {"an unterminated comment", "<r><!-- </r>", false},
        {"an unterminated tag", "<r a=\"1\"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlStructure::isSafeToParse(c.text), c.safe);
        // Every parse of ours goes through the scan, so a refused text never reaches the parser.
        if (!c.safe)
        {
            EXPECT_EQ(PresetText::parse(c.text.data(), c.text.size()), nullptr);
        }
    }
}

// The fixture crashed the framework's parser (stack overflow) as a preset, host state and
// default preset; now it is refused before the parser sees it.
TEST(XmlStructure, TheDeepNestingFixtureIsRefusedEverywhere)
{
    const auto file = presetfolders::deepNestingFixture();
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(PresetText::parse(bytes.getData(), bytes.getSize()), nullptr);
    EXPECT_EQ(PresetText::parseDocument(bytes.getData(), bytes.getSize()), nullptr);
    EXPECT_EQ(PresetText::parse(file), nullptr);
}

// Texts made of the pieces where a scan could read a text otherwise than the parser does (quotes,
// references, comments, sections, gaps, stray characters). Whatever the scan lets through, the
// parser builds no tree deeper than the scan allowed: a scan that lost track would let it.
TEST(XmlStructure, WhatTheScanLetsThroughTheParserNeverNestsDeeper)
{
    // U+3000 and U+2028: white space to the parser in the UTF-8 locale the tests run in.
    const char* const pieces[] = {"<a>", "<a>",  "</a>", "<a/>",  "<b x=\"",      "\"",          "'", "=", " ", "&",
                                  ";",   "&lt;", "<!--", "-->",   "<![CDATA[",    "]]>",         "<", ">", "/", "t",
                                  "<?",  "?>",   "<!",   "&#60;", "\xe3\x80\x80", "\xe2\x80\xa8"};
    // What may stand before the root element.
    const char* const prologue[] = {"",         " ", "\xe3\x80\x80", "\xe2\x80\xa8", "<?xml version=\"1.0\"?>",
                                    "<!-- -->", "t", "<!DOCTYPE r>"};
    constexpr int kLimit = 3;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<size_t> pickPrologue(0, std::size(prologue) - 1);
    std::uniform_int_distribution<int> length(1, 16);
    int letThrough = 0;
    // A text the scan misread may also be one the parser never finishes.
    const testsupport::Watchdog watchdog("texts the scan let through");
    for (int round = 0; round < 100000; ++round)
    {
        std::string text = std::string(prologue[pickPrologue(random)]) + prologue[pickPrologue(random)] + "<r>";
        for (int i = length(random); i > 0; --i)
            text += pieces[pick(random)];
        // Enough end tags that most texts close their root; the parser reads none past it.
        text += "</r></r></r></r></r></r>";
        if (!XmlStructure::isSafeToParse(text, kLimit))
            continue;
        ++letThrough;
        juce::XmlDocument document{juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))};
        if (const auto element = document.getDocumentElement())
        {
            ASSERT_LE(treeDepth(*element), kLimit) << text;
        }
    }
    EXPECT_GT(letThrough, 1000) << "the pieces should make many texts the scan takes";
}
} // namespace
