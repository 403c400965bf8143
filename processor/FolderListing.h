// Folder listings of our own, for every folder the program lists (the presets folder and what is
// below it). The framework's listing turns each name into a String unchecked; a name that is not
// well-formed UTF-8 (an archive unpacked with another system's name encoding, an overlong form)
// would write past its buffer there. Such names are left out here: the entry could not be opened
// under a decoded name anyway. Entries come in the order the system lists them, hidden ones
// included; "." and ".." (and any name of dots only, as the framework has it) are never listed.
#pragma once

#include <juce_core/juce_core.h>

namespace FolderListing
{
enum class Kind
{
    files,  // regular files, links to them and broken links; never a FIFO, device or socket
    folders // folders and links to folders
};

// The entries of one kind directly in folder.
juce::Array<juce::File> children(const juce::File& folder, Kind kind);

// Whether folder holds a folder (or a link to one) whose name can be listed.
bool hasSubFolder(const juce::File& folder);

// Every file below folder, at any depth, whose name matches wildcard (letter case counts): depth
// first, a sub-folder's files where the sub-folder stands. Links to folders are followed.
juce::Array<juce::File> filesBelow(const juce::File& folder, const juce::String& wildcard);
} // namespace FolderListing
