#include "model/VirtualBusLink.h"

#include <atomic>

namespace {

std::atomic<PortToVirtualBusFn> g_pfnLookup{nullptr};

}   // namespace

void SetPortToVirtualBusLookup(PortToVirtualBusFn pfn)
{
    g_pfnLookup.store(pfn, std::memory_order_release);
}

int LookUpVirtualBus(int nPort)
{
    const PortToVirtualBusFn pfn = g_pfnLookup.load(std::memory_order_acquire);
    return pfn ? pfn(nPort) : -1;
}
