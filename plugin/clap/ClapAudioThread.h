// Which thread runs the plug-in's audio-thread calls (process, and flush while active) right
// now. Kept in an atomic rather than in thread-local storage: in a library loaded at run time,
// the first use of thread-local storage on a new thread allocates, and hosts may move
// processing to a new thread at any time.
#pragma once

#include <atomic>
#include <thread>

class ClapAudioThread
{
public:
    // Any thread: whether the calling thread is inside an audio-thread call.
    bool isCurrent() const { return current.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    // Marks the calling thread for the duration of an audio-thread call.
    class Scope
    {
    public:
        explicit Scope(ClapAudioThread& threadToMark)
            : owner(threadToMark), previous(threadToMark.current.exchange(std::this_thread::get_id()))
        {}
        ~Scope() { owner.current.store(previous, std::memory_order_release); }

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ClapAudioThread& owner;
        std::thread::id previous;
    };

private:
    std::atomic<std::thread::id> current{};
    static_assert(std::atomic<std::thread::id>::is_always_lock_free);
};
