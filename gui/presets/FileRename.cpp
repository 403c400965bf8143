#include "gui/presets/FileRename.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileRename
{
namespace
{
class SystemFileSystem : public FileSystem
{
public:
    bool finds(const juce::File& name) override
    {
        struct stat info;
        return lstat(name.getFullPathName().toRawUTF8(), &info) == 0;
    }

    bool lists(const juce::File& name) override
    {
        const auto folder = name.getParentDirectory().getFullPathName();
        const auto wanted = name.getFileName();
        DIR* listing = opendir(folder.toRawUTF8());
        if (listing == nullptr)
            return false;
        bool found = false;
        while (const dirent* entry = readdir(listing))
            if (std::strcmp(entry->d_name, wanted.toRawUTF8()) == 0)
            {
                found = true;
                break;
            }
        closedir(listing);
        return found;
    }

    Result rename(const juce::File& from, const juce::File& to) override
    {
        const auto source = from.getFullPathName(), target = to.getFullPathName();
        if (renameat2(AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
            return Result::renamed;
        if (errno == EEXIST)
            return Result::targetExists;
        // File systems that cannot promise not to replace (FUSE ones, some network shares)
        // refuse the flag; there the target is looked up first.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return Result::failed;
        if (finds(to))
            return Result::targetExists;
        return std::rename(source.toRawUTF8(), target.toRawUTF8()) == 0 ? Result::renamed : Result::failed;
    }
};

// A short hidden name beside the file that finds nothing (so a name near the length limit
// still has one), or File() when none turns up.
juce::File freeTemporaryName(FileSystem& fileSystem, const juce::File& file)
{
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto name =
            file.getSiblingFile(".renaming-" + juce::String::toHexString(random.nextInt()) + file.getFileExtension());
        if (!fileSystem.finds(name))
            return name;
    }
    return {};
}
} // namespace

FileSystem& systemCalls()
{
    static SystemFileSystem calls;
    return calls;
}

bool isSameEntry(FileSystem& fileSystem, const juce::File& file, const juce::File& otherSpelling)
{
    const auto name = file.getFileName(), otherName = otherSpelling.getFileName();
    return file.getParentDirectory() == otherSpelling.getParentDirectory() && name != otherName &&
           name.equalsIgnoreCase(otherName) && fileSystem.finds(otherSpelling) && !fileSystem.lists(otherSpelling);
}

FileSystem::Result rename(const juce::File& file, const juce::File& target, FileSystem& fileSystem)
{
    using Result = FileSystem::Result;
    if (!isSameEntry(fileSystem, file, target))
        return fileSystem.rename(file, target);

    const auto temporary = freeTemporaryName(fileSystem, file);
    if (temporary == juce::File() || fileSystem.rename(file, temporary) != Result::renamed)
        return Result::failed;
    if (fileSystem.rename(temporary, target) == Result::renamed)
        return Result::renamed;
    // Should even this fail, the file is still whole, under the temporary name.
    fileSystem.rename(temporary, file);
    return Result::failed;
}
} // namespace FileRename
