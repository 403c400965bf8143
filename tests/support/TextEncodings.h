// A text in each of the encodings other programs save preset files in, for the tests that read
// them back.
#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace textencodings
{
enum class Encoding
{
    utf8,
    utf8WithMark,
    utf16LittleEndian,
    utf16BigEndian,
    latin1 // every character below U+0100
};

struct EncodingRow
{
    const char* what;
    Encoding encoding;
    const char* declared; // the XML declaration's encoding name
};

inline constexpr EncodingRow kEncodings[] = {
    {"UTF-8", Encoding::utf8, "UTF-8"},
    {"UTF-8 with byte-order mark", Encoding::utf8WithMark, "UTF-8"},
    {"UTF-16 little-endian", Encoding::utf16LittleEndian, "UTF-16"},
    {"UTF-16 big-endian", Encoding::utf16BigEndian, "UTF-16"},
    {"Latin-1", Encoding::latin1, "ISO-8859-1"},
};

inline std::string encoded(const juce::String& text, Encoding encoding)
{
    std::string bytes;
    const auto unit = [&](juce::uint32 u, bool bigEndian) {
        const auto high = static_cast<char>((u >> 8) & 0xff), low = static_cast<char>(u & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    switch (encoding)
    {
        case Encoding::utf8WithMark:
            bytes = "\xef\xbb\xbf";
            [[fallthrough]];
        case Encoding::utf8:
            return bytes + text.toStdString();
        case Encoding::utf16LittleEndian:
        case Encoding::utf16BigEndian:
        {
            const bool bigEndian = encoding == Encoding::utf16BigEndian;
            unit(0xfeff, bigEndian);
            for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
            {
                const auto code = static_cast<juce::uint32>(*c);
                if (code >= 0x10000)
                {
                    unit(0xd800 + ((code - 0x10000) >> 10), bigEndian);
                    unit(0xdc00 + ((code - 0x10000) & 0x3ff), bigEndian);
                }
                else
                    unit(code, bigEndian);
            }
            return bytes;
        }
        case Encoding::latin1:
            for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
            {
                jassert(*c < 0x100);
                bytes += static_cast<char>(*c);
            }
            return bytes;
    }
    return bytes;
}

// A preset document as another program might save it: the declaration naming the encoding,
// then the root element with these attributes, then the given children.
inline juce::String presetDocument(const char* declared, const juce::String& attributes,
                                   const juce::String& children = {})
{
    return juce::String("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>\r\n<Quib-One version=\"6\" " +
           attributes + (children.isEmpty() ? "/>\r\n" : ">" + children + "</Quib-One>\r\n");
}

inline bool write(const juce::File& file, const std::string& bytes)
{
    return file.replaceWithData(bytes.data(), bytes.size());
}
} // namespace textencodings
