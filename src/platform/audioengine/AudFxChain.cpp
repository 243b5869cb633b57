#include "platform/audioengine/AudFx.h"

#include <new>

#include "platform/base/Com.h"

CAudFxChain::~CAudFxChain()
{
    for (CEffect& effect : m_effects)
        effect.pUnknown->Release();
}

HRESULT CAudFxChain::Insert(int nIndex, const CFxInfo* pInfo)
{
    if (!pInfo || nIndex < 0 || nIndex > GetCount())
        return E_FAIL;
    void* pv = nullptr;
    if (FAILED(CoCreateInstance(pInfo->clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &pv)) ||
        !pv)
        return E_FAIL;
    CEffect effect{*pInfo, static_cast<IUnknown*>(pv)};
    effect.info.dwVersion = 2;
    try {
        m_effects.insert(m_effects.begin() + nIndex, effect);
    } catch (const std::bad_alloc&) {
        effect.pUnknown->Release();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

BOOL CAudFxChain::GetInfo(int nIndex, CFxInfo* pInfo)
{
    *pInfo = CFxInfo();
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    *pInfo = m_effects[nIndex].info;
    return TRUE;
}

BOOL CAudFxChain::GetUnknown(int nIndex, IUnknown** ppUnknown)
{
    *ppUnknown = nullptr;
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    *ppUnknown = m_effects[nIndex].pUnknown;
    (*ppUnknown)->AddRef();
    return TRUE;
}
