// Replaces the global allocation functions of the test program with ones that count on
// the calling thread while a ScopedAllocationCounter is active there.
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
