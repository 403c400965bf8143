// How the bytes of a user's document become the UTF-8 text the framework's parser is given:
// UTF-16 by its byte-order mark, UTF-8 as it is, anything else as Latin-1.
#include "processor/TextDecoding.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One input, the exact UTF-8 expected from it, and what, which labels a failed check.
struct DecodingCase
{
    const char* what;
    // Held as std::string; the cases built with an explicit length keep their zero bytes, which a
    // plain literal would end at.
    std::string bytes;
    std::string utf8;
};

// The UTF-16 cases give a byte-order mark first and then the units in that byte order; each
// surrogate without its partner turns into the same three-byte sequence, whether it is high or low
// and wherever it stands.
const DecodingCase kCases[] = {
    {"empty", "", ""},
    {"ascii", "<Quib-One/>", "<Quib-One/>"},
    {"UTF-8 as it is", "Zo\xc3\xab \xe2\x82\xac", "Zo\xc3\xab \xe2\x82\xac"},
    {"UTF-8 byte-order mark dropped", "\xef\xbb\xbfZo\xc3\xab", "Zo\xc3\xab"},
    {"Latin-1 one character per byte", "Zo\xeb M\xfcller", "Zo\xc3\xab M\xc3\xbcller"},
    {"Latin-1 control range and the top byte", "\x80\x9f\xff", "\xc2\x80\xc2\x9f\xc3\xbf"},
    {"a truncated UTF-8 sequence reads as Latin-1", "a\xe2\x82", "a\xc3\xa2\xc2\x82"},
    {"after a UTF-8 mark, malformed bytes read as Latin-1", "\xef\xbb\xbf\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},
    {"a zero byte ends the text", std::string("ab\0\xe9", 4), "ab"},
    {"UTF-16 little-endian", std::string("\xff\xfe<\0\xeb\0\xac\x20", 8), "<\xc3\xab\xe2\x82\xac"},
    {"UTF-16 big-endian", std::string("\xfe\xff\0<\0\xeb\x20\xac", 8), "<\xc3\xab\xe2\x82\xac"},
    {"UTF-16 surrogate pair", std::string("\xff\xfe\x3c\xd8\xb9\xdf", 6), "\xf0\x9f\x8e\xb9"},
    {"UTF-16 lone high surrogate at the end", std::string("\xff\xfe\x61\0\x3c\xd8", 6), "a\xef\xbf\xbd"},
    {"UTF-16 high surrogate before another character", std::string("\xff\xfe\x3c\xd8\x61\0", 6), "\xef\xbf\xbd\x61"},
    {"UTF-16 lone low surrogate", std::string("\xff\xfe\xb9\xdf", 4), "\xef\xbf\xbd"},
    {"UTF-16 odd last byte dropped", std::string("\xff\xfe\x61\0\x62", 5), "a"},
    {"UTF-16 zero unit ends the text", std::string("\xff\xfe\x61\0\0\0\x62\0", 8), "a"},
    {"UTF-16 mark alone", "\xff\xfe", ""},
};

// Each case checks the exact text and also that it passes utf8::isWellFormed, so both the mapping
// and the well-formedness promise are held.
TEST(TextDecoding, GivesWellFormedUtf8InEveryCase)
{
    for (const auto& c : kCases)
    {
        const auto text = textdecoding::toUtf8(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(text, c.utf8) << c.what;
        EXPECT_TRUE(utf8::isWellFormed(text.data(), text.size())) << c.what;
    }
    // A null pointer gives empty text, whatever size is passed with it.
    EXPECT_EQ(textdecoding::toUtf8(nullptr, 10), "");
}

// Bytes that once made the framework's parser read past its text: now text it can take.
TEST(TextDecoding, TheOverReadFixturesBecomeWellFormedText)
{
    for (const auto& fixture : presetfolders::unreadableTextFixtures())
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(fixture.loadFileAsData(bytes));
        // Precondition: each fixture must fail the UTF-8 check as loaded, so the Latin-1 path is
        // what turns it into well-formed text below.
        ASSERT_FALSE(utf8::isWellFormed(bytes.getData(), bytes.getSize()));
        const auto text = textdecoding::toUtf8(bytes.getData(), bytes.getSize());
        EXPECT_TRUE(utf8::isWellFormed(text.data(), text.size())) << fixture.getFileName();
        EXPECT_GT(text.size(), bytes.getSize()) << "every byte above 0x7f became two";
    }
}
} // namespace
