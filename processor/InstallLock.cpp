#include "processor/InstallLock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// flock belongs to the open file, and fork shares open files with the child (O_CLOEXEC acts only
// at exec): a child that a host forks without exec while an install holds the lock would hold it
// until that child ends. So every descriptor through which this copy of the library holds the lock
// is in this table, and a forked child closes them all at once. Fixed, as the child's handler may
// not allocate; a process holds one lock per presets folder being installed into.
constexpr size_t kMostHeldLocks = 16;

constexpr std::array<int, kMostHeldLocks> kNoLocks = [] {
    std::array<int, kMostHeldLocks> fds{};
    for (auto& fd : fds)
        fd = -1;
    return fds;
}();

struct HeldLocks
{
    // Guards the table and every descriptor of the lock file from its open until it is in the
    // table or closed, so none that the table does not know exists while fork copies them.
    std::mutex mutex;
    std::array<int, kMostHeldLocks> fds = kNoLocks;
    // Forks this process came through: a lock taken before one was closed by the fork's handler,
    // and its number may name another file by now.
    unsigned forks = 0;
};

HeldLocks heldLocks;

using TableGuard = std::lock_guard<std::mutex>;

void beforeFork()
{
    heldLocks.mutex.lock();
}

void afterForkInParent()
{
    heldLocks.mutex.unlock();
}

// Only async-signal-safe calls here: the child of a threaded process.
void afterForkInChild()
{
    for (auto& fd : heldLocks.fds)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    ++heldLocks.forks;
    heldLocks.mutex.unlock();
}

// Once per loaded copy of the library, as each copy has its own table. Unloading the copy removes
// its handlers again (glibc's __cxa_finalize unregisters those registered with the copy's
// __dso_handle), so a later fork calls no code that is gone.
bool forkHandlersRegistered()
{
    static const bool registered = pthread_atfork(beforeFork, afterForkInParent, afterForkInChild) == 0;
    return registered;
}

// A link or a FIFO under the name is not ours: the lock would land on another file, or the open
// would wait for a writer.
int openLockFile(const char* path)
{
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(path, O_RDWR | O_CREAT | flags, 0644);
    // A file another user made stays lockable for reading.
    if (fd < 0 && errno == EACCES)
        fd = open(path, O_RDONLY | flags);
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

InstallWaitBudget::InstallWaitBudget(std::chrono::milliseconds total)
    : remaining(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count())
{}

bool InstallWaitBudget::wait(std::chrono::nanoseconds most)
{
    const auto have = left();
    if (have <= std::chrono::nanoseconds::zero())
        return false;
    const auto asked = std::min(most, have);
    const auto start = now();
    sleepFor(asked);
    // At least what was asked, so a clock that stands still cannot keep a start waiting.
    const auto spent = std::max<std::int64_t>(asked.count(), (now() - start).count());
    auto before = remaining.load();
    while (!remaining.compare_exchange_weak(before, std::max<std::int64_t>(0, before - spent)))
    {}
    return true;
}

std::chrono::steady_clock::time_point InstallWaitBudget::now() const
{
    return std::chrono::steady_clock::now();
}

void InstallWaitBudget::sleepFor(std::chrono::nanoseconds duration)
{
    std::this_thread::sleep_for(duration);
}

InstallLock::InstallLock(const juce::File& folder, InstallWaitBudget& budget)
{
    // Without the handlers a forked child would keep the lock: no install then, the next start
    // tries again.
    if (!forkHandlersRegistered())
        return;
    const auto pathText = folder.getChildFile(kFileName).getFullPathName();
    const char* path = pathText.toRawUTF8();
    for (;;)
    {
        bool busy = false; // another open of the file holds it
        {
            const TableGuard guard(heldLocks.mutex);
            const auto emptySlot = std::find(heldLocks.fds.begin(), heldLocks.fds.end(), -1);
            const int file = emptySlot != heldLocks.fds.end() ? openLockFile(path) : -1;
            if (file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0)
            {
                *emptySlot = fd = file;
                slot = static_cast<int>(emptySlot - heldLocks.fds.begin());
                generation = heldLocks.forks;
                return;
            }
            if (file >= 0)
            {
                busy = errno == EWOULDBLOCK || errno == EINTR;
                close(file);
            }
        }
        if (!busy || !budget.wait(kPollInterval))
            return;
    }
}

InstallLock::~InstallLock()
{
    if (fd < 0)
        return;
    const TableGuard guard(heldLocks.mutex);
    // In a child forked while the lock was held the handler closed it already.
    if (generation != heldLocks.forks || heldLocks.fds[static_cast<size_t>(slot)] != fd)
        return;
    heldLocks.fds[static_cast<size_t>(slot)] = -1;
    // Closing the last descriptor of the open file releases the lock.
    close(fd);
}
