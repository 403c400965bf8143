#include "gui/presets/PresetFavourites.h"

#include "engine/Utf8Check.h"
#include "processor/FileWriter.h"
#include "processor/OutsideFile.h"

#include <string_view>

namespace PresetFavourites
{
Read readLines(const juce::File& file)
{
    Read read;
    if (file == juce::File())
        return read;

    // A FIFO under the name would block the scan, a link to a device never end.
    const auto contents = OutsideFile::read(file, kLargestFile);
    switch (contents.outcome)
    {
        case OutsideFile::Outcome::read:
            break;
        case OutsideFile::Outcome::missing:
            return read;
        case OutsideFile::Outcome::notAFile:
            read.unread = Unread::notAFile;
            return read;
        case OutsideFile::Outcome::tooLarge:
            read.unread = Unread::tooLarge;
            return read;
        case OutsideFile::Outcome::unreadable:
            read.unread = Unread::unreadable;
            return read;
    }
    std::string_view text(static_cast<const char*>(contents.bytes.getData()), contents.bytes.getSize());
    if (text.substr(0, 3) == "\xef\xbb\xbf")
        text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos)
    {
        read.unread = Unread::zeroByte;
        return read;
    }
    if (!utf8::isWellFormed(text.data(), text.size()))
    {
        read.unread = Unread::notUtf8;
        return read;
    }

    // CR and LF each end a line, so CR LF leaves an empty piece that no key equals. Kept by a
    // copy: removing the empty pieces one by one moves the rest each time, which for a file of
    // short lines is quadratic.
    juce::StringArray pieces;
    pieces.addTokens(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), "\r\n", "");
    for (const auto& piece : pieces)
        if (piece.isNotEmpty())
            read.lines.add(piece);
    return read;
}

juce::String describe(Unread why, const juce::File& file)
{
    const auto named = "The favourites file " + file.getFullPathName().quoted();
    switch (why)
    {
        case Unread::no:
            break;
        case Unread::notAFile:
            return named + " is not a file, so it was not read.";
        case Unread::tooLarge:
            return named + " is larger than " + largestFileText + ", so it was not read.";
        case Unread::unreadable:
            return named + " could not be read.";
        case Unread::zeroByte:
            return named + " holds a zero byte, so it was not read.";
        case Unread::notUtf8:
            return named + " is not UTF-8 text, so it was not read.";
    }
    return {};
}

juce::StringArray unmatchedLines(const juce::StringArray& lines, const juce::Array<PresetEntry>& entries)
{
    juce::StringArray keys;
    keys.ensureStorageAllocated(entries.size());
    for (const auto& entry : entries)
        keys.add(entry.getFavouriteKey());
    const Index matched(keys);

    juce::StringArray unmatched;
    for (const auto& line : lines)
        if (!matched.contains(line))
            unmatched.add(line);
    return unmatched;
}

std::optional<juce::String> fileText(const juce::Array<PresetEntry>& entries, const juce::StringArray& keptLines)
{
    juce::StringArray lines;
    // Counted as the lines are gathered: a folder of long favourite keys is refused before
    // their text is joined.
    size_t bytes = 0;
    const auto add = [&](const juce::String& line) {
        bytes += line.getNumBytesAsUTF8() + (lines.isEmpty() ? 0 : 2);
        lines.add(line);
        return bytes <= static_cast<size_t>(kLargestFile);
    };
    for (const auto& entry : entries)
        if (entry.favourite && !add(entry.getFavouriteKey()))
            return std::nullopt;
    for (const auto& line : keptLines)
        if (!add(line))
            return std::nullopt;
    return lines.joinIntoString("\r\n");
}

bool write(const juce::File& file, const juce::String& text)
{
    // The writer refuses no file and a folder in the file's place, leaving the folder as it is.
    return FileWriter::replaceWithText(file, text);
}
} // namespace PresetFavourites
