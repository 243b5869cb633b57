/*
 * Turns a track's mute parameter into mute and unmute commands by two routes. A notified value is
 * stored and, if the track's song is the play sequence, has the engine link send the track state
 * again. Envelope segments collect in the decimator, and RenderTo plays them through Emit into the
 * queue given for that window. Both routes share the last value, which decides whether Emit sees a
 * change.
 */
#include "automation/TwoStateParamConnection.h"

#include "automation/MidiConnection.h"
#include "automation/ParamConnectionEnvelope.h"
#include "engine/MidiEventQueue.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"

HRESULT CTwoStateParamConnection::Create(CTwoStateParamConnection** ppConnection, IUnknown* pDoc, IUnknown* pOuter)
{
    if (!ppConnection || !pDoc)
        return E_POINTER;
    return CreateInstance(pDoc, nullptr, pOuter, ppConnection);
}

void CTwoStateParamConnection::SetBypass(BOOL bBypass)
{
    Guard lock(CParamConnection::m_lock);
    m_bBypass = bBypass;
}

CTrack* CTwoStateParamConnection::GetTrack()
{
    Guard lock(CParamConnection::m_lock);
    return m_pTrack;
}

void CTwoStateParamConnection::SetTrack(CTrack* pTrack)
{
    Guard lock(CParamConnection::m_lock);
    m_pTrack = pTrack;
}

double CTwoStateParamConnection::GetLastValue()
{
    Guard lock(CParamConnection::m_lock);
    return m_dLastValue;
}

HRESULT CTwoStateParamConnection::RenderTo(CMidiEventQueue* pQueue, LONG nFrom, LONG nTo)
{
    TakeEditedEnvelopes(this);
    std::lock_guard lock(CEnvelopeSegmentDecimator::m_lock);
    // Set under the decimator's lock because Emit reads it without taking the connection's lock.
    m_pTargetQueue = pQueue;
    return Render(nFrom, nTo);
}

HRESULT CTwoStateParamConnection::GetParamInfo(MP_PARAMINFO* pInfo)
{
    return FillParamInfo(this, true, pInfo);
}

HRESULT CTwoStateParamConnection::OnNotify(double dValue)
{
    CSeq* pSeq = nullptr;
    int nTrack = 0;
    {
        Guard lock(CParamConnection::m_lock);
        // Stored before the bypass test, so a bypassed or trackless connection still remembers its
        // value.
        m_dLastValue = dValue;
        if (m_bBypass || !m_pTrack)
            return S_OK;
        // Song and number are copied under the lock, and the engine call below is made after its
        // release.
        pSeq = m_pTrack->GetSeq();
        nTrack = m_pTrack->GetNumber();
    }
    // The track's state (its mute among it) goes out again only for the song that plays.
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (pSeq && pLink && pLink->GetPlaySequence() == pSeq)
        pLink->SendTrackState(pSeq, nTrack);
    return S_OK;
}

HRESULT CTwoStateParamConnection::OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments, DWORD, DWORD, DWORD,
                                                DWORD)
{
    return AddSegments(nCount, pSegments);
}

HRESULT CTwoStateParamConnection::OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo)
{
    return Flush(nFrom, nTo);
}

HRESULT CTwoStateParamConnection::OnTransportStop()
{
    Guard lock(CParamConnection::m_lock);
    // With both ticks at -1 the punch range is empty.
    m_nPunchInTick = -1;
    m_nPunchOutTick = -1;
    return S_OK;
}

HRESULT CTwoStateParamConnection::OnPunchIn(LONGLONG nTime, DWORD)
{
    const LONG nTick = PlayTickOf(nTime);
    Guard lock(CParamConnection::m_lock);
    m_nPunchInTick = nTick;
    m_bPunchedIn = TRUE;
    return S_OK;
}

HRESULT CTwoStateParamConnection::OnPunchOut(LONGLONG nTime, DWORD)
{
    const LONG nTick = PlayTickOf(nTime);
    {
        Guard lock(CParamConnection::m_lock);
        m_nPunchOutTick = nTick;
        m_bPunchedIn = FALSE;
    }
    // Recorded values were only remembered during the punch, so the parameter's current value is
    // now applied as a notification.
    double dValue = 0.0;
    if (SUCCEEDED(GetCurrentValue(&dValue)))
        OnNotify(dValue);
    return S_OK;
}

void CTwoStateParamConnection::Emit(double dValue, LONG nTick, BOOL)
{
    CMidiEventQueue* pQueue = m_pTargetQueue;
    Guard lock(CParamConnection::m_lock);
    // Automation is being recorded there: the value is only remembered.
    const bool bInPunch = m_nPunchInTick <= nTick && nTick < m_nPunchOutTick;
    if (m_bPunchedIn || bInPunch) {
        m_dLastValue = dValue;
        return;
    }
    // From a last value of 0.0, 0.7 mutes, 0.9 then adds nothing, and exactly 0.5 unmutes.
    const bool bMute = dValue > 0.5;
    if (!pQueue || bMute == (m_dLastValue > 0.5))
        return;
    m_dLastValue = dValue;
    if (!m_bBypass && m_pTrack)
        pQueue->AddTrackMuteEvent(bMute, nTick, m_pTrack->GetNumber());
}
