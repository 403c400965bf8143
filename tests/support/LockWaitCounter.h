// Counts the calls a thread makes that can wait for another thread (mutex, read-write lock,
// condition variable and semaphore waits, and the yields of spin locks) while an instance
// lives on it, to show that an audio-thread path never waits. Uncontended locks count too:
// whether one waits depends only on what the other threads happen to be doing.
//
// The program's own definitions of those functions stand in front of the C library's. Under
// ThreadSanitizer, whose runtime must see every lock, they are left out and nothing is
// counted (counting() says so).
#pragma once

class ScopedLockWaitCounter
{
public:
    ScopedLockWaitCounter();
    ~ScopedLockWaitCounter();

    int count() const { return counted; }

    // False in builds where the calls cannot be intercepted.
    static bool counting();

    ScopedLockWaitCounter(const ScopedLockWaitCounter&) = delete;
    ScopedLockWaitCounter& operator=(const ScopedLockWaitCounter&) = delete;

private:
    int counted = 0;
    int* previous = nullptr;
};
