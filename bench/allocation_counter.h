// Every heap allocation of the process made through operator new is counted
// (the containers and objects of the engine allocate through it): a benchmark
// takes HeapAllocations() before and after the work it measures. The
// replacement operators are defined here, so only one source file of a
// program may include this header.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_allocations {
inline std::atomic<long long> Count{0};
}

inline long long HeapAllocations()
{
    return bench_allocations::Count.load(std::memory_order_relaxed);
}

void *operator new(std::size_t n)
{
    bench_allocations::Count.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t n)
{
    bench_allocations::Count.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
