// Counts heap allocations and releases made by the current thread while an instance lives,
// to show that an audio-thread path neither allocates nor frees.
#pragma once

class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    // Allocations plus releases seen so far on this thread.
    int count() const { return counted; }

    ScopedAllocationCounter(const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator=(const ScopedAllocationCounter&) = delete;

private:
    int counted = 0;
    int* previous = nullptr;
};
