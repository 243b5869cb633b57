/*
 * Keeps one process-wide function pointer, which the setter publishes and each lookup calls.
 */
#include "model/VirtualBusLink.h"

#include <atomic>

namespace {

std::atomic<PortToVirtualBusFn> g_pfnVirtualBusLookup{nullptr};

}   // namespace

void SetPortToVirtualBusLookup(PortToVirtualBusFn pfn)
{
    g_pfnVirtualBusLookup.store(pfn, std::memory_order_release);
}

int LookUpVirtualBus(int nPort)
{
    // Loaded once, so a removal in between cannot null it between test and call.
    const PortToVirtualBusFn pfn = g_pfnVirtualBusLookup.load(std::memory_order_acquire);
    return pfn ? pfn(nPort) : -1;
}
