// The file-system calls of a rename as a folder that ignores letter case makes them (FAT, exFAT,
// an SMB share, a case-folded ext4 folder), laid over a real folder of the test's own: a name
// finds an entry under any spelling, the listing shows each entry under the one spelling it was
// made with, and a rename onto a name that finds an entry, the file itself included, is refused
// as the kernel refuses it when asked not to replace. A chosen rename call can be made to fail.
#pragma once

#include "gui/presets/FileRename.h"

class CaseFoldingFolder : public FileRename::FileSystem
{
public:
    bool finds(const juce::File& name) override { return entryFoundBy(name) != juce::File(); }

    bool lists(const juce::File& name) override { return name.exists(); }

    Result rename(const juce::File& from, const juce::File& to) override
    {
        ++renameCalls;
        const auto source = entryFoundBy(from);
        if (renameCalls == failingCall || source == juce::File())
            return Result::failed;
        if (finds(to))
            return Result::targetExists;
        // Below, the real folder tells names apart by case, and the two names here differ more.
        return source.moveFileTo(to) ? Result::renamed : Result::failed;
    }

    int renameCalls = 0;
    int failingCall = 0; // 1 for the first rename call; 0: none fails

private:
    static juce::File entryFoundBy(const juce::File& name)
    {
        for (const auto& entry :
             name.getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            if (entry.getFileName().equalsIgnoreCase(name.getFileName()))
                return entry;
        return {};
    }
};
