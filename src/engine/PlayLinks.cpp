#include "engine/PlayLinks.h"

namespace {
IPlayPortMap* g_pPortMap = nullptr;
IDeferredSends* g_pDeferred = nullptr;
}

void SetPlayPortMap(IPlayPortMap* pMap)
{
    g_pPortMap = pMap;
}

IPlayPortMap* GetPlayPortMap()
{
    return g_pPortMap;
}

void SetDeferredSends(IDeferredSends* pSends)
{
    g_pDeferred = pSends;
}

IDeferredSends* GetDeferredSends()
{
    return g_pDeferred;
}

namespace {
IMachineControl* g_pMachineControl = nullptr;
}

void SetMachineControl(IMachineControl* pControl)
{
    g_pMachineControl = pControl;
}

IMachineControl* GetMachineControl()
{
    return g_pMachineControl;
}
