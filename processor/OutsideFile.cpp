#include "processor/OutsideFile.h"

#include "processor/BoundedRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutsideFile
{
namespace
{
class Descriptor
{
public:
    explicit Descriptor(int fileDescriptor) : fd(fileDescriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int fd;
};
} // namespace

Contents read(const juce::File& file, juce::int64 largest)
{
    Contents contents;
    if (file == juce::File())
        return contents;

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It does not
    // change how a regular file reads.
    const Descriptor in(open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.fd < 0)
    {
        contents.outcome =
            errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Outcome::missing : Outcome::unreadable;
        return contents;
    }

    // Asked of the descriptor, not the name, so the name cannot be swapped in between.
    struct stat info;
    if (fstat(in.fd, &info) != 0)
    {
        contents.outcome = Outcome::unreadable;
        return contents;
    }
    if (!S_ISREG(info.st_mode))
    {
        contents.outcome = Outcome::notAFile;
        return contents;
    }
    if (info.st_size > largest)
    {
        contents.outcome = Outcome::tooLarge;
        return contents;
    }

    const auto readSome = [&in](char* into, size_t room) {
        for (;;)
        {
            const auto got = ::read(in.fd, into, room);
            if (got >= 0 || errno != EINTR)
                return static_cast<int64_t>(got);
        }
    };
    // Sized for the whole file at once; a file that grew since fstat is refused too.
    const auto outcome = BoundedRead::read(contents.bytes, static_cast<size_t>(info.st_size) + 1,
                                           static_cast<size_t>(largest), readSome);
    contents.outcome = outcome == BoundedRead::Outcome::complete   ? Outcome::read
                       : outcome == BoundedRead::Outcome::tooLarge ? Outcome::tooLarge
                                                                   : Outcome::unreadable;
    return contents;
}

bool isRegularFile(const juce::File& file)
{
    struct stat info;
    return file != juce::File() && stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace OutsideFile
