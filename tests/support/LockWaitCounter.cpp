/*
 * Counts, per thread, the calls that can wait on another thread. The program defines the pthread
 * lock, condition-variable, semaphore and sched_yield functions itself, so calls bind to these
 * wrappers ahead of the C library's. Each wrapper notes the call and forwards it to the library's
 * function, which is found through RTLD_NEXT. A ScopedLockWaitCounter points a thread-local
 * pointer at its own count while it lives and puts back the previous pointer when destroyed.
 * Nested instances must therefore end in reverse order, and only the innermost one counts. Under
 * ThreadSanitizer none of the wrappers are built.
 */
#include "LockWaitCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <time.h>

namespace
{
// Null while no counter lives on this thread; being thread_local, one thread's counter never sees
// another thread's calls.
thread_local int* activeCounter = nullptr;
} // namespace

// Saving the outer counter lets the destructor hand counting back to it.
ScopedLockWaitCounter::ScopedLockWaitCounter() : previous(activeCounter)
{
    activeCounter = &counted;
}

ScopedLockWaitCounter::~ScopedLockWaitCounter()
{
    activeCounter = previous;
}

#if defined(__SANITIZE_THREAD__)
bool ScopedLockWaitCounter::counting()
{
    return false;
}
#else
bool ScopedLockWaitCounter::counting()
{
    return true;
}

namespace
{
// Runs before the wrapped call, so a call that then blocks is already counted.
void note()
{
    if (activeCounter != nullptr)
        ++*activeCounter;
}

// The C library's functions, looked up once before main (and before any thread starts). The
// condition-variable functions have two versions; the current one is the one callers bind.
template <typename Function> Function next(const char* name, const char* version = nullptr)
{
    // RTLD_NEXT searches the objects loaded after this one, so it skips these wrappers and reaches
    // the library's definition.
    void* found = version != nullptr ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name);
    return reinterpret_cast<Function>(found);
}

struct Originals
{
    int (*mutexLock)(pthread_mutex_t*) = next<decltype(mutexLock)>("pthread_mutex_lock");
    int (*mutexTimedLock)(pthread_mutex_t*,
                          const timespec*) = next<decltype(mutexTimedLock)>("pthread_mutex_timedlock");
    int (*readLock)(pthread_rwlock_t*) = next<decltype(readLock)>("pthread_rwlock_rdlock");
    int (*writeLock)(pthread_rwlock_t*) = next<decltype(writeLock)>("pthread_rwlock_wrlock");
    int (*condWait)(pthread_cond_t*, pthread_mutex_t*) = next<decltype(condWait)>("pthread_cond_wait", "GLIBC_2.3.2");
    int (*condTimedWait)(pthread_cond_t*, pthread_mutex_t*,
                         const timespec*) = next<decltype(condTimedWait)>("pthread_cond_timedwait", "GLIBC_2.3.2");
    int (*semWait)(sem_t*) = next<decltype(semWait)>("sem_wait");
    int (*semTimedWait)(sem_t*, const timespec*) = next<decltype(semTimedWait)>("sem_timedwait");
    int (*yield)() = next<decltype(yield)>("sched_yield");
};

const Originals& originals()
{
    // A function-local static is built once, on first call; resolvedEarly makes that first call
    // during static initialisation.
    static const Originals functions;
    return functions;
}

// Resolves the originals while the program is still single-threaded.
[[maybe_unused]] const Originals& resolvedEarly = originals();
} // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    note();
    return originals().mutexLock(mutex);
}
int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until)
{
    note();
    return originals().mutexTimedLock(mutex, until);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
    note();
    return originals().readLock(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
    note();
    return originals().writeLock(lock);
}
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    note();
    return originals().condWait(condition, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    note();
    return originals().condTimedWait(condition, mutex, until);
}
int sem_wait(sem_t* semaphore)
{
    note();
    return originals().semWait(semaphore);
}
int sem_timedwait(sem_t* semaphore, const timespec* until)
{
    note();
    return originals().semTimedWait(semaphore, until);
}
// Counted because spin locks yield while they wait.
int sched_yield()
{
    note();
    return originals().yield();
}
}
#endif
