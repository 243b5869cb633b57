#include "plugins/FxChainEdit.h"

#include "editing/EditGuard.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"

namespace {

// pFrom saves its settings (dirty flag cleared) and pTo loads them; false when either cannot.
bool CopyEffectState(IUnknown* pFrom, IUnknown* pTo)
{
    IPersistStream* pSave = nullptr;
    IStream* pStream = nullptr;
    IPersistStream* pLoad = nullptr;
    const LARGE_INTEGER start{};
    const bool bCopied = pFrom && pTo &&
                         SUCCEEDED(pFrom->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pSave))) &&
                         SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream)) &&
                         SUCCEEDED(pSave->Save(pStream, TRUE)) &&
                         SUCCEEDED(pStream->Seek(start, STREAM_SEEK_SET, nullptr)) &&
                         SUCCEEDED(pTo->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pLoad))) &&
                         SUCCEEDED(pLoad->Load(pStream));
    for (IUnknown* p : {static_cast<IUnknown*>(pSave), static_cast<IUnknown*>(pStream), static_cast<IUnknown*>(pLoad)})
        if (p)
            p->Release();
    return bCopied;
}

// The selection after effect nRemoved left a chain that now holds nCount effects.
int SelectionAfterRemoving(int nRemoved, int nSelection, int nCount)
{
    if (nSelection < nRemoved)
        return nSelection;
    if (nSelection > nRemoved)
        return nSelection - 1;
    return nRemoved < nCount ? nRemoved : nCount - 1;
}

}   // namespace

CFxChainEdit::CFxChainEdit(IFxChain* pChain, CSeq* pSeq, IFxEditSite& site)
    : m_pChain(pChain), m_pSeq(pSeq), m_site(site)
{
}

int CFxChainEdit::PlaceOf(int nAt) const
{
    const int nCount = m_pChain->GetCount();
    return nAt >= 0 && nAt < nCount ? nAt : nCount;
}

void CFxChainEdit::TakeHardwareState()
{
    if (!IsTransportPlaying())
        m_site.TakeHardwareState();
}

CFxChainEdit::CResult CFxChainEdit::Insert(const CFxInfo& info, int nAt, int nSelection)
{
    if (!m_pChain)
        return {kNothing, nSelection};
    CPauseEngine guard(m_pSeq);
    const int nPlace = PlaceOf(nAt);
    TakeHardwareState();
    if (FAILED(m_pChain->Insert(nPlace, &info)))
        return {kRefused, nSelection};
    return {kDone, nPlace};
}

CFxChainEdit::CResult CFxChainEdit::MoveHere(IFxChain* pSource, int nFrom, int nAt, int nSelection)
{
    if (!m_pChain || !pSource)
        return {kNothing, nSelection};
    CPauseEngine guard(m_pSeq);
    const int nPlace = PlaceOf(nAt);
    TakeHardwareState();
    if (!pSource->Move(nFrom, m_pChain, nPlace))
        return {kRefused, nSelection};
    // Within one chain the effect leaves its old place first: moved towards the end, it lands
    // one place before the index it was moved to.
    return {kDone, pSource == m_pChain && nPlace > nFrom ? nPlace - 1 : nPlace};
}

CFxChainEdit::CResult CFxChainEdit::CopyHere(IFxChain* pSource, int nFrom, const CFxInfo& info, int nAt,
                                             int nSelection)
{
    if (!m_pChain || !pSource)
        return {kNothing, nSelection};
    CPauseEngine guard(m_pSeq);
    // Taken before the insert, which may shift the source within this chain.
    IUnknown* pSourceEffect = nullptr;
    if (!pSource->GetUnknown(nFrom, &pSourceEffect))
        return {kNothing, nSelection};
    CFxInfo copy = info;
    copy.dwVersion = 2;
    CoCreateGuid(&copy.instanceId);
    const int nPlace = PlaceOf(nAt);
    TakeHardwareState();
    if (FAILED(m_pChain->Insert(nPlace, &copy))) {
        pSourceEffect->Release();
        return {kRefused, nSelection};
    }
    IUnknown* pCopy = nullptr;
    bool bCarried = false;
    if (m_pChain->GetUnknown(nPlace, &pCopy)) {
        bCarried = CopyEffectState(pSourceEffect, pCopy);
        pCopy->Release();
    }
    pSourceEffect->Release();
    if (bCarried)
        return {kDone, nPlace};
    // A copy without its settings is no copy: the chain goes back to what it was.
    m_site.CloseEffectProps(m_pChain, nPlace);
    m_pChain->Remove(nPlace);
    return {kNotCarried, nSelection};
}

CFxChainEdit::CResult CFxChainEdit::Remove(int nIndex, int nSelection)
{
    if (!m_pChain || nIndex < 0 || nIndex >= m_pChain->GetCount())
        return {kNothing, nSelection};
    CPauseEngine guard(m_pSeq);
    TakeHardwareState();
    // Held across the removal, so the effect outlives the closing of its property view.
    IUnknown* pEffect = nullptr;
    if (!m_pChain->GetUnknown(nIndex, &pEffect))
        return {kNothing, nSelection};
    m_site.CloseEffectProps(m_pChain, nIndex);
    const BOOL bRemoved = m_pChain->Remove(nIndex);
    pEffect->Release();
    if (!bRemoved)
        return {kRefused, nSelection};
    return {kDone, SelectionAfterRemoving(nIndex, nSelection, m_pChain->GetCount())};
}
