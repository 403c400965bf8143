// Documents whose free texts (the preset's name, its details, the tuning's name) are made of one
// character that the framework's XML writer spells out longer than a document may hold it: a
// quote as "&quot;", a line end as "&#10;", a letter beyond ASCII as "&#127929;". Filled to the
// size a reader takes, such a document loads; what the plug-in writes from it must load again.
// Plain C++, for the CLAP, VST2 and render host tests too.
#pragma once

#include "HostileFiles.h"

#include <cstddef>
#include <string>
#include <vector>

namespace escapedtexts
{
struct Row
{
    const char* what;
    std::string piece;     // one character as it stands in the document, inside the quote below
    char quote;            // the quote around the texts' values
    std::string character; // the character the piece reads as, in UTF-8
};

inline const std::vector<Row>& rows()
{
    static const std::vector<Row> all{
        {"a double quote, raw inside single quotes", "\"", '\'', "\""},
        {"a single quote", "'", '"', "'"},
        {"an ampersand", "&amp;", '"', "&"},
        {"a less-than sign", "&lt;", '"', "<"},
        {"a greater-than sign, raw", ">", '"', ">"},
        {"a carriage return, raw", "\r", '"', "\r"},
        {"a line feed, raw", "\n", '"', "\n"},
        {"a tab, raw", "\t", '"', "\t"},
        {"a control character, raw", "\x01", '"', "\x01"},
        {"a letter of four UTF-8 bytes", "\xf0\x9f\x8e\xb9", '"', "\xf0\x9f\x8e\xb9"},
    };
    return all;
}

// The texts a document carries on, with their attribute names: the details on the root, the name
// of the preset (on the root) and of the tuning (on "tuningtable").
inline const std::vector<const char*>& rootTexts()
{
    static const std::vector<const char*> names{"presetName", "author", "soundbank", "tags", "description"};
    return names;
}

// The document without the attribute (name="..." with its leading blank) where it first stands.
inline std::string withoutAttribute(std::string document, const std::string& name)
{
    const auto at = document.find(" " + name + "=\"");
    if (at == std::string::npos)
        return document;
    const auto end = document.find('"', at + name.size() + 3);
    return end == std::string::npos ? document : document.erase(at, end + 1 - at);
}

// The document (one of ours, as the plug-in writes it, "<Quib-One ...>...</Quib-One>" after its
// declaration) with every free text made of the row's character: each text but the description
// holds shortTexts characters, and the description fills the document to exactly size bytes (a
// few plain "x" at its end where the pieces do not come out even). Empty when the document is
// already larger.
inline std::string filled(const std::string& document, const Row& row, size_t shortTexts, size_t size)
{
    auto text = document;
    for (const auto* name : rootTexts())
        text = withoutAttribute(text, name);
    const auto tuning = text.find("<tuningtable");
    if (tuning == std::string::npos)
        return {};
    text = text.substr(0, tuning) + withoutAttribute(text.substr(tuning), "name");

    const auto value = [&row](const std::string& content) { return row.quote + content + row.quote; };
    const auto shortText = hostilefiles::repeated(row.piece, shortTexts);
    text.insert(text.find("<tuningtable") + 12, " name=" + value(shortText));
    std::string attributes;
    for (const auto* name : rootTexts())
        if (std::string(name) != "description")
            attributes += std::string(" ") + name + "=" + value(shortText);
    const std::string opening = " description=" + std::string(1, row.quote);
    attributes += opening;
    const auto root = text.find("<Quib-One") + 9;
    const auto fixed = text.size() + attributes.size() + 1; // the description's closing quote
    if (fixed > size)
        return {};
    const auto room = size - fixed;
    attributes +=
        hostilefiles::repeated(row.piece, room / row.piece.size()) + std::string(room % row.piece.size(), 'x');
    attributes += row.quote;
    text.insert(root, attributes);
    return text;
}
} // namespace escapedtexts
