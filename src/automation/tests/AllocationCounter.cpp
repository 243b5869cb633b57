#include "automation/tests/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_bCounting{false};
std::atomic<long> g_nAllocations{0};

void* CountedAlloc(std::size_t nSize) noexcept
{
    if (g_bCounting.load(std::memory_order_relaxed))
        g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(nSize ? nSize : 1);
}

}   // namespace

// Every scalar and array form, so that what one form allocates another never frees (a
// sanitizer's own forms would call that a mismatch). The aligned forms stay the library's.
void* operator new(std::size_t nSize)
{
    if (void* p = CountedAlloc(nSize))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t nSize)
{
    return operator new(nSize);
}

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return CountedAlloc(nSize);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return CountedAlloc(nSize);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

CAllocationCount::CAllocationCount()
{
    g_nAllocations.store(0);
    g_bCounting.store(true);
}

CAllocationCount::~CAllocationCount()
{
    g_bCounting.store(false);
}

long CAllocationCount::Allocations() const
{
    return g_nAllocations.load();
}
