/*
 * Holds one process-wide link pointer, stored with release and loaded with acquire, without owning
 * it.
 */
#include "model/AudEventLink.h"

#include <atomic>

namespace {

std::atomic<IAudEventLink*> g_pLink{nullptr};

}   // namespace

void SetAudEventLink(IAudEventLink* pLink)
{
    g_pLink.store(pLink, std::memory_order_release);
}

IAudEventLink* GetAudEventLink()
{
    return g_pLink.load(std::memory_order_acquire);
}
