#include "processor/FileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace
{
std::string uniquePart()
{
    // Random, so two programs writing beside the same target never pick the same name twice in a
    // row; the counter keeps it apart within this process should the random source fail.
    static std::atomic<unsigned> counter{0};
    unsigned random = 0;
    if (getrandom(&random, sizeof(random), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(random)))
        random = static_cast<unsigned>(getpid());
    char text[32];
    std::snprintf(text, sizeof(text), "%08x%x", random, counter.fetch_add(1) & 0xfffu);
    return text;
}

// The folder part of a full path, with its last separator.
std::string_view folderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view nameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder)
{
    // The rename is the commit; syncing the folder makes it last through a power loss. A folder
    // that cannot be synced changes nothing about the file being whole.
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
}
} // namespace

std::string FileWriter::temporaryName(std::string_view targetName, std::string_view unique)
{
    constexpr std::string_view suffix = ".tmp";
    const size_t fixed = 2 + unique.size() + suffix.size(); // the leading dot and the one before unique
    size_t keep = fixed < kLongestName ? std::min(targetName.size(), kLongestName - fixed) : 0;
    // Cut at a character's start, so the name stays UTF-8.
    while (keep > 0 && keep < targetName.size() && (static_cast<unsigned char>(targetName[keep]) & 0xc0) == 0x80)
        --keep;
    std::string name = ".";
    name.append(targetName.substr(0, keep));
    name += '.';
    name.append(unique);
    name.append(suffix);
    return name;
}

FileWriter::FileWriter(const juce::File& target, Sync whenSynced)
    : targetPath(target.getFullPathName().toStdString()), sync(whenSynced)
{
    const auto name = nameOf(targetPath);
    if (target == juce::File() || name.empty())
        return;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporaryPath = std::string(folderOf(targetPath)) + temporaryName(name, uniquePart());
        fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        temporaryPath.clear();
}

FileWriter::~FileWriter()
{
    discard();
}

void FileWriter::discard()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    if (!temporaryPath.empty())
        unlink(temporaryPath.c_str());
    temporaryPath.clear();
    failed = true;
}

bool FileWriter::write(const void* data, size_t size)
{
    if (!ok())
        return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const auto written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A short count is taken as it is and the rest asked for again: the next call then
        // fails with the reason (no space, over the size limit) instead of counting as done.
        if (written <= 0)
        {
            failed = true;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
        position += written;
    }
    return true;
}

bool FileWriter::setPosition(juce::int64 newPosition)
{
    if (!ok())
        return false;
    if (lseek(fd, static_cast<off_t>(newPosition), SEEK_SET) < 0)
    {
        failed = true;
        return false;
    }
    position = newPosition;
    return true;
}

bool FileWriter::commit()
{
    if (!ok() || (sync == Sync::eachFile && fsync(fd) != 0))
    {
        discard();
        return false;
    }
    const int closing = fd;
    fd = -1;
    if (close(closing) != 0 || std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
    {
        discard();
        return false;
    }
    temporaryPath.clear();
    if (sync == Sync::eachFile)
        syncFolder(std::string(folderOf(targetPath)));
    return true;
}

bool FileWriter::replace(const juce::File& target, std::string_view bytes, Sync sync)
{
    FileWriter writer(target, sync);
    return writer.write(bytes.data(), bytes.size()) && writer.commit();
}

bool FileWriter::replaceWithText(const juce::File& target, const juce::String& text)
{
    return replace(target, std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

bool FileWriter::syncFileSystemOf(const juce::File& folder)
{
    const int dir = open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool synced = syncfs(dir) == 0;
    close(dir);
    return synced;
}
