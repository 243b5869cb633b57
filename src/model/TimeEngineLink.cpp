/*
 * Holds one process-wide engine link, null until set, published with release and read with
 * acquire.
 */
#include "model/TimeEngineLink.h"

#include <atomic>

namespace {

std::atomic<ITimeEngineLink*> g_pLink{nullptr};

}   // namespace

void SetTimeEngineLink(ITimeEngineLink* pLink)
{
    g_pLink.store(pLink, std::memory_order_release);
}

ITimeEngineLink* GetTimeEngineLink()
{
    return g_pLink.load(std::memory_order_acquire);
}
