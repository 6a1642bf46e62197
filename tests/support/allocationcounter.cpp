/*
 * Replaces the global operator new and delete so that each allocation on the calling thread is
 * counted and, while an AllocationFailure is alive, can be made to throw. Every new goes through
 * Fails, which raises a thread-local count and uses up the allowance. AllocationCounter remembers
 * the count at construction, and Count returns the growth since then. Every delete calls free,
 * which matches both malloc and aligned_alloc. Because the counts are per thread, allocations made
 * on other threads never show in a counter.
 */
#include "allocationcounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int64_t tAllocations = 0;
// The number of live AllocationFailure scopes; zero means no allocation fails.
thread_local int tFailing = 0;
thread_local int64_t tAllowed = 0;  // allocations that succeed before failing starts

// Counts the allocation; true when it is to fail.
bool Fails()
{
    // Counted even when it then fails, so a counter sees the attempt.
    ++tAllocations;
    if (tFailing == 0)
        return false;
    if (tAllowed > 0) {
        --tAllowed;
        return false;
    }
    return true;
}

void* Allocate(std::size_t size)
{
    if (Fails())
        throw std::bad_alloc();
    // Size 0 becomes 1, so the call still gets a distinct pointer rather than a possible null.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (Fails())
        throw std::bad_alloc();
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 gives 128,
    // and 0 gives 64.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}

}  // namespace

// With allowed 2, the next two allocations succeed and the third throws.
AllocationFailure::AllocationFailure(int64_t allowed)
{
    ++tFailing;
    tAllowed = allowed;
}

AllocationFailure::~AllocationFailure()
{
    --tFailing;
    tAllowed = 0;
}

AllocationCounter::AllocationCounter() : m_lStart(tAllocations) {}

int64_t AllocationCounter::Count() const
{
    return tAllocations - m_lStart;
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn a counted failure into a null return.
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
