/*
 * Tells which property pages a plug-in shows: one generic class id per parameter group, in a
 * task-memory array that passes to the caller.
 */
#include "plugins/ParamPages.h"

#include <algorithm>

#include "platform/base/TaskMem.h"

GUID ParamPageClassId(ULONG nPage)
{
    GUID clsid = {0x5C2E7A41, 0x91B3, 0x4D6E, {0x8A, 0x1F, 0x3E, 0x62, 0xB0, 0x4C, 0x17, 0x00}};
    // Page ids differ in this last byte alone: page 3 ends in 03.
    clsid.Data4[7] = static_cast<BYTE>(nPage);
    return clsid;
}

HRESULT GetParamPages(IUnknown* pPlugIn, CAUUID* pPages)
{
    if (!pPages)
        return E_POINTER;
    // Stays 1 for a null plug-in, one without groups or a failing count; a reported 0 becomes 1
    // and 20 becomes 8.
    ULONG nPages = 1;
    IParamPageGroups* pGroups = nullptr;
    if (pPlugIn && SUCCEEDED(pPlugIn->QueryInterface(IID_IParamPageGroups, reinterpret_cast<void**>(&pGroups)))) {
        ULONG nGroups = 0;
        if (SUCCEEDED(pGroups->GetGroupCount(&nGroups)))
            nPages = std::clamp<ULONG>(nGroups, 1, kMaxParamPages);
        pGroups->Release();
    }
    pPages->cElems = 0;
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(nPages * sizeof(GUID)));
    if (!pPages->pElems)
        return E_OUTOFMEMORY;
    for (ULONG i = 0; i < nPages; ++i)
        pPages->pElems[i] = ParamPageClassId(i);
    pPages->cElems = nPages;
    return S_OK;
}
