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
    {"overlong slash", "\xc0\xaf"},              // C0 AF
    {"overlong NUL", "\xc0\x80"},                // C0 80
    {"overlong three bytes", "\xe0\x80\xaf"},    // E0 80 AF
    {"overlong four bytes", "\xf0\x80\x80\xaf"}, // F0 80 80 AF
    {"lone continuation byte", "\x80"},          // 80
    {"truncated sequence", "0.5\xe2\x82"},       // E2 82, then ASCII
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
