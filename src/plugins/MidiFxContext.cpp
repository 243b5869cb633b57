/*
 * Answers a plug-in's questions about the song by passing them on to the song's time server and
 * meter map, and makes the name lists and documents it asks for. Tempo calls fetch the tempo map
 * interface afresh each time, while meter and key calls read the same meter map, whose entries
 * carry both a meter and a key. Input pulses are counted per context, so that destruction can end
 * those still running. Songs reach the creators at the top through the function pointers that
 * InstallMidiFxFactory hands to the factory.
 */
#include "plugins/MidiFxContext.h"

#include <new>

#include "engine/EngineThreads.h"
#include "foundation/WComPtr.h"
#include "instruments/NameLists.h"
#include "model/MeterMap.h"
#include "model/MidiFx.h"
#include "model/Seq.h"
#include "model/TrackEngineLink.h"
#include "plugins/MidiFxChain.h"
#include "plugins/PlxDocument.h"
#include "plugins/PlxMaps.h"
#include "plugins/PlxNameLists.h"

namespace {

// The song's tempo map as its time server gives it to plug-ins.
CWComPtr<IPlxTempoMap> TempoMapOf(CSeq* pSeq)
{
    CWComPtr<IPlxTempoMap> pMap;
    IPlxTempoMap* p = nullptr;
    if (SUCCEEDED(pSeq->GetTimeServer()->QueryInterface(IID_IPlxTempoMap, reinterpret_cast<void**>(&p)))) {
        // QueryInterface has already added a reference for p; the Release after this line gives it
        // back and leaves the one pMap holds.
        pMap = p;
        p->Release();
    }
    return pMap;
}

// A failed allocation reaches the caller as E_OUTOFMEMORY with *ppSet null, because nothrow new
// yields null instead of throwing.
HRESULT NewNameListSet(CNameListCollection* pLists, IPlxNameListSet** ppSet)
{
    if (!ppSet)
        return E_POINTER;
    *ppSet = new (std::nothrow) CIPlxNameListSet(pLists);
    return *ppSet ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateSeqInsert(CSeq* pSeq, IFxInsert** ppInsert)
{
    *ppInsert = new (std::nothrow) CMidiFxInsert(pSeq);
    return *ppInsert ? S_OK : E_OUTOFMEMORY;
}

// The context has one IUnknown base per interface, so a direct conversion to IUnknown* would be
// ambiguous; going through IPlxTempoMap picks one of them.
HRESULT CreateSeqContext(CSeq* pSeq, IUnknown** ppContext)
{
    auto* pContext = new (std::nothrow) CMidiFxContext(pSeq);
    if (!pContext)
        return E_OUTOFMEMORY;
    *ppContext = static_cast<IPlxTempoMap*>(pContext);
    return S_OK;
}

} // namespace

CMidiFxContext::CMidiFxContext(CSeq* pSeq) : m_pSeq(pSeq), m_bHasSelection(false) {}

CMidiFxContext::CMidiFxContext(CSeq* pSeq, const PlxSelectionTicks& selection)
    : m_pSeq(pSeq), m_bHasSelection(true), m_selection(selection)
{
}

// Gives back one engine tick request per pulse still open: after three BeginPulse calls and one
// EndPulse the count is 2, so the loop releases twice.
CMidiFxContext::~CMidiFxContext()
{
    for (; m_nPulses > 0; --m_nPulses)
        ReleaseInputTick();
    m_pSeq = nullptr;
}

HRESULT CMidiFxContext::QueryInterface(REFIID riid, void** ppvObject)
{
    // Without a selection the five tick getters would report zeros as if they were a real span, so
    // the interface is refused here, before the base class would hand it out. A null ppvObject is
    // left to the base.
    if (ppvObject && riid == IID_IPlxSelection && !m_bHasSelection) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    return CUnknownImpl::QueryInterface(riid, ppvObject);
}

LONG CMidiFxContext::TicksToMilliseconds(LONG nTicks)
{
    return TempoMapOf(m_pSeq)->TicksToMilliseconds(nTicks);
}

LONG CMidiFxContext::MillisecondsToTicks(LONG nMilliseconds)
{
    return TempoMapOf(m_pSeq)->MillisecondsToTicks(nMilliseconds);
}

LONG CMidiFxContext::GetTicksPerQuarter()
{
    return 960;   // plug-ins always count in 960ths, whatever the song shows
}

int CMidiFxContext::GetTempoIndexAt(LONG nTicks)
{
    return TempoMapOf(m_pSeq)->GetTempoIndexAt(nTicks);
}

int CMidiFxContext::GetTempoCount()
{
    return TempoMapOf(m_pSeq)->GetTempoCount();
}

HRESULT CMidiFxContext::GetTempoAt(int nIndex, LONG* pTick, LONG* pTempo)
{
    return TempoMapOf(m_pSeq)->GetTempoAt(nIndex, pTick, pTempo);
}

HRESULT CMidiFxContext::TicksToMbt(LONG nTick, LONG* pnMeasure, LONG* pnBeat, LONG* pnTicks)
{
    return PlxTicksToMbt(*m_pSeq->GetMeterMap(), nTick, pnMeasure, pnBeat, pnTicks);
}

LONG CMidiFxContext::MbtToTicks(LONG nMeasure, LONG nBeat, LONG nTicks)
{
    return PlxMbtToTicks(*m_pSeq->GetMeterMap(), nMeasure, nBeat, nTicks);
}

int CMidiFxContext::GetMeterIndexAtTick(LONG nTick)
{
    return m_pSeq->GetMeterMap()->IndexAtTick(nTick);
}

int CMidiFxContext::GetMeterCount()
{
    return m_pSeq->GetMeterMap()->GetCount();
}

HRESULT CMidiFxContext::GetMeterAt(int nIndex, LONG* pnTick, LONG* pnNumerator, LONG* pnDenominator)
{
    return PlxGetMeterAt(*m_pSeq->GetMeterMap(), nIndex, pnTick, pnNumerator, pnDenominator);
}

int CMidiFxContext::GetKeyIndexAtTick(LONG nTick)
{
    // Keys are stored in the meter map's entries, so a key index is a meter index, and a meter
    // change counts as a key entry even where the key stays the same.
    return GetMeterIndexAtTick(nTick);
}

int CMidiFxContext::GetKeyCount()
{
    return GetMeterCount();
}

HRESULT CMidiFxContext::GetKeyAt(int nIndex, LONG* pnTick, LONG* pnKey)
{
    const CMeterMap& map = *m_pSeq->GetMeterMap();
    // Both checks come before the first write, so a failing call leaves the caller's variables as
    // they were.
    if (nIndex < 0 || nIndex >= map.GetCount())
        return E_INVALIDARG;
    if (!pnTick || !pnKey)
        return E_POINTER;
    *pnTick = map.GetEntry(nIndex).nStartTick;
    *pnKey = map.GetEntry(nIndex).nKey;
    return S_OK;
}

HRESULT CMidiFxContext::GetPatchNameLists(IPlxNameListSet** ppSet)
{
    // The leading :: reaches the global function; unqualified, the name would find this member,
    // which hides it.
    return NewNameListSet(::GetPatchNameLists(), ppSet);
}

HRESULT CMidiFxContext::GetNoteNameLists(IPlxNameListSet** ppSet)
{
    return NewNameListSet(::GetNoteNameLists(), ppSet);
}

HRESULT CMidiFxContext::GetControllerNameLists(IPlxNameListSet** ppSet)
{
    return NewNameListSet(::GetControllerNameLists(), ppSet);
}

HRESULT CMidiFxContext::GetPulseInterval(LONG* pnMilliseconds)
{
    if (!pnMilliseconds)
        return E_POINTER;
    *pnMilliseconds = GetInputTickInterval();
    return S_OK;
}

HRESULT CMidiFxContext::BeginPulse()
{
    // Counted per context because the engine's tick request is shared; the destructor relies on
    // this number.
    ++m_nPulses;
    RequestInputTick();
    return S_OK;
}

HRESULT CMidiFxContext::EndPulse()
{
    --m_nPulses;
    ReleaseInputTick();
    return S_OK;
}

HRESULT CMidiFxContext::CreateDocument(IUnknown* pOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // *ppv is already null here, so each failure from this point on leaves the caller a null
    // pointer.
    if (pOuter)
        return CLASS_E_NOAGGREGATION;
    auto* pDocument = new (std::nothrow) CIPlxDocument(GetEnginePlaySequence());
    if (!pDocument)
        return E_OUTOFMEMORY;
    // QueryInterface adds the caller's reference and the Release drops the one from creation. On
    // success the caller is left holding the document; on an unsupported riid the Release destroys
    // it.
    const HRESULT hr = pDocument->QueryInterface(riid, ppv);
    pDocument->Release();
    return hr;
}

HRESULT CMidiFxContext::CreateDocumentReserved(IUnknown*, void**)
{
    return E_NOTIMPL;
}

void InstallMidiFxFactory()
{
    CMidiFxFactory::Install(&CreateSeqInsert, &CreateSeqContext);
}
