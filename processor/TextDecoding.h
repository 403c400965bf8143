// The text of a document a user brings (a preset file written by another program or edited by
// hand) as well-formed UTF-8, whatever usual encoding it came in. Plain C++, so the command-line
// tools read preset files the same way the plug-in does.
#pragma once

#include "engine/Utf8Check.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace textdecoding
{
inline void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    else
    {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// UTF-16 after its byte-order mark; a lone surrogate becomes U+FFFD, a zero unit ends the text
// and an odd last byte is dropped.
inline std::string fromUtf16(const unsigned char* bytes, size_t size, bool bigEndian)
{
    const auto unitAt = [&](size_t i) {
        return static_cast<char32_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8));
    };
    std::string out;
    out.reserve(size);
    for (size_t i = 2; i + 1 < size; i += 2)
    {
        char32_t c = unitAt(i);
        if (c == 0)
            break;
        if (c >= 0xd800 && c <= 0xdbff && i + 3 < size)
        {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xdc00 && low <= 0xdfff)
            {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }
        appendUtf8(out, c >= 0xd800 && c <= 0xdfff ? char32_t(0xfffd) : c);
    }
    return out;
}

// Whether the bytes hold a character zero (a zero unit in UTF-16 by its byte-order mark, else a
// zero byte), where toUtf8 ends the text: a document holding one is refused rather than read
// short, since what was cut off would be lost when the document is written back.
inline bool holdsZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return false;
    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    if (!utf16)
        return std::memchr(bytes, 0, size) != nullptr;
    for (size_t i = 2; i + 1 < size; i += 2)
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            return true;
    return false;
}

// UTF-16 by its byte-order mark (either order); otherwise the bytes up to the first zero byte
// without a UTF-8 byte-order mark: as they are when they are well-formed UTF-8, else as Latin-1,
// each byte one character (an author's name saved in a single-byte encoding).
inline std::string toUtf8(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return {};
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return fromUtf16(bytes, size, false);
    if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return fromUtf16(bytes, size, true);

    size_t start = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3 : 0;
    size_t end = start;
    while (end < size && bytes[end] != 0)
        ++end;
    const auto* text = reinterpret_cast<const char*>(bytes + start);
    if (utf8::isWellFormed(text, end - start))
        return std::string(text, end - start);

    std::string out;
    out.reserve(2 * (end - start));
    for (size_t i = start; i < end; ++i)
        appendUtf8(out, bytes[i]);
    return out;
}
} // namespace textdecoding
