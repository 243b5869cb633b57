/*
 * Creates one object for each registered class through COM, asks it for its transports and holds
 * both in process-wide lists until the release call. The class list must be set before creation,
 * because a null list counts as zero classes. Creation adds to the lists without clearing them, so
 * each creation is to be paired with one release.
 */
#include "engine/QrvxSystems.h"

#include "platform/base/Com.h"

namespace {

constexpr int kListGrowStep = 16;

IQrvxClassList* g_pClassList = nullptr;

CWArray<IQrvxSystem2*>& Systems()
{
    static CWArray<IQrvxSystem2*> systems(kListGrowStep);
    return systems;
}

CWArray<IQrvxTransport*>& Transports()
{
    static CWArray<IQrvxTransport*> transports(kListGrowStep);
    return transports;
}

// Null stands for an unreadable class id and for a failed creation alike. Otherwise the reference
// from CoCreateInstance passes to the caller.
IQrvxSystem2* CreateSystem(int nIndex)
{
    CLSID clsid = {};
    if (!g_pClassList->GetClassId(nIndex, &clsid))
        return nullptr;
    void* pv = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQrvxSystem2, &pv)))
        return nullptr;
    return static_cast<IQrvxSystem2*>(pv);
}

void CollectTransports(IQrvxSystem2* pSystem)
{
    IEnumQrvxTransports* pEnum = nullptr;
    if (FAILED(pSystem->EnumTransports(&pEnum)) || !pEnum)
        return;
    pEnum->Reset();
    IQrvxTransport* pTransport = nullptr;
    while (pEnum->Next(1, &pTransport, nullptr) == S_OK && pTransport) {
        // The enumerator's reference becomes the list's.
        if (!Transports().InsertAt(-1, pTransport))
            pTransport->Release();
        // Cleared so that the loop condition cannot take the previous pointer for a new one.
        pTransport = nullptr;
    }
    pEnum->Release();
}

}   // namespace

void SetQrvxClassList(IQrvxClassList* pList)
{
    g_pClassList = pList;
}

int CreateQrvxSystems()
{
    const int nClasses = g_pClassList ? g_pClassList->GetClassCount() : 0;
    for (int i = 0; i < nClasses; ++i) {
        IQrvxSystem2* pSystem = CreateSystem(i);
        if (!pSystem)
            continue;
        // A system that cannot be stored is released at once, and its transports are not asked
        // for.
        if (!Systems().InsertAt(-1, pSystem)) {
            pSystem->Release();
            continue;
        }
        CollectTransports(pSystem);
    }
    return 0;
}

int ReleaseQrvxSystems()
{
    for (int i = 0; i < Transports().GetCount(); ++i)
        Transports().GetAt(i)->Release();
    Transports().RemoveAll();
    for (int i = 0; i < Systems().GetCount(); ++i)
        Systems().GetAt(i)->Release();
    Systems().RemoveAll();
    return 0;
}

const CWArray<IQrvxSystem2*>& GetQrvxSystems()
{
    return Systems();
}

const CWArray<IQrvxTransport*>& GetQrvxTransports()
{
    return Transports();
}
