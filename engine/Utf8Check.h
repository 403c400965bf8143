// Whether bytes from outside the program (host state, files) are well-formed UTF-8. The
// framework's UTF-8 reading trusts each lead byte's count of continuation bytes, so a
// truncated sequence makes its XML parser read past the end of the text; such bytes must
// never become a juce::String.
#pragma once

#include <cstddef>

namespace utf8
{
// Well-formed in the sense of RFC 3629: no stray continuation byte, no truncated or overlong
// sequence, no surrogate, nothing above U+10FFFF. Zero bytes count as characters.
inline bool isWellFormed(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0)
                low = 0xa0; // overlong below U+0800
            else if (lead == 0xed)
                high = 0x9f; // surrogates U+D800..U+DFFF
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0)
                low = 0x90; // overlong below U+10000
            else if (lead == 0xf4)
                high = 0x8f; // above U+10FFFF
        }
        else
            return false; // a continuation byte, an overlong two-byte lead or 0xf5..0xff

        if (size - i <= extra)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}
} // namespace utf8
