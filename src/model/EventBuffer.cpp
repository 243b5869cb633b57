#include "model/EventBuffer.h"

#include <atomic>
#include <cstdlib>

namespace {

void* SystemRealloc(void* pBlock, std::size_t nBytes)
{
    return std::realloc(pBlock, nBytes);
}

std::atomic<EventStorageRealloc> g_pfnRealloc{SystemRealloc};

}   // namespace

int EventCapacityFor(int nCount)
{
    return (nCount / 256 + 1) * 256;
}

void SetEventStorageRealloc(EventStorageRealloc pfnRealloc)
{
    g_pfnRealloc.store(pfnRealloc ? pfnRealloc : SystemRealloc);
}

void* ReallocEventStorage(void* pBlock, std::size_t nBytes)
{
    return g_pfnRealloc.load()(pBlock, nBytes);
}
