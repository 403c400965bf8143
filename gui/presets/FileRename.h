// Renaming a file within its folder so that no step can leave it under no name at all.
// The framework's File::moveFileTo deletes the target name before it renames; on a folder that
// ignores letter case (FAT or exFAT on a stick, an SMB share, a case-folded ext4 folder) a name
// that differs only in case finds the file itself, so that deletes the file. Here the system's
// rename is called directly and never replaces an entry, and a change of letter case alone goes
// through a temporary name in the same folder: the kernel takes a rename onto a name that finds
// the same entry as done and leaves the old spelling.
#pragma once

#include <juce_core/juce_core.h>

namespace FileRename
{
// The calls a rename makes, so that tests can put a folder that ignores letter case in place
// of the machine's own.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Whether the name finds an entry, compared the way its folder compares names.
    virtual bool finds(const juce::File& name) = 0;
    // Whether the folder lists an entry spelt exactly so.
    virtual bool lists(const juce::File& name) = 0;

    enum class Result
    {
        renamed,
        targetExists, // the target name finds an entry; nothing changed
        failed        // nothing changed
    };
    // Renames within one folder, never replacing an entry.
    virtual Result rename(const juce::File& from, const juce::File& to) = 0;
};

// The machine's own calls.
FileSystem& systemCalls();

// Whether two names in one folder find the same entry: their spellings differ only in letter
// case, the folder ignores case, and it lists no entry under the second spelling.
bool isSameEntry(FileSystem& fileSystem, const juce::File& file, const juce::File& otherSpelling);

// Renames file to target in the same folder. Never replaces another entry; a target that is the
// file itself under another letter case gets the new spelling. Whatever fails, the file keeps
// its old name.
FileSystem::Result rename(const juce::File& file, const juce::File& target, FileSystem& fileSystem = systemCalls());
} // namespace FileRename
