// The seven icons compiled into the plug-in, for the tests that read or draw them.
#pragma once

#include "BinaryData.h"

#include <juce_core/juce_core.h>

// One icon: a short name paired with its compiled bytes and their count.
struct EmbeddedIcon
{
    const char* name;
    const char* data;
    // Byte count of data, taken from the same BinaryData entry.
    int size;

    // Decodes exactly size bytes as UTF-8, so data needs no terminating zero.
    juce::String text() const { return juce::String::fromUTF8(data, size); }
};

// Each row's pointer and size must come from the same BinaryData entry, or text() reads the wrong
// span.
inline const EmbeddedIcon kEmbeddedIcons[] = {
    {"insert_drive_file", BinaryData::insert_drive_file24px_svg, BinaryData::insert_drive_file24px_svgSize},
    {"file_copy", BinaryData::file_copy24px_svg, BinaryData::file_copy24px_svgSize},
    {"content_paste", BinaryData::content_paste24px_svg, BinaryData::content_paste24px_svgSize},
    {"save", BinaryData::save24px_svg, BinaryData::save24px_svgSize},
    {"search", BinaryData::search24px_svg, BinaryData::search24px_svgSize},
    {"star", BinaryData::star_24dp_svg, BinaryData::star_24dp_svgSize},
    {"star_filled", BinaryData::star_filled_24dp_svg, BinaryData::star_filled_24dp_svgSize},
};
