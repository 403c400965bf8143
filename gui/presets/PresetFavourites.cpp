#include "gui/presets/PresetFavourites.h"

#include "engine/Utf8Check.h"
#include "processor/FileWriter.h"
#include "processor/OutsideFile.h"

#include <string_view>

namespace PresetFavourites
{
std::optional<juce::StringArray> readLines(const juce::File& file)
{
    juce::StringArray lines;
    if (file == juce::File() || file.isDirectory())
        return lines;

    // A FIFO under the name would block the scan, a link to a device never end.
    const auto contents = OutsideFile::read(file, kLargestFile);
    if (contents.outcome == OutsideFile::Outcome::missing)
        return lines;
    if (contents.outcome != OutsideFile::Outcome::read)
        return std::nullopt;
    std::string_view text(static_cast<const char*>(contents.bytes.getData()), contents.bytes.getSize());
    if (text.substr(0, 3) == "\xef\xbb\xbf")
        text.remove_prefix(3);
    // A zero byte would end the framework's text there, and the next write would drop every
    // favourite after it.
    if (!utf8::isWellFormed(text.data(), text.size()) || text.find('\0') != std::string_view::npos)
        return std::nullopt;

    // CR and LF each end a line, so CR LF leaves an empty piece that no key equals. Kept by a
    // copy: removing the empty pieces one by one moves the rest each time, which for a file of
    // short lines is quadratic.
    juce::StringArray pieces;
    pieces.addTokens(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), "\r\n", "");
    for (const auto& piece : pieces)
        if (piece.isNotEmpty())
            lines.add(piece);
    return lines;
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

juce::String fileText(const juce::Array<PresetEntry>& entries, const juce::StringArray& keptLines)
{
    juce::StringArray lines;
    for (const auto& entry : entries)
        if (entry.favourite)
            lines.add(entry.getFavouriteKey());
    lines.addArray(keptLines);
    return lines.joinIntoString("\r\n");
}

bool write(const juce::File& file, const juce::String& text)
{
    // The writer refuses no file and a folder in the file's place, leaving the folder as it is.
    return FileWriter::replaceWithText(file, text);
}
} // namespace PresetFavourites
