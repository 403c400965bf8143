// The favourites file "favorite.txt" in the presets folder: one favourite key per line, lines
// joined by CR LF with none after the last, UTF-8 without byte-order mark; empty (zero bytes)
// when there is no favourite. Read with any mix of CR, LF and letter case.
#pragma once

#include "gui/presets/PresetEntry.h"

#include <optional>

namespace PresetFavourites
{
inline const char* const fileName = "favorite.txt";

// A file of favourite keys is kilobytes (a key is a few words); a larger one is not read, and
// nothing larger is written.
constexpr juce::int64 kLargestFile = 1 << 20;
inline const char* const largestFileText = "1 MiB";

// Why a file under the name was not read. Such a file is never overwritten: nobody replaces
// what they could not read.
enum class Unread
{
    no,
    notAFile,   // a folder, FIFO, device or socket, or a link to one
    tooLarge,   // larger than kLargestFile
    unreadable, // no permission, or a read failed
    zeroByte,   // the framework's text would end there, and a write back lose every line after it
    notUtf8,
};

struct Read
{
    juce::StringArray lines; // the non-empty lines; none when there is no file or it was not read
    Unread unread = Unread::no;
};

// No file under the name reads as no lines.
Read readLines(const juce::File& file);

// For the user: the file, named by its path, and why it was not read.
juce::String describe(Unread why, const juce::File& file);

// The lines, for looking keys up: an entry is a favourite when any line equals its key, ignoring
// letter case. Built once per scan; a file of a megabyte of lines is never compared with every
// entry.
using Index = PresetEntries::CaseFoldedSet;

// The lines that no entry's key matches (ignoring letter case), in file order.
juce::StringArray unmatchedLines(const juce::StringArray& lines, const juce::Array<PresetEntry>& entries);

// The file's text: the keys of the favourite entries in entry order (equal keys each give a
// line), then the kept lines, joined by CR LF. Nothing when it would be larger than
// kLargestFile in UTF-8, so that the file is never written beyond what is read back.
std::optional<juce::String> fileText(const juce::Array<PresetEntry>& entries, const juce::StringArray& keptLines);

// Replaces the file with text through a temporary file; false when it was not written.
bool write(const juce::File& file, const juce::String& text);
} // namespace PresetFavourites
