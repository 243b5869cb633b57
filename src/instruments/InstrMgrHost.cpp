#include "instruments/InstrMgrHost.h"

namespace {

IInstrMgrHostApp* g_pHost = nullptr;

} // namespace

void SetInstrMgrHost(IInstrMgrHostApp* pHost)
{
    g_pHost = pHost;
}

IInstrMgrHostApp* GetInstrMgrHost()
{
    return g_pHost;
}
