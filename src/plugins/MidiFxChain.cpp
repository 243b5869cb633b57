/*
 * Keeps a track's MIDI effects in published lists that are never changed: an edit copies the
 * current list, alters the copy and swaps it in through Publish. Readers take a Snapshot, which
 * keeps its effects alive while they use it. Each list owns one reference per effect, so edits
 * must balance the references the copy added. Alongside the lists, Expose and Conceal keep the
 * effects' automation in step, keyed by effect pointer so that index shifts do not matter.
 */
#include "plugins/MidiFxChain.h"

#include "model/Seq.h"
#include "platform/audioengine/DocParamCollection.h"
#include "plugins/EffectAutomation.h"
#include "platform/base/Com.h"
#include "platform/base/Persist.h"
#include "plugins/MidiFxContext.h"
#include "plugins/PlugInRegistry.h"

CMidiFxChain::CEffectList::CEffectList(const CEffectList& other) : effects(other.effects)
{
    for (IPlxEventFilter* pEffect : effects)
        pEffect->AddRef();
}

CMidiFxChain::CEffectList::~CEffectList()
{
    for (IPlxEventFilter* pEffect : effects)
        pEffect->Release();
}

CMidiFxChain::CMidiFxChain(CSeq* pSeq)
    : m_pSeq(pSeq), m_pContext(new CMidiFxContext(pSeq)), m_list(std::make_shared<const CEffectList>())
{
}

CMidiFxChain::~CMidiFxChain()
{
    // Effects are disconnected and their automation released while the context and the member
    // tables still exist; only then does the chain give up its own context reference.
    RemoveAll();
    static_cast<IPlxTempoMap*>(m_pContext)->Release();
}

// The pointer carries no reference of its own, so it is good only while the caller holds the list.
IPlxEventFilter* CMidiFxChain::EffectAt(const ListPtr& list, int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(list->effects.size()))
        return nullptr;
    return list->effects[nIndex];
}

void CMidiFxChain::Expose(int nIndex)
{
    CFxInfo info;
    IUnknown* pUnknown = nullptr;
    // GetUnknown comes last because it adds a reference: if an earlier test fails, there is
    // nothing to release.
    if (m_nTrack < 0 || !m_pSeq || !GetInfo(nIndex, &info) || !GetUnknown(nIndex, &pUnknown))
        return;
    const ListPtr list = Snapshot();
    IFxAutomation* pAutomation =
        CEffectAutomation::Create(pUnknown, info, {m_pSeq->GetAudDocument(), kTrackOwnerClass, m_nTrack});
    pUnknown->Release();
    if (pAutomation)
        m_automation.emplace(EffectAt(list, nIndex), pAutomation);
}

void CMidiFxChain::Conceal(IPlxEventFilter* pEffect)
{
    const auto it = m_automation.find(pEffect);
    if (it == m_automation.end())
        return;
    it->second->Release();
    m_automation.erase(it);
}

HRESULT CMidiFxChain::OnTrackNumberChanged(int nTrack)
{
    // Automation made for the old track is released before m_nTrack changes, then Expose builds it
    // anew. A negative number leaves the chain with none.
    for (const auto& [pEffect, pAutomation] : m_automation)
        pAutomation->Release();
    m_automation.clear();
    m_nTrack = nTrack;
    for (int i = 0; i < GetCount(); ++i)
        Expose(i);
    return S_OK;
}

int CMidiFxChain::GetCount()
{
    return static_cast<int>(Snapshot()->effects.size());
}

HRESULT CMidiFxChain::Insert(int nIndex, const CFxInfo* pInfo)
{
    if (!pInfo || nIndex < 0 || nIndex > GetCount())
        return E_FAIL;
    IPlxEventFilter* pEffect = nullptr;
    if (FAILED(CoCreateInstance(pInfo->clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlxEventFilter,
                                reinterpret_cast<void**>(&pEffect))) || !pEffect)
        return E_FAIL;
    // An effect adds its own reference on the context when it keeps it, so a context lives as
    // long as any effect connected to it, also one moved to another chain.
    IUnknown* pContext = static_cast<IPlxTempoMap*>(m_pContext);
    IPersistStream* pPersist = nullptr;
    bool bUsable = SUCCEEDED(pEffect->Connect(pContext));
    if (bUsable) {
        // The interface is only tested for here and released at once; GetInfo later needs it to
        // read the effect's class id.
        bUsable = SUCCEEDED(pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)));
        if (pPersist)
            pPersist->Release();
        if (!bUsable)
            pEffect->Disconnect();
    }
    if (!bUsable) {
        pEffect->Release();
        return E_FAIL;
    }
    // The reference from CoCreateInstance passes to the list. The index was checked above, so
    // InsertRaw accepts it.
    InsertRaw(nIndex, pEffect);
    return S_OK;
}

