#include "processor/FolderListing.h"

#include "engine/OutsideText.h"

#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace FolderListing
{
namespace
{
// Calls take(file, isFolder) for each entry of folder whose name can be listed. Whether an entry
// is a folder is asked through links, as the framework asks.
template <typename Take> void forEachEntry(const juce::File& folder, Take&& take)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.getFullPathName().toRawUTF8()), closedir);
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir.get()))
    {
        const std::string_view name(entry->d_name);
        if (name.find_first_not_of('.') == std::string_view::npos)
            continue;
        const auto decoded = outsidetext::fromUtf8(name);
        if (!decoded)
            continue;
        struct stat info;
        const bool isFolder = fstatat(dirfd(dir.get()), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        take(folder.getChildFile(*decoded), isFolder);
    }
}

void collectBelow(const juce::File& folder, const juce::String& wildcard, juce::Array<juce::File>& files)
{
    forEachEntry(folder, [&](const juce::File& file, bool isFolder) {
        if (isFolder)
            collectBelow(file, wildcard, files);
        else if (file.getFileName().matchesWildcard(wildcard, false))
            files.add(file);
    });
}
} // namespace

juce::Array<juce::File> children(const juce::File& folder, Kind kind)
{
    juce::Array<juce::File> found;
    forEachEntry(folder, [&](const juce::File& file, bool isFolder) {
        if (isFolder == (kind == Kind::folders))
            found.add(file);
    });
    return found;
}

bool hasSubFolder(const juce::File& folder)
{
    return !children(folder, Kind::folders).isEmpty();
}

juce::Array<juce::File> filesBelow(const juce::File& folder, const juce::String& wildcard)
{
    juce::Array<juce::File> files;
    collectBelow(folder, wildcard, files);
    return files;
}
} // namespace FolderListing
