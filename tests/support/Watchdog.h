// Ends the test process with a message when a piece of work has not returned in time. A call
// that blocks for good (opening a FIFO) cannot be interrupted, and would otherwise hold the test
// until the test runner's own timeout without saying which case hung. Plain C++.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport
{
class Watchdog
{
public:
    // The bound is generous: it only has to tell a hang from slow work on a loaded machine.
    Watchdog(std::string whatToName, std::chrono::seconds limit = std::chrono::seconds(60))
        : what(std::move(whatToName)), thread([this, limit] { watch(limit); })
    {}

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_one();
        thread.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, limit, [this] { return done; }))
            return;
        std::fprintf(stderr, "did not finish within %lld s: %s\n", static_cast<long long>(limit.count()), what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }

    const std::string what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
} // namespace testsupport