BOOL CMidiFxChain::GetInfo(int nIndex, CFxInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    *pInfo = CFxInfo{};
    const ListPtr list = Snapshot();
    IPlxEventFilter* pEffect = EffectAt(list, nIndex);
    IPersistStream* pPersist = nullptr;
    if (!pEffect || FAILED(pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist))))
        return FALSE;
    pPersist->GetClassID(&pInfo->clsid);
    pPersist->Release();
    GetUserTypeName(&pInfo->clsid, pInfo->szName, sizeof(pInfo->szName));
    pInfo->dwFlag1 = 1;
    pInfo->dwFlag2 = 1;
    return TRUE;
}

BOOL CMidiFxChain::GetUnknown(int nIndex, IUnknown** ppUnknown)
{
    if (!ppUnknown)
        return FALSE;
    *ppUnknown = nullptr;
    const ListPtr list = Snapshot();
    IPlxEventFilter* pEffect = EffectAt(list, nIndex);
    return pEffect && SUCCEEDED(pEffect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppUnknown)));
}

BOOL CMidiFxChain::GetEffect(int nIndex, IPlxEventFilter** ppEffect)
{
    if (!ppEffect)
        return FALSE;
    // The snapshot keeps the effect alive until AddRef has given the caller a reference.
    const ListPtr list = Snapshot();
    *ppEffect = EffectAt(list, nIndex);
    if (!*ppEffect)
        return FALSE;
    (*ppEffect)->AddRef();
    return TRUE;
}

BOOL CMidiFxChain::InsertRaw(int nIndex, IPlxEventFilter* pEffect)
{
    const ListPtr list = Snapshot();
    if (!pEffect || nIndex < 0 || nIndex > static_cast<int>(list->effects.size()))
        return FALSE;
    // The copy adds a reference to each effect already present, and the old list drops its own
    // when it dies, so their counts even out.
    auto pNew = std::make_unique<CEffectList>(*list);
    pNew->effects.insert(pNew->effects.begin() + nIndex, pEffect);   // the caller's reference
    Publish(std::move(pNew));
    // Expose finds the effect by index in the published list, so it must run after Publish.
    Expose(nIndex);
    return TRUE;
}

BOOL CMidiFxChain::Remove(int nIndex)
{
    const ListPtr list = Snapshot();
    IPlxEventFilter* pEffect = EffectAt(list, nIndex);
    if (!pEffect)
        return FALSE;
    // The local list still holds a reference, so pEffect stays valid through all the steps below.
    Conceal(pEffect);
    pEffect->Disconnect();
    auto pNew = std::make_unique<CEffectList>(*list);
    pNew->effects.erase(pNew->effects.begin() + nIndex);
    pEffect->Release();   // the copied list's; the old list's goes when its last walker lets go
    Publish(std::move(pNew));
    return TRUE;
}

void CMidiFxChain::RemoveAll()
{
    while (GetCount() > 0)
        Remove(0);
}

BOOL CMidiFxChain::Move(int nFrom, IFxChain* pChain, int nTo)
{
    // A chain of another class gives null here and the move is refused.
    auto* pDest = dynamic_cast<CMidiFxChain*>(pChain);
    const ListPtr list = Snapshot();
    IPlxEventFilter* pEffect = EffectAt(list, nFrom);
    if (!pEffect || !pDest)
        return FALSE;
    if (pDest == this) {
        if (nTo < 0 || nTo > static_cast<int>(list->effects.size()))
            return FALSE;
        auto pNew = std::make_unique<CEffectList>(*list);
        pNew->effects.insert(pNew->effects.begin() + nTo, pEffect);
        // nTo counts positions before the move, and an insertion in front of the old entry shifts
        // it by one. With A B C D, moving 3 to 1 gives A D B C D and erases index 4; moving 0 to 2
        // gives A B A C D and erases index 0. The effect still has one entry, so no reference
        // changes.
        pNew->effects.erase(pNew->effects.begin() + (nTo < nFrom ? nFrom + 1 : nFrom));
        Publish(std::move(pNew));
        return TRUE;
    }
    pEffect->AddRef();   // travels to the destination
    // The automation leaves this track before InsertRaw exposes the effect on the destination's.
    // If the destination refuses, the extra reference is dropped and the effect is exposed here
    // again.
    Conceal(pEffect);
    if (!pDest->InsertRaw(nTo, pEffect)) {
        pEffect->Release();
        Expose(nFrom);
        return FALSE;
    }
    auto pNew = std::make_unique<CEffectList>(*list);
    pNew->effects.erase(pNew->effects.begin() + nFrom);
    // Drops the reference the copy added for the erased entry; the destination holds its own.
    pEffect->Release();
    Publish(std::move(pNew));
    return TRUE;
}
