// One factory-bank install at a time in a presets folder, across every process that runs the
// plug-in (instances in one host, formats scanned side by side, hosts started together) and every
// instance within one: an flock on a hidden file in the folder, which the system releases when
// its holder ends, however it ends.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstdint>

// The time that starts may spend waiting for the lock, in all: a host that makes several
// instances (a scan's, then the one it plays) waits for another's install once, not once per
// instance. Starts on several threads may wait at once; each spends what it waited.
class InstallWaitBudget
{
public:
    explicit InstallWaitBudget(std::chrono::milliseconds total);
    virtual ~InstallWaitBudget() = default;

    std::chrono::nanoseconds left() const { return std::chrono::nanoseconds(remaining.load()); }

    // Sleeps for at most `most`, never longer than what is left, and spends what the sleep took;
    // false, without sleeping, once nothing is left.
    bool wait(std::chrono::nanoseconds most);

protected:
    // The clock and the sleep, which a test replaces to wait without time passing.
    virtual std::chrono::steady_clock::time_point now() const;
    virtual void sleepFor(std::chrono::nanoseconds duration);

private:
    std::atomic<std::int64_t> remaining; // nanoseconds

    JUCE_DECLARE_NON_COPYABLE(InstallWaitBudget)
};

class InstallLock
{
public:
    // The hidden file that carries the lock. It stays once made: removing it would let a start
    // that opened it just before lock a file no later start can see.
    static constexpr const char* kFileName = ".factory-bank-lock";
    // How often a waiting start asks again: flock has no timed wait, and a signal-based timeout
    // would disturb the host.
    static constexpr std::chrono::milliseconds kPollInterval{10};

    // Asks for the lock at once, then again while the budget lasts; the constructor's thread may
    // be a host's message thread, so the wait is short and a start that does not get the lock
    // leaves the install to its holder. A spent budget still gets the one try.
    InstallLock(const juce::File& folder, InstallWaitBudget& budget);
    ~InstallLock();

    // Whether this start holds the lock. False when another holds it past the wait, and when it
    // cannot be taken at all (no room for the file, something else under its name): an install
    // without it could undo another's work, so there is none.
    bool held() const { return fd >= 0; }

private:
    // A child that the host forks without exec shares the open file, and with it the lock, until
    // it ends: the child closes every descriptor of the lock that this copy of the library holds
    // (see InstallLock.cpp). slot and generation find this one's entry among them.
    int fd = -1;
    int slot = -1;
    unsigned generation = 0;

    JUCE_DECLARE_NON_COPYABLE(InstallLock)
};
