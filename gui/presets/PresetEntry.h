// What the preset browser knows about one preset file: where it lies, its name, the sound bank
// and tags taken from its folder or its own attributes, author, description and the favourite
// mark. A plain value; copies share their strings.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct PresetEntry
{
    // What one file's own attributes may add, so that a file of long texts (4 MiB is read)
    // costs the browser no more than a few ordinary presets: its memory, the chips gathered
    // from every entry and the details panel's layout, which grows with the square of a long
    // word's length. The file itself is never shortened.
    // Author, description and sound bank: a few paragraphs, many times what they usually hold.
    static constexpr int kLongestText = 4096;
    // Tags: more than anyone tags a preset with; each tag becomes a chip.
    static constexpr int kMostTags = 64;
    // A tag is a word or two: a chip shows 28 characters, a file name holds 255 bytes.
    static constexpr int kLongestTag = 256;

    // Which of the file's texts were longer than the bounds above (or held more tags) and
    // were cut at read.
    struct Shortened
    {
        bool author = false, soundbank = false, tags = false, description = false;
    };

    // Position in the sorted scan list, from 0; identifies the entry among all entries and
    // among the visible ones.
    int index = 0;
    // Full path of the file.
    juce::String path;
    // Folder relative to the presets folder: "." directly in it, else the sub-folder path with
    // the platform's separator between levels ("Bank/Pads").
    juce::String folder;
    // File name without extension.
    juce::String name;
    // Filter value and sort key of the sound bank; from the folder, or a non-empty "soundbank"
    // attribute.
    juce::String soundbankKey;
    // Sound bank as shown; from the folder, or a non-empty "soundbank" attribute.
    juce::String soundbank;
    // One folder tag, or the "tags" attribute split at blanks.
    juce::StringArray tags;
    juce::String author;
    juce::String description;
    bool favourite = false;
    // Set anew with each field the file's attribute sets; kept with the field otherwise.
    Shortened shortened;

    // Reads "author", "soundbank", "tags" and "description" from the file's root element,
    // each within the bounds above: a longer text keeps its first characters, "tags" its
    // first kMostTags pieces, each cut to kLongestTag characters. A missing, unreadable or
    // unparsable file changes nothing; a missing attribute keeps the field and its mark (an
    // empty "soundbank" too). Safe on any thread for an entry only it reaches.
    void readMetadata();
    // The same from a document's root element, whatever its tag.
    void takeMetadata(const juce::XmlElement& root);

    // The tags joined by blanks, at most longest characters of them (only those are joined).
    juce::String tagText(int longest) const;

    // soundbankKey, blank, first tag (empty without tags), blank, name: one line of the
    // favourites file.
    juce::String getFavouriteKey() const;
};

namespace PresetEntries
{
// Texts looked up ignoring letter case exactly as juce::String::equalsIgnoreCase compares them
// (upper case character by character): each folded once and sorted, one binary search per
// lookup, so that two long lists from outside never meet pairwise.
class CaseFoldedSet
{
public:
    explicit CaseFoldedSet(const juce::StringArray& texts);
    bool contains(const juce::String& text) const;

private:
    std::vector<juce::String> folded;
};

// The folder of path relative to root: "." for a file directly in root.
juce::String relativeFolder(const juce::File& root, const juce::String& path);

// Sets path, folder and name from the new path; every other field stays (a renamed preset
// keeps its sound bank, tags and favourite mark).
void updatePath(PresetEntry& entry, const juce::File& root, const juce::String& newPath);

// Sound-bank key, sound bank and the one tag derived from a relative folder: see the table in
// PresetEntry.cpp.
void applyFolderDefaults(PresetEntry& entry, const juce::String& relativeFolder);

// A new entry for the file at position index of the scan list: path, folder defaults and the
// file's metadata (favourite not yet set).
PresetEntry scanned(const juce::File& root, const juce::File& file, int index);
} // namespace PresetEntries
