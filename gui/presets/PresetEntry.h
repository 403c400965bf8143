// What the preset browser knows about one preset file: where it lies, its name, the sound bank
// and tags taken from its folder or its own attributes, author, description and the favourite
// mark. A plain value; copies share their strings.
#pragma once

#include <juce_core/juce_core.h>

struct PresetEntry
{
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

    // Reads "author", "soundbank", "tags" and "description" from the file's root element. A
    // missing, unreadable or unparsable file changes nothing; a missing attribute keeps the
    // field (an empty "soundbank" too). Safe on any thread for an entry only it reaches.
    void readMetadata();

    // soundbankKey, blank, first tag (empty without tags), blank, name: one line of the
    // favourites file.
    juce::String getFavouriteKey() const;
};

namespace PresetEntries
{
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
