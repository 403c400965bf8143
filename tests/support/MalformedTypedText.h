// Texts a host might type into a parameter's field that are not UTF-8, for the tests that hand
// them to each format. Plain C++: the hosts of the built plug-ins include it too.
#pragma once

#include <string>

namespace malformedtext
{
struct Row
{
    const char* what;
    const char* bytes;
};

inline constexpr Row kRows[] = {
    {"overlong slash", "\xc0\xaf"},
    {"overlong NUL", "\xc0\x80"},
    {"overlong three bytes", "\xe0\x80\xaf"},
    {"overlong four bytes", "\xf0\x80\x80\xaf"},
    {"lone continuation byte", "\x80"},
    {"truncated sequence", "0.5\xe2\x82"},
};

// The row's bytes many times over and a tail: a reading that copies more bytes than it counted
// then runs far past its buffer instead of into the allocator's rounding.
inline std::string typed(const Row& row)
{
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += row.bytes;
    return text + std::string(64, '5');
}
} // namespace malformedtext
