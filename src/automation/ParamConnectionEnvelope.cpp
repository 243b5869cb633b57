/*
 * Passes a parameter's callbacks and envelope queries on to the one stream the connection serves,
 * and returns the stream's own result. Each of these calls holds the connection's recursive lock,
 * so ServeStream on another thread cannot change the stream under a running call. Edits travel the
 * other way: TakeEditedEnvelopes goes from a renderer to its parameter and on to that parameter's
 * envelope connections, where HandOverIfEdited compares the stream's edit count with the one last
 * handed over.
 */
#include "automation/ParamConnectionEnvelope.h"

#include <cstdint>

#include "platform/audioengine/AudAutomationParam.h"

namespace {

intptr_t Low32(LONGLONG n)
{
    // The unsigned casts keep a negative time from sign-extending where intptr_t has 64 bits: -1
    // gives 0xFFFFFFFF in both halves.
    return static_cast<intptr_t>(static_cast<DWORD>(static_cast<ULONGLONG>(n)));
}

intptr_t High32(LONGLONG n)
{
    return static_cast<intptr_t>(static_cast<DWORD>(static_cast<ULONGLONG>(n) >> 32));
}

}   // namespace

HRESULT CParamConnectionEnvelope::Create(IUnknown* pHost, CPCEDescendent* pStream,
                                         IParamConnection** ppConnection)
{
    if (!ppConnection)
        return E_POINTER;
    *ppConnection = nullptr;
    if (!pStream || !pHost)
        return E_INVALIDARG;
    CParamConnectionEnvelope* pConnection = nullptr;
    // The null id makes the template create a new one, and the null outer leaves the connection
    // unaggregated. On failure pConnection stays null, so the caller gets null with the error.
    const HRESULT hr = CreateInstance(pHost, nullptr, nullptr, &pConnection, pStream);
    *ppConnection = pConnection;
    return hr;
}

HRESULT CParamConnectionEnvelope::QueryInterface(REFIID riid, void** ppv)
{
    // A null ppv falls through to the template, which answers E_POINTER.
    if (ppv && riid == IID_IParamConnectionEnvelope) {
        *ppv = static_cast<IParamConnectionEnvelope*>(this);
        AddRef();
        return S_OK;
    }
    return CParamConnection::QueryInterface(riid, ppv);
}

void CParamConnectionEnvelope::ServeStream(CPCEDescendent* pStream)
{
    Guard lock(m_lock);
    // Must not be null: the forwarding methods use the pointer unchecked.
    m_pStream = pStream;
    // Edit counts of two streams are not comparable, so an equal count must not pass for "already
    // handed over".
    m_nHandedEdits.store(kNeverHanded);
}

void CParamConnectionEnvelope::HandOverIfEdited()
{
    unsigned long long nEdits = 0;
    {
        // Held for the count only; the parameter is called below without the lock.
        Guard lock(m_lock);
        nEdits = m_pStream->GetEnvelopeEditCount();
    }
    // Swaps and compares in one step: with 3 stored and 5 read, this call goes on, and the next
    // one that reads 5 returns here.
    if (m_nHandedEdits.exchange(nEdits) == nEdits)
        return;
    IAutomationParam* pParam = nullptr;
    // GetParam reports a missing parameter as S_FALSE, which FAILED lets through, hence the null
    // test.
    if (FAILED(GetParam(&pParam)) || !pParam)
        return;
    if (CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam))
        pOurs->HandOverEnvelope(this, 0, CAudAutomationParam::kWholeEnvelopeEnd);
    pParam->Release();
}

void TakeEditedEnvelopes(IParamConnection* pRenderer)
{
    IAutomationParam* pParam = nullptr;
    if (FAILED(pRenderer->GetParam(&pParam)) || !pParam)
        return;
    if (CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam)) {
        pOurs->ForEachEnvelope([](IParamConnection* pEnvelope) {
            IParamConnectionEnvelope* pInterface = nullptr;
            if (FAILED(pEnvelope->QueryInterface(IID_IParamConnectionEnvelope,
                                                 reinterpret_cast<void**>(&pInterface))))
                return;
            // Another class may answer the interface too; the cast skips it, and the reference is
            // released either way.
            if (auto* pConnection = dynamic_cast<CParamConnectionEnvelope*>(pInterface))
                pConnection->HandOverIfEdited();
            pInterface->Release();
        });
    }
    pParam->Release();
}

HRESULT CParamConnectionEnvelope::OnAdvise(IAutomationParam*)
{
    // The stream starts its envelope afresh; which parameter it is told by GetParam.
    Guard lock(m_lock);
    return m_pStream->OnEnvelopeRestart(0);
}

HRESULT CParamConnectionEnvelope::OnUnadvise(IAutomationParam* pParam)
{
    Guard lock(m_lock);
    // The parameter travels as a plain integer, with no reference added here.
    return m_pStream->OnEnvelopeSlot2(reinterpret_cast<intptr_t>(pParam));
}

HRESULT CParamConnectionEnvelope::OnNotify(double dValue)
{
    Guard lock(m_lock);
    return m_pStream->RecordEnvelopeValue(dValue);
}

HRESULT CParamConnectionEnvelope::OnReset()
{
    Guard lock(m_lock);
    return m_pStream->OnEnvelopeFlush();
}

HRESULT CParamConnectionEnvelope::OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments,
                                                DWORD dw1, DWORD dw2, DWORD dw3, DWORD dw4)
{
    Guard lock(m_lock);
    return m_pStream->OnEnvelopeSlot5(nCount, reinterpret_cast<intptr_t>(pSegments), dw1, dw2, dw3,
                                      dw4);
}

HRESULT CParamConnectionEnvelope::OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo)
{
    Guard lock(m_lock);
    // Each time goes as low half, then high half: 0x100000005 becomes 5, 1.
    return m_pStream->OnEnvelopeSlot6(Low32(nFrom), High32(nFrom), Low32(nTo), High32(nTo));
}

HRESULT CParamConnectionEnvelope::OnTransportStart()
{
    Guard lock(m_lock);
    return m_pStream->BeginEnvelopeRecording();
}

HRESULT CParamConnectionEnvelope::OnTransportStop()
{
    Guard lock(m_lock);
    return m_pStream->EndEnvelopeRecording();
}

HRESULT CParamConnectionEnvelope::OnPunchIn(LONGLONG nTime, DWORD dwFlags)
{
    Guard lock(m_lock);
    return m_pStream->PunchInEnvelope(nTime, dwFlags);
}

HRESULT CParamConnectionEnvelope::OnPunchOut(LONGLONG nTime, DWORD dwFlags)
{
    Guard lock(m_lock);
    return m_pStream->PunchOutEnvelope(nTime, dwFlags);
}

HRESULT CParamConnectionEnvelope::GetSegments(LONGLONG nFrom, LONGLONG nTo, int* pCount,
                                              MP_ENVELOPE_SEGMENT** ppSegments, int nExisting)
{
    Guard lock(m_lock);
    return m_pStream->GetEnvelopeSegments(nFrom, nTo, pCount, ppSegments, nExisting);
}

HRESULT CParamConnectionEnvelope::GetValueAt(LONGLONG* pTime, double* pValue)
{
    Guard lock(m_lock);
    return m_pStream->GetEnvelopeValueAt(pTime, pValue);
}
