#include "AllocationFailures.h"

#include <new>

namespace {

// Only the arming thread reads or writes these; other threads see the unarmed state.
thread_local long t_nAllowed = -1;
thread_local bool t_bFailed = false;

bool ShouldFail() noexcept
{
    if (t_nAllowed >= 0 && !t_bFailed && t_nAllowed-- == 0) {
        t_bFailed = true;
        return true;
    }
    return false;
}

} // namespace

// What does not fail comes from the ordinary operator new of the same form, so the matching
// delete frees it (malloc's memory would not be operator new's to free).
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    if (ShouldFail())
        return nullptr;
    try {
        return ::operator new(nSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    if (ShouldFail())
        return nullptr;
    try {
        return ::operator new[](nSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
