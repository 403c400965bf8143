// The scan that stands before the framework's XML parser: documents of ours pass, deep nesting
// and the constructs through which a short text makes the parser build deep or endless trees
// are refused, as are texts the parser would take the square of their size to read, and
// whatever the scan lets through the parser never nests deeper than allowed.
#include "processor/XmlStructure.h"
#include "BinaryData.h"
#include "engine/midi/MidiLearnMap.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/sequencing/StepSequencer.h"
#include "engine/tuning/TuningTable.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"
#include "support/FullSections.h"
#include "support/HostileFiles.h"
#include "support/PresetFolders.h"
#include "support/Watchdog.h"
#include "support/XmlTreeCounts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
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

using hostilefiles::repeated;

// Attributes a<from> .. a<to - 1>, each with an empty value.
std::string attributes(int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text;
}

// A root "r" holding elements "e" whose attributes bring the distinct names to the most there
// may be, then extra.
std::string withMostNames(const std::string& extra)
{
    constexpr int attributeNames = XmlStructure::kMostNames - 2;
    std::string text = "<r>";
    for (int first = 0; first < attributeNames; first += XmlStructure::kMostAttributes)
        text += "<e" + attributes(first, std::min(first + XmlStructure::kMostAttributes, attributeNames)) + "/>";
    return text + extra + "</r>";
}

std::string ampersands(size_t n)
{
    return repeated("&amp;", n);
}

// The most attributes on one element and the distinct names of elements and attributes.
void measureWidth(const juce::XmlElement& element, int& mostAttributes, std::set<juce::String>& names)
{
    if (element.isTextElement())
        return;
    names.insert(element.getTagName());
    mostAttributes = std::max(mostAttributes, element.getNumAttributes());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.insert(element.getAttributeName(i));
    for (const auto* child : element.getChildIterator())
        measureWidth(*child, mostAttributes, names);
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
    const auto widest = XmlStructure::kMostAttributes;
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

        // Width: every attribute is a node that lookups walk, every new name a sorted insertion
        // into the framework's name pool.
        {"the most attributes on an element", "<r" + attributes(0, widest) + "/>", true},
        {"one attribute more", "<r" + attributes(0, widest + 1) + "/>", false},
        {"one name repeated past the most attributes", "<r" + repeated(" a=\"\"", widest + 1) + "/>", false},
        {"the most distinct names", withMostNames(""), true},
        {"names seen before are not new", withMostNames("<e a0=\"\" a1=\"\"/><r/>"), true},
        {"one attribute name more", withMostNames("<e z=\"\"/>"), false},
        {"one element name more", withMostNames("<z/>"), false},
        {"names after the root are not read", "<r/><r" + attributes(0, 3 * widest) + "/>", true},
        {"a value of many references (the framework writes every letter beyond ASCII as one)",
         "<r a=\"" + ampersands(200000) + "\"/>", true},
        {"references in text", "<r>" + ampersands(200000) + "</r>", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlStructure::isSafeToParse(c.text), c.safe);
        // Every parse of ours goes through the scan, so a refused text never reaches the parser;
        // what it lets through, the parser reads.
        EXPECT_EQ(PresetText::parse(c.text.data(), c.text.size()) != nullptr, c.safe);
    }
}

