#include "AllocationFailures.h"

#include <cstdlib>
#include <new>

namespace {

// Only the arming thread reads or writes these; other threads see the unarmed state.
thread_local long t_nAllowed = -1;
thread_local bool t_bFailed = false;

void* AllocateOrFail(std::size_t nSize) noexcept
{
    if (t_nAllowed >= 0 && !t_bFailed && t_nAllowed-- == 0) {
        t_bFailed = true;
        return nullptr;
    }
    // The default operator delete frees what malloc gave.
    return std::malloc(nSize ? nSize : 1);
}

} // namespace

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return AllocateOrFail(nSize);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return AllocateOrFail(nSize);
}

CFailingAllocation::CFailingAllocation(long nAllowed)
{
    t_nAllowed = nAllowed;
    t_bFailed = false;
}

CFailingAllocation::~CFailingAllocation()
{
    t_nAllowed = -1;
}

bool CFailingAllocation::HasFailed() const
{
    return t_bFailed;
}
