#include "panels/PanelThread.h"

#ifndef NDEBUG
#include <atomic>
#include <cassert>
#include <thread>

void AssertPanelThread()
{
    static std::atomic<std::thread::id> s_owner{};
    std::thread::id expected{};
    const std::thread::id self = std::this_thread::get_id();
    // The first caller claims the cells; every later caller must be that thread.
    if (!s_owner.compare_exchange_strong(expected, self))
        assert(expected == self && "panel engine used off the user-interface thread");
}
#endif
