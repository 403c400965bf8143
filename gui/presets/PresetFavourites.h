// The favourites file "favorite.txt" in the presets folder: one favourite key per line, lines
// joined by CR LF with none after the last, UTF-8 without byte-order mark; empty (zero bytes)
// when there is no favourite. Read with any mix of CR, LF and letter case.
#pragma once

#include "gui/presets/PresetEntry.h"

#include <optional>

namespace PresetFavourites
{
inline const char* const fileName = "favorite.txt";

// A file of favourite keys is kilobytes; a larger one is not read.
constexpr juce::int64 kLargestFile = 1 << 20;

// The non-empty lines of the file: none when there is no file (or a folder of that name);
// std::nullopt when something else stands under the name (a FIFO, a device), when it is larger
// than kLargestFile, cannot be read or is not UTF-8 text (a zero byte included), so that nobody
// overwrites what they could not read.
std::optional<juce::StringArray> readLines(const juce::File& file);

// The lines, for looking keys up: an entry is a favourite when any line equals its key, ignoring
// letter case. Built once per scan; a file of a megabyte of lines is never compared with every
// entry.
using Index = PresetEntries::CaseFoldedSet;

// The lines that no entry's key matches (ignoring letter case), in file order.
juce::StringArray unmatchedLines(const juce::StringArray& lines, const juce::Array<PresetEntry>& entries);

// The file's text: the keys of the favourite entries in entry order (equal keys each give a
// line), then the kept lines, joined by CR LF.
juce::String fileText(const juce::Array<PresetEntry>& entries, const juce::StringArray& keptLines);

// Replaces the file with text through a temporary file; false when it was not written.
bool write(const juce::File& file, const juce::String& text);
} // namespace PresetFavourites
