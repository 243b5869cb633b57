/*
 * Holds a chain of effect objects and the walks that run, reset and automate it. Arrive and Leave
 * tie an effect to the chain's site: they make or release its automation and, when asked, tell the
 * document about a soft synth. Inserting, removing, changing the site and moving to another chain
 * go through this pair, while a move within one chain leaves the ties alone. Running and resetting
 * work on any IFxChain through ForEachSounding, but the automation walk needs a CAudFxChain.
 */
#include "platform/audioengine/AudFx.h"

#include <atomic>
#include <new>
#include <string>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Registry.h"

namespace {

// Atomic, so it can be set and read from different threads. A new factory affects effects that
// arrive later; automation already made stays until its effect leaves.
std::atomic<FxAutomationFactory> g_pfnAutomation{nullptr};

}   // namespace

void AudSetFxAutomationFactory(FxAutomationFactory pfn)
{
    g_pfnAutomation.store(pfn);
}

FxAutomationFactory AudGetFxAutomationFactory()
{
    return g_pfnAutomation.load();
}

bool AudIsSoftSynthClass(const CLSID& clsid)
{
    HKEY hKey = nullptr;
    const std::string strKey = std::string(kAudSoftSynthsKey) + "\\" + GuidToString(clsid);
    // The key's mere existence marks the class; no value in it is read.
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

CAudFxChain::~CAudFxChain()
{
    for (CEffect& effect : m_effects) {
        // Before the Release, because Leave may hand the effect's pointer to the document.
        Leave(effect, true);
        effect.pUnknown->Release();
    }
}

void CAudFxChain::Arrive(CEffect& effect, bool bTellSynth)
{
    // Off site there is nobody to tell and nothing to bind to, so pAutomation stays null.
    if (!m_site.pDocument)
        return;
    if (const FxAutomationFactory pfn = AudGetFxAutomationFactory())
        effect.pAutomation = pfn(effect.pUnknown, effect.info, m_site);
    if (bTellSynth && AudIsSoftSynthClass(effect.info.clsid))
        m_site.pDocument->NotifySoftSynth(TRUE, effect.info.szName, effect.pUnknown, effect.info.instanceId);
}

void CAudFxChain::Leave(CEffect& effect, bool bTellSynth)
{
    // Released and set to null, so an effect that arrives where no factory makes automation does
    // not keep a stale pointer.
    if (effect.pAutomation) {
        effect.pAutomation->Release();
        effect.pAutomation = nullptr;
    }
    if (bTellSynth && m_site.pDocument && AudIsSoftSynthClass(effect.info.clsid))
        m_site.pDocument->NotifySoftSynth(FALSE, effect.info.szName, effect.pUnknown, effect.info.instanceId);
}

void CAudFxChain::SetSite(const CFxChainSite& site)
{
    // A new owner within the same document remakes the automation but sends no soft synth notices.
    const bool bOtherDocument = site.pDocument != m_site.pDocument;
    // All effects leave while m_site still names the old site, since Leave tells the document
    // found there; only then is the site replaced and they arrive at the new one.
    for (CEffect& effect : m_effects)
        Leave(effect, bOtherDocument);
    m_site = site;
    for (CEffect& effect : m_effects)
        Arrive(effect, bOtherDocument);
}

HRESULT CAudFxChain::OnTrackNumberChanged(int nTrack)
{
    // Chains on a bus or without a document ignore track numbers. An unchanged number is not
    // filtered out, because callers use it to have the automation made again.
    if (m_site.pDocument && m_site.ownerKind == kTrackOwnerClass) {
        CFxChainSite site = m_site;
        site.nOwner = nTrack;
        SetSite(site);
    }
    return S_OK;
}

void CAudFxChain::FollowAutomation(LONGLONG rtTime)
{
    for (CEffect& effect : m_effects)
        if (effect.pAutomation && !effect.info.bBypassed)
            effect.pAutomation->Follow(rtTime);
}

HRESULT CAudFxChain::Insert(int nIndex, const CFxInfo* pInfo)
{
    // An index equal to the count appends: a chain of 3 effects takes 0 to 3.
    if (!pInfo || nIndex < 0 || nIndex > GetCount())
        return E_FAIL;
    void* pv = nullptr;
    if (FAILED(CoCreateInstance(pInfo->clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &pv)) ||
        !pv)
        return E_FAIL;
    // Takes over the reference that CoCreateInstance returned; copies of a CEffect do not change
    // the count.
    CEffect effect{*pInfo, static_cast<IUnknown*>(pv)};
    effect.info.dwVersion = 2;
    // A saved song names a soft synth's output port by this id (tracks on the port): each synth
    // needs one of its own, kept with its record.
    if (effect.info.instanceId == GUID_NULL && AudIsSoftSynthClass(effect.info.clsid))
        CoCreateGuid(&effect.info.instanceId);
    try {
        m_effects.insert(m_effects.begin() + nIndex, effect);
    } catch (const std::bad_alloc&) {
        // The effect did not get into the chain, so its reference is given back here.
        effect.pUnknown->Release();
        return E_OUTOFMEMORY;
    }
    // Passes the stored element, not the local copy, because Arrive writes pAutomation into it.
    Arrive(m_effects[nIndex], true);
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
    // The copy keeps the pointers usable after the erase, so the effect is already out of the
    // chain when the document is told.
    CEffect effect = m_effects[nIndex];
    m_effects.erase(m_effects.begin() + nIndex);
    Leave(effect, true);
    effect.pUnknown->Release();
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
        // nTo is a place in the chain before the move. In A B C, moving 0 to 2 gives A B A C, and
        // erasing 0 leaves B A C; moving 2 to 0 gives C A B C, and erasing 3 leaves C A B.
        m_effects.insert(m_effects.begin() + nTo, effect);
        m_effects.erase(m_effects.begin() + (nTo < nFrom ? nFrom + 1 : nFrom));
        return TRUE;
    }
    if (nTo < 0 || nTo > pTarget->GetCount())
        return FALSE;
    // A soft synth moved within its document stays the output it is.
    const bool bOtherDocument = m_site.pDocument != pTarget->m_site.pDocument;
    CEffect effect = m_effects[nFrom];
    m_effects.erase(m_effects.begin() + nFrom);
    // The automation is bound to the old site, so it is released here and made anew by the
    // target's Arrive, even within one document.
    Leave(effect, bOtherDocument);
    pTarget->m_effects.insert(pTarget->m_effects.begin() + nTo, effect);   // the reference travels
    pTarget->Arrive(pTarget->m_effects[nTo], bOtherDocument);
    return TRUE;
}

BOOL CAudFxChain::IsBypassed(int nIndex)
{
    return nIndex >= 0 && nIndex < GetCount() && m_effects[nIndex].info.bBypassed;
}

void CAudFxChain::SetBypassed(int nIndex, BOOL bBypassed)
{
    // Stored as 0 or 1 whatever nonzero value comes in; the walks read it from the record the next
    // time they run.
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
        // The bypass test comes before GetUnknown, so a skipped effect leaves no reference to give
        // back.
        if (!pChain->GetInfo(i, &info) || info.bBypassed || !pChain->GetUnknown(i, &pUnknown))
            continue;
        void* pv = nullptr;
        pUnknown->QueryInterface(IID_IFxBlockProcess, &pv);
        // A successful QueryInterface added its own reference, which keeps the object alive
        // through fn.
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
        // One sounding effect settles the answer, so the walk ends here.
        return false;
    });
    return bSounds;
}

void AudFollowChainAutomation(IFxChain* pChain, LONGLONG rtTime)
{
    // A null chain or one of another kind gives null here and is passed over.
    if (auto* pAudChain = dynamic_cast<CAudFxChain*>(pChain))
        pAudChain->FollowAutomation(rtTime);
}
