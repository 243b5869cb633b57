/*
 * Sizes event storage in whole blocks and reallocates it through one replaceable function pointer.
 */
#include "model/EventBuffer.h"

#include <atomic>

#include "platform/base/LargeBlocks.h"

namespace {

std::atomic<EventStorageRealloc> g_pfnRealloc{ReallocLargeBlock};

}   // namespace

int EventCapacityFor(int nCount)
{
    // For kMaxEventCount this gives 0x7FFFFF00, which still fits an int.
    return (nCount / 256 + 1) * 256;
}

void SetEventStorageRealloc(EventStorageRealloc pfnRealloc)
{
    g_pfnRealloc.store(pfnRealloc ? pfnRealloc : ReallocLargeBlock);
}

void* ReallocEventStorage(void* pBlock, std::size_t nOldBytes, std::size_t nNewBytes)
{
    return g_pfnRealloc.load()(pBlock, nOldBytes, nNewBytes);
}

void FreeEventStorage(void* pBlock, std::size_t nBytes)
{
    // Bypasses the replaceable pointer, so a replacement must return blocks FreeLargeBlock can
    // release.
    FreeLargeBlock(pBlock, nBytes);
}
