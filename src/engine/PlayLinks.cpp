#include "engine/PlayLinks.h"

#include <atomic>

namespace {
// Atomic: the engine's shut-down removes it while a play thread may still be rendering.
std::atomic<IPlayPortMap*> g_pPortMap = nullptr;
}

void SetPlayPortMap(IPlayPortMap* pMap)
{
    g_pPortMap = pMap;
}

IPlayPortMap* GetPlayPortMap()
{
    return g_pPortMap;
}
