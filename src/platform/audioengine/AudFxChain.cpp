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

BOOL CAudFxChain::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    IUnknown* pUnknown = m_effects[nIndex].pUnknown;
    m_effects.erase(m_effects.begin() + nIndex);
    pUnknown->Release();
    return TRUE;
}

BOOL CAudFxChain::Move(int nFrom, IFxChain* pDest, int nTo)
{
    auto* pTarget = dynamic_cast<CAudFxChain*>(pDest);
    if (!pTarget || nFrom < 0 || nFrom >= GetCount())
        return FALSE;
    if (pTarget == this) {
        if (nTo < 0 || nTo > GetCount())
            return FALSE;
        // Inserting before the old place shifts it one further.
        const CEffect effect = m_effects[nFrom];
        m_effects.insert(m_effects.begin() + nTo, effect);
        m_effects.erase(m_effects.begin() + (nTo < nFrom ? nFrom + 1 : nFrom));
        return TRUE;
    }
    if (nTo < 0 || nTo > pTarget->GetCount())
        return FALSE;
    pTarget->m_effects.insert(pTarget->m_effects.begin() + nTo, m_effects[nFrom]);   // the reference travels
    m_effects.erase(m_effects.begin() + nFrom);
    return TRUE;
}

BOOL CAudFxChain::IsBypassed(int nIndex)
{
    return nIndex >= 0 && nIndex < GetCount() && m_effects[nIndex].info.bBypassed;
}

void CAudFxChain::SetBypassed(int nIndex, BOOL bBypassed)
{
    if (nIndex >= 0 && nIndex < GetCount())
        m_effects[nIndex].info.bBypassed = bBypassed ? 1 : 0;
}

namespace {

// Calls fn with each effect of the chain that is not bypassed and processes blocks; stops
// when fn answers false.
template <class Fn>
void ForEachSounding(IFxChain* pChain, Fn fn)
{
    if (!pChain)
        return;
    const int nCount = pChain->GetCount();
    for (int i = 0; i < nCount; ++i) {
        CFxInfo info;
        IUnknown* pUnknown = nullptr;
        if (!pChain->GetInfo(i, &info) || info.bBypassed || !pChain->GetUnknown(i, &pUnknown))
            continue;
        void* pv = nullptr;
        pUnknown->QueryInterface(IID_IFxBlockProcess, &pv);
        pUnknown->Release();
        if (!pv)
            continue;
        auto* pProcess = static_cast<IFxBlockProcess*>(pv);
        const bool bGoOn = fn(*pProcess);
        pProcess->Release();
        if (!bGoOn)
            return;
    }
}

} // namespace

void AudRunChain(IFxChain* pChain, float* pStereo, int nFrames, int nRate)
{
    ForEachSounding(pChain, [&](IFxBlockProcess& process) {
        process.Process(pStereo, nFrames, nRate);
        return true;
    });
}

void AudResetChain(IFxChain* pChain)
{
    ForEachSounding(pChain, [](IFxBlockProcess& process) {
        process.Reset();
        return true;
    });
}

bool AudChainSounds(IFxChain* pChain)
{
    bool bSounds = false;
    ForEachSounding(pChain, [&](IFxBlockProcess&) {
        bSounds = true;
        return false;
    });
    return bSounds;
}
