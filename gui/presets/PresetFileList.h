// The preset files below a presets folder, listed once for the preset bar's arrows, the
// options menu's tree and the preset browser: every file whose extension is the preset
// extension in any letter case, in every sub-folder, hidden ones included; a file or folder whose
// name is not well-formed UTF-8 is left out (FolderListing). A folder reached a second time
// (through a link, or a link back up the tree) is listed only the first time.
// Order is natural (digit runs by value, "Pad 2" before "Pad 10") over the full paths,
// letters compared ignoring case.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace PresetFiles
{
// One folder of the tree: its own preset files and its sub-folders, each in natural order.
struct Folder
{
    juce::File folder;
    juce::Array<juce::File> files;
    std::vector<Folder> subFolders;
};

// One folder's own entries, each in natural order: its preset files and its sub-folders.
struct FolderContents
{
    juce::Array<juce::File> files;
    juce::Array<juce::File> folders;

    bool operator==(const FolderContents& other) const { return files == other.files && folders == other.folders; }
    bool operator!=(const FolderContents& other) const { return !(*this == other); }
};

// Reads one folder from the disk. extension without the dot ("brenor").
FolderContents read(const juce::File& folder, const juce::String& extension);

using FolderReader = std::function<FolderContents(const juce::File& folder)>;
using StopCheck = std::function<bool()>;

// The tree below root, each folder's contents as readFolder gives them (the disk, or a cache
// of it). shouldStop (may be empty) is asked before each folder; a stopped walk returns the
// part it has. A root that is not a folder gives an empty tree.
Folder scan(const juce::File& root, const FolderReader& readFolder, const StopCheck& shouldStop = {});

// The tree read from the disk.
Folder scan(const juce::File& root, const juce::String& extension);

// Every preset file of the tree in natural order of the full paths.
juce::Array<juce::File> flatten(const Folder& tree);

// scan and flatten in one.
juce::Array<juce::File> list(const juce::File& root, const juce::String& extension);

// Natural order, ignoring letter case; paths that differ only in case are ordered by case so
// the order is total.
int compare(const juce::File& a, const juce::File& b);

// Whether the file's extension is ".extension" in any letter case.
bool hasExtension(const juce::File& file, const juce::String& extension);

// The position of the file at path in a list in natural order (as flatten and list give it),
// or -1; paths compare as the platform compares files.
int indexOf(const juce::Array<juce::File>& files, const juce::String& path);

// Where file stands, or would stand, in a list in natural order: the first position whose file
// does not come before it.
int insertionPoint(const juce::Array<juce::File>& files, const juce::File& file);
} // namespace PresetFiles
