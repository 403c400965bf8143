// Files that are not what their names promise, as a crafted download or an unlucky user may
// leave them in the presets or settings folder: a FIFO (opening it for reading waits for a
// writer), a link to one, a link to /dev/zero (it never ends), and a preset nested 30,000
// elements deep (the framework's recursive parser overflows an 8 MB stack on it), also behind
// characters that the parser skips as white space in a host's UTF-8 locale, a settings
// document behind one that declares /dev/zero (the framework's settings reader would follow it),
// a preset of one element with 330,000 attributes (the parser takes the square of their number),
// and one whose envelope holds 1.7 million children of a few bytes (each became an object, and a
// point that was copied and sorted). Plain C++, for the render host tests too.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace hostilefiles
{
enum class Kind
{
    fifo,
    linkToFifo,
    linkToZero,
    deepNesting,
    deepNestingAfterIdeographicSpace,
    deepNestingAfterDeclarationAndLineSeparator,
    zeroDeclaredAfterIdeographicSpace,
    wideElement,
    crowdedEnvelope
};

struct Row
{
    const char* what;
    Kind kind;
    bool regularFile; // listed and opened like any file; the others are left out of listings
};

inline const std::vector<Row> kRows{
    {"a FIFO", Kind::fifo, false},
    {"a link to a FIFO", Kind::linkToFifo, false},
    {"a link to /dev/zero", Kind::linkToZero, false},
    {"a preset nested 30,000 elements deep", Kind::deepNesting, true},
    {"the deep preset after U+3000", Kind::deepNestingAfterIdeographicSpace, true},
    {"the deep preset after the XML declaration and U+2028", Kind::deepNestingAfterDeclarationAndLineSeparator, true},
    {"a document declaring /dev/zero after U+3000", Kind::zeroDeclaredAfterIdeographicSpace, true},
    {"a preset of one element with 330,000 attributes", Kind::wideElement, true},
    {"a preset whose envelope holds 1.7 million children", Kind::crowdedEnvelope, true},
};

// In a UTF-8 locale the parser skips these before the root element: U+3000 and U+2028.
inline const std::string kIdeographicSpace = "\xe3\x80\x80";
inline const std::string kLineSeparator = "\xe2\x80\xa8";

// 210 KB: the root element of a preset, then 30,000 nested elements. Where the stack holds out,
// a parse shows in the name and volume it would load.
inline std::string deepNesting()
{
    std::string text = "<Quib-One version=\"6\" presetName=\"Deep\" volume=\"0.9\">";
    text.reserve(210100);
    for (int i = 0; i < 30000; ++i)
        text += "<a>";
    for (int i = 0; i < 30000; ++i)
        text += "</a>";
    return text + "</Quib-One>";
}

// The text each deep kind of file holds: the deep document, plain or behind the characters a
// host's locale makes white space.
inline std::string deepText(Kind kind)
{
    if (kind == Kind::deepNestingAfterIdeographicSpace)
        return kIdeographicSpace + deepNesting();
    if (kind == Kind::deepNestingAfterDeclarationAndLineSeparator)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kLineSeparator + deepNesting();
    return deepNesting();
}

// As many attributes as fit a preset file (3.6 MB) and a host state of 64 MiB (60 MB).
constexpr int kWidePresetAttributes = 330000;
constexpr int kWideStateAttributes = 5000000;

// The root element of a preset with the given number of attributes a0, a1, ... after a name and
// a volume a parse would load. Every new name enters the framework's name pool, a sorted array
// that inserts each in place: the parser took 7 s over the preset and minutes over the state.
inline std::string wideElement(int attributes)
{
    std::string text = "<Quib-One version=\"6\" presetName=\"Wide\" volume=\"0.9\"";
    text.reserve(static_cast<size_t>(attributes) * 12 + 100);
    for (int i = 0; i < attributes; ++i)
        text.append(" a").append(std::to_string(i)).append("=\"\"");
    return text + "/>";
}

// The piece, times over.
inline std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A preset of a name and a volume a parse would load, with the piece repeated to just under the
// largest preset file (4 MiB) inside the section, or inside the root when section is empty. The
// parser makes an object of every node and reads every child of "envelope" as a point: a 64 MiB
// host state of "x<p/>" there took 4.5 GB and half a minute, this preset at every start 289 MB
// and seconds.
inline std::string crowded(const std::string& piece, const std::string& section = {})
{
    const std::string open =
        "<Quib-One version=\"6\" presetName=\"Crowded\" volume=\"0.9\">" + (section.empty() ? "" : "<" + section + ">");
    const std::string close = (section.empty() ? "" : "</" + section + ">") + "</Quib-One>";
    const size_t times = ((4u << 20) - open.size() - close.size()) / piece.size();
    return open + repeated(piece, times) + close;
}

struct CrowdedDocument
{
    const char* what;
    std::string text;
};

inline std::vector<CrowdedDocument> crowdedDocuments()
{
    return {
        {"empty elements", crowded("<a/>")},
        {"text between elements", crowded("x<a/>")},
        {"an envelope of text and elements", crowded("x<p/>", "envelope")},
        {"empty CDATA sections", crowded("<![CDATA[]]>")},
    };
}

struct DeepDocument
{
    const char* what;
    std::string text;
};

inline std::vector<DeepDocument> deepDocuments()
{
    return {
        {"nested 30,000 deep", deepText(Kind::deepNesting)},
        {"nested 30,000 deep after U+3000", deepText(Kind::deepNestingAfterIdeographicSpace)},
        {"nested 30,000 deep after the XML declaration and U+2028",
         deepText(Kind::deepNestingAfterDeclarationAndLineSeparator)},
    };
}

// A block as the plug-in's host state: "VC2!", the little-endian length, the text and a zero byte.
inline std::string stateBlock(const std::string& text)
{
    std::string block = "VC2!";
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((text.size() >> (8 * i)) & 0xff);
    return block + text + '\0';
}

// Makes the hostile kind of file at path (its folder is created); a link's FIFO lies beside it.
inline bool make(const std::filesystem::path& path, Kind kind)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    switch (kind)
    {
        case Kind::fifo:
            return mkfifo(path.c_str(), 0644) == 0;
        case Kind::linkToFifo:
        {
            const auto target = path.parent_path() / (path.filename().string() + ".fifo");
            if (mkfifo(target.c_str(), 0644) != 0)
                return false;
            std::filesystem::create_symlink(target, path, error);
            return !error;
        }
        case Kind::linkToZero:
            std::filesystem::create_symlink("/dev/zero", path, error);
            return !error;
        case Kind::deepNesting:
        case Kind::deepNestingAfterIdeographicSpace:
        case Kind::deepNestingAfterDeclarationAndLineSeparator:
            std::ofstream(path, std::ios::binary) << deepText(kind);
            return std::filesystem::file_size(path, error) > 200000;
        case Kind::zeroDeclaredAfterIdeographicSpace:
            std::ofstream(path, std::ios::binary) << kIdeographicSpace << "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">"
                                                  << "<PROPERTIES><VALUE name=\"scale\" val=\"2\"/></PROPERTIES>";
            return std::filesystem::file_size(path, error) > 0;
        case Kind::wideElement:
            std::ofstream(path, std::ios::binary) << wideElement(kWidePresetAttributes);
            return std::filesystem::file_size(path, error) > 3000000;
        case Kind::crowdedEnvelope:
            std::ofstream(path, std::ios::binary) << crowded("x<p/>", "envelope");
            return std::filesystem::file_size(path, error) > 4000000;
    }
    return false;
}
} // namespace hostilefiles
