#include "automation/tests/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_bCounting{false};
std::atomic<long> g_nAllocations{0};

}   // namespace

// The replacement every other form of new and delete of the library ends in.
void* operator new(std::size_t nSize)
{
    if (g_bCounting.load(std::memory_order_relaxed))
        g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nSize ? nSize : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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
