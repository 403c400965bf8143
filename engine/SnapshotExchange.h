// Hands whole values from one writer thread to one reader thread without either side
// waiting: three preallocated slots, one being written, one published, one being read.
// The reader always sees a complete value, the latest one published when it last looked.
// Nothing allocates after construction, so the reader may be the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

template <typename T> class SnapshotExchange
{
public:
    SnapshotExchange() = default;

    // Writer side (one thread at a time; callers serialise their writers). The slot holds
    // whatever was written there two publications ago: write it completely.
    T& back() { return slots[backIndex]; }

    // Makes the back slot the newest value; the reader picks it up at its next acquire.
    void publish()
    {
        backIndex = middle.exchange(static_cast<uint8_t>(backIndex | freshBit), std::memory_order_acq_rel) & indexMask;
    }

    // Reader side (one thread): the newest complete value published so far.
    const T& acquire()
    {
        if ((middle.load(std::memory_order_acquire) & freshBit) != 0)
            frontIndex = middle.exchange(frontIndex, std::memory_order_acq_rel) & indexMask;
        return slots[frontIndex];
    }

private:
    static constexpr uint8_t freshBit = 4;
    static constexpr uint8_t indexMask = 3;

    std::array<T, 3> slots{};
    uint8_t backIndex = 0;          // writer only
    uint8_t frontIndex = 1;         // reader only
    std::atomic<uint8_t> middle{2}; // the published slot, with freshBit while unread
};