// Nodes, attributes and bytes of names in all: the parser makes an object of each node and
// attribute, and a few bytes make one; it looks each name up in the name pool. "r" is the root,
// so each text holds one node more than its pieces make.
TEST(XmlStructure, RefusesMoreNodesAttributesOrNamesInAllThanTheLimits)
{
    constexpr int nodes = XmlStructure::kMostNodes;
    constexpr int widest = XmlStructure::kMostAttributes;
    constexpr int elementsOfWidest = XmlStructure::kMostAttributesInDocument / widest;
    const auto widestElement = "<e" + attributes(0, widest) + "/>";
    const auto elementNamed = [](size_t nameBytes) { return "<" + std::string(nameBytes, 'n') + "/>"; };
    const struct
    {
        const char* what;
        std::string inside;
        bool safe;
    } cases[] = {
        {"elements at the limit", repeated("<a/>", nodes - 1), true},
        {"one element more", repeated("<a/>", nodes), false},
        {"elements with end tags at the limit", repeated("<a></a>", nodes - 1), true},
        {"one element with an end tag more", repeated("<a></a>", nodes), false},
        {"CDATA sections at the limit", repeated("<![CDATA[]]>", nodes - 1), true},
        {"one CDATA section more", repeated("<![CDATA[]]>", nodes), false},
        {"text between elements at the limit", "<a/>" + repeated("x<a/>", (nodes - 2) / 2), true},
        {"one text more", "<a/>" + repeated("x<a/>", (nodes - 2) / 2) + "x", false},
        {"references between elements at the limit", "<a/>" + repeated("&amp;<a/>", (nodes - 2) / 2), true},
        {"one text of a reference more", "<a/>" + repeated("&amp;<a/>", (nodes - 2) / 2) + "&#32;", false},
        {"white space between elements is no node", repeated(" \r\n\t<a/>", nodes - 1) + " ", true},
        {"text, references and CDATA around a comment", "x&amp;<!-- <a/> -->y<![CDATA[<a/>]]>", true},
        {"attributes at the limit", repeated(widestElement, elementsOfWidest), true},
        {"one attribute more", repeated(widestElement, elementsOfWidest) + "<e a=\"\"/>", false},
        // Names of 1 KiB up to the most bytes of names, the root's "r" among them.
        {"bytes of names at the limit", repeated(elementNamed(1024), 1023) + elementNamed(1023), true},
        {"one byte of names more", repeated(elementNamed(1024), 1024), false},
        {"an attribute's name counts too",
         repeated(elementNamed(1024), 1023) + "<" + std::string(1023, 'n') + " a=\"\"/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto text = "<r>" + c.inside + "</r>";
        EXPECT_EQ(XmlStructure::isSafeToParse(text), c.safe);
        EXPECT_EQ(PresetText::parse(text.data(), text.size()) != nullptr, c.safe);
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
// parser builds no tree deeper, of more nodes or of more attributes than the scan allowed: a scan
// that lost track, or counted fewer nodes than the parser makes, would let it.
TEST(XmlStructure, WhatTheScanLetsThroughTheParserNeverBuildsLarger)
{
    // U+3000 and U+2028: white space to the parser in the UTF-8 locale the tests run in.
    const char* const pieces[] = {"<a>", "<a>",  "</a>", "<a/>",  "<b x=\"",      "\"",          "'", "=", " ", "&",
                                  ";",   "&lt;", "<!--", "-->",   "<![CDATA[",    "]]>",         "<", ">", "/", "t",
                                  "<?",  "?>",   "<!",   "&#60;", "\xe3\x80\x80", "\xe2\x80\xa8"};
    // What may stand before the root element.
    const char* const prologue[] = {"",         " ", "\xe3\x80\x80", "\xe2\x80\xa8", "<?xml version=\"1.0\"?>",
                                    "<!-- -->", "t", "<!DOCTYPE r>"};
    XmlStructure::Limits limits;
    limits.deepestNesting = 3;
    limits.mostNodes = 6;
    limits.mostAttributes = 1;
    limits.mostNameBytes = 5;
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
        if (!XmlStructure::isSafeToParse(text, limits))
            continue;
        ++letThrough;
        juce::XmlDocument document{juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))};
        if (const auto element = document.getDocumentElement())
        {
            ASSERT_LE(treeDepth(*element), limits.deepestNesting) << text;
            xmltree::Counts counts;
            xmltree::count(*element, counts);
            ASSERT_LE(counts.nodes, limits.mostNodes) << text;
            ASSERT_LE(counts.attributes, limits.mostAttributes) << text;
            ASSERT_LE(counts.nameBytes, limits.mostNameBytes) << text;
        }
    }
    EXPECT_GT(letThrough, 1000) << "the pieces should make many texts the scan takes";
}
// Our largest documents, a host state with every section at its capacity as our own writer
// writes it and the factory bank, stay far inside their limits, so that a later version's
// presets (more parameters, larger sections, a larger bank) still pass the scan of this one.
TEST(XmlStructure, OurLargestDocumentsStayFarInsideTheLimits)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    const auto full = hostilefiles::stateBlock(fullsections::document());
    processor.setStateInformation(full.data(), static_cast<int>(full.size()));
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    ASSERT_GT(state.getSize(), 9u);

    const struct
    {
        const char* what;
        std::string_view text;
        XmlStructure::Limits limits;
    } documents[] = {
        {"the largest host state",
         {static_cast<const char*>(state.getData()) + 8, state.getSize() - 9}, // magic, size, zero
         {}},
        {"the factory bank",
         {BinaryData::factory_brenor_brenorAll, static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize)},
         XmlStructure::kFactoryBank},
    };
    for (const auto& document : documents)
    {
        SCOPED_TRACE(document.what);
        EXPECT_TRUE(XmlStructure::isSafeToParse(document.text, document.limits));
        const auto element = PresetText::parse(document.text.data(), document.text.size(), document.limits);
        ASSERT_NE(element, nullptr);
        int mostAttributes = 0;
        std::set<juce::String> names;
        measureWidth(*element, mostAttributes, names);
        EXPECT_GT(mostAttributes, 150) << "the root carries every parameter";
        EXPECT_LE(mostAttributes * 4, XmlStructure::kMostAttributes);
        EXPECT_LE(static_cast<int>(names.size()) * 4, XmlStructure::kMostNames);
        xmltree::Counts counts;
        xmltree::count(*element, counts);
        EXPECT_LE(counts.nodes * 4, document.limits.mostNodes);
        EXPECT_LE(counts.attributes * 4, document.limits.mostAttributes);
        EXPECT_LE(counts.nameBytes * 4, document.limits.mostNameBytes);
    }

    // Every section at its capacity, as written.
    const auto written = PresetText::parse(static_cast<const char*>(state.getData()) + 8, state.getSize() - 9);
    ASSERT_NE(written, nullptr);
    const struct
    {
        const char* section;
        int capacity;
    } sections[] = {
        {"midimap", MidiLearnMap::numControllers}, {"matrix", ModMatrix::maxConnections},
        {"envelope", FreeEnvelope::capacity},      {"steps", FreeEnvelope::numSteps},
        {"sequencer", StepSequencer::numSteps},    {"tuningtable", TuningTable::size},
    };
    for (const auto& s : sections)
    {
        const auto* element = written->getChildByName(s.section);
        ASSERT_NE(element, nullptr) << s.section;
        EXPECT_EQ(element->getNumChildElements(), s.capacity) << s.section;
    }
}
} // namespace

// The framework writes every letter beyond ASCII, every line end and quote in an attribute as a
// reference. A description as long as a preset file allows is read back whole and in time: the
// framework's parser once copied the value so far at every reference, which took minutes here.
TEST(XmlStructure, AValueOfManyReferencesIsReadBackWhole)
{
    const auto description = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9\n&\"<x"), 100000);
    juce::XmlElement preset("Quib-One");
    preset.setAttribute("description", description);
    const auto text = preset.toString();
    ASSERT_LT(text.getNumBytesAsUTF8(), static_cast<size_t>(PresetText::kLargestFile));

    const testsupport::Watchdog watchdog("a description of 500,000 references");
    const auto read = PresetText::parse(text);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->getStringAttribute("description") == description);
}
