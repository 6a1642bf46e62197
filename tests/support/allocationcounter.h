// Counts heap allocations made on the calling thread, so a test can show that
// a steady-state ProcessBlock allocates nothing. Every form of the global
// operator new is replaced; the counter is per thread, so allocations of other
// threads (a test runner's, a sanitizer's) do not disturb it.
#pragma once

#include <cstdint>

// While one lives, every heap allocation on the calling thread fails: the
// throwing forms throw std::bad_alloc, the nothrow forms give null. Shows
// what code does when memory runs out; with `allowed`, the first that many
// allocations still succeed, so memory can run out part-way through an
// operation. Not nested.
class AllocationFailure {
public:
    explicit AllocationFailure(int64_t allowed = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

class AllocationCounter {
public:
    AllocationCounter();
    // Allocations on this thread since construction.
    int64_t Count() const;

private:
    int64_t m_lStart;
};
