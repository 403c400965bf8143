// One factory-bank install at a time in a presets folder, across every process that runs the
// plug-in (instances in one host, formats scanned side by side, hosts started together) and every
// instance within one: an flock on a hidden file in the folder, which the system releases when
// its holder ends, however it ends.
#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

class InstallLock
{
public:
    // The hidden file that carries the lock. It stays once made: removing it would let a start
    // that opened it just before lock a file no later start can see.
    static constexpr const char* kFileName = ".factory-bank-lock";

    // Waits at most longestWait for the lock; the constructor's thread may be a host's message
    // thread, so the wait is short and a start that does not get the lock leaves the install to
    // its holder.
    InstallLock(const juce::File& folder, std::chrono::milliseconds longestWait);
    ~InstallLock();

    // Whether this start holds the lock. False when another holds it past the wait, and when it
    // cannot be taken at all (no room for the file, something else under its name): an install
    // without it could undo another's work, so there is none.
    bool held() const { return fd >= 0; }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE(InstallLock)
};
