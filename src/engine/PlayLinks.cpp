#include "engine/PlayLinks.h"

namespace {
IPlayPortMap* g_pPortMap = nullptr;
}

void SetPlayPortMap(IPlayPortMap* pMap)
{
    g_pPortMap = pMap;
}

IPlayPortMap* GetPlayPortMap()
{
    return g_pPortMap;
}
