// Replaces the global allocation functions of the test program with ones that count on
// the calling thread while a ScopedAllocationCounter is active there: operator new and
// delete, and (outside sanitizer builds, whose runtime owns them) the C allocation
// functions, through which the framework's containers allocate.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int* activeCounter = nullptr;

void note()
{
    if (activeCounter != nullptr)
        ++*activeCounter;
}

void* allocate(std::size_t size)
{
    note();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    note();
    std::free(p);
}
} // namespace

ScopedAllocationCounter::ScopedAllocationCounter() : previous(activeCounter)
{
    activeCounter = &counted;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    activeCounter = previous;
}

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// glibc's own entry points, so the replacements can forward to them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size)
{
    note();
    return __libc_realloc(p, size);
}
void free(void* p)
{
    if (p != nullptr)
        note();
    __libc_free(p);
}
}
#endif
