// A point that a background job passes before each step of its work (a file, a listing).
// Open, passing costs one atomic read. Closed, it holds the job there until it opens again or
// the job is told to stop, so a test can act while a job is surely under way, or surely not
// finished, whatever the machine's speed. Nothing in the program closes it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class WorkGate
{
public:
    void close()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        closed = true;
    }

    void open()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closed = false;
        }
        changed.notify_all();
    }

    // Worker side: returns at once while open; otherwise waits until it opens or shouldStop()
    // answers true (asked every few milliseconds, so an owner that is going away never waits
    // on a closed gate).
    template <typename StopCheck> void pass(StopCheck&& shouldStop)
    {
        if (!closed.load())
            return;
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        while (closed && !shouldStop())
            changed.wait_for(lock, std::chrono::milliseconds(5));
        --waiting;
    }

    // A job waits at the gate.
    bool isHolding() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return waiting > 0;
    }

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> closed{false};
    int waiting = 0;
};
