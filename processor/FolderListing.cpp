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
enum class Type
{
    folder,
    file,
    other // a FIFO, device or socket: opening one may block or never end
};

// Calls take(file, type) for each entry of folder whose name can be listed. The type is asked
// through links, as the framework asks; a broken link counts as a file.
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
        auto type = Type::file;
        if (fstatat(dirfd(dir.get()), entry->d_name, &info, 0) == 0)
            type = S_ISDIR(info.st_mode) ? Type::folder : S_ISREG(info.st_mode) ? Type::file : Type::other;
        take(folder.getChildFile(*decoded), type);
    }
}

void collectBelow(const juce::File& folder, const juce::String& wildcard, juce::Array<juce::File>& files)
{
    forEachEntry(folder, [&](const juce::File& file, Type type) {
        if (type == Type::folder)
            collectBelow(file, wildcard, files);
        else if (type == Type::file && file.getFileName().matchesWildcard(wildcard, false))
            files.add(file);
    });
}
} // namespace

juce::Array<juce::File> children(const juce::File& folder, Kind kind)
{
    juce::Array<juce::File> found;
    const auto wanted = kind == Kind::folders ? Type::folder : Type::file;
    forEachEntry(folder, [&](const juce::File& file, Type type) {
        if (type == wanted)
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
