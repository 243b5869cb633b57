/*
 * Publishes one link pointer across threads: the release store pairs with the acquire load, so
 * readers see a fully built link.
 */
#include "model/ITimeEngineLink.h"

#include <atomic>

namespace {

std::atomic<ITimeEngineLink*> g_pTimeEngineLink{nullptr};

}   // namespace

void SetTimeEngineLink(ITimeEngineLink* pLink)
{
    g_pTimeEngineLink.store(pLink, std::memory_order_release);
}

ITimeEngineLink* GetTimeEngineLink()
{
    return g_pTimeEngineLink.load(std::memory_order_acquire);
}
