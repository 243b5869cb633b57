/*
 * Keeps two host pointers in file-level variables; the setters only store them, so ownership never
 * moves here.
 */
#include "instruments/InstrMgrHost.h"

namespace {

IInstrMgrHostApp* g_pHost = nullptr;
void* g_pHost2 = nullptr;

} // namespace

void SetInstrMgrHost(IInstrMgrHostApp* pHost)
{
    g_pHost = pHost;
}

IInstrMgrHostApp* GetInstrMgrHost()
{
    return g_pHost;
}

void SetInstrMgrHost2(void* pHost)
{
    g_pHost2 = pHost;
}
