// The UTF-8 check that every text from outside passes before the framework reads it.
#include "engine/Utf8Check.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One byte string and whether the check must accept it.
struct Utf8Case
{
    const char* what;
    std::string bytes;
    bool wellFormed;
};

// Accepted: the lowest and highest sequence of each length and a zero byte. Rejected: stray
// continuations, sequences cut short at the end or by an ASCII byte, overlong forms, surrogates,
// values above U+10FFFF and bytes that never occur.
const Utf8Case kCases[] = {
    {"empty", "", true},
    {"ascii", "<Quib-One volume=\"0.5\"/>", true},
    {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true},
    {"lowest and highest of each length", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     true},
    {"zero byte", std::string("a\0b", 3), true},
    {"stray continuation byte", "a\x80", false},
    {"lead byte at the end", "abc\xe2", false},
    {"three-byte lead with one continuation at the end", "abc\xe2\x82", false},
    {"lead byte followed by ascii", "\xe2\x82z", false},
    {"overlong two bytes", "\xc0\xaf", false},
    {"overlong three bytes", "\xe0\x80\xaf", false},
    {"overlong four bytes", "\xf0\x80\x80\xaf", false},
    {"surrogate", "\xed\xa0\x80", false},
    {"above U+10FFFF", "\xf4\x90\x80\x80", false},
    {"bytes that never occur", "\xf8\x88\x80\x80\x80", false},
    {"0xff run", "\xff\xff\xff\xff", false},
};

TEST(Utf8Check, AcceptsExactlyWellFormedText)
{
    // Exact match in both directions: a check that rejects too much fails as surely as one that
    // accepts too much.
    for (const auto& c : kCases)
        EXPECT_EQ(utf8::isWellFormed(c.bytes.data(), c.bytes.size()), c.wellFormed) << c.what;
}
} // namespace
