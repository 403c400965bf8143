#include "processor/InstallLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// A link or a FIFO under the name is not ours: the lock would land on another file, or the open
// would wait for a writer.
int openLockFile(const juce::File& folder)
{
    const auto path = folder.getChildFile(InstallLock::kFileName).getFullPathName();
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(path.toRawUTF8(), O_RDWR | O_CREAT | flags, 0644);
    // A file another user made stays lockable for reading.
    if (fd < 0 && errno == EACCES)
        fd = open(path.toRawUTF8(), O_RDONLY | flags);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

InstallLock::InstallLock(const juce::File& folder, std::chrono::milliseconds longestWait)
{
    const int file = openLockFile(folder);
    if (file < 0)
        return;
    // Polled: flock has no timed wait, and a signal-based timeout would disturb the host.
    const auto deadline = std::chrono::steady_clock::now() + longestWait;
    for (;;)
    {
        if (flock(file, LOCK_EX | LOCK_NB) == 0)
        {
            fd = file;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(file);
}

InstallLock::~InstallLock()
{
    // Closing the only descriptor of the open file releases the lock.
    if (fd >= 0)
        close(fd);
}
