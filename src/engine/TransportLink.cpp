/*
 * Answers the model's questions to the engine by passing them on to CTransport's static functions
 * and to the free port functions. The link itself keeps no state. Callers name a track by sequence
 * and number, and the sends to one track turn that into a track object first.
 */
#include "engine/TransportLink.h"

#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"

CSeq* CTransportEngineLink::GetPlaySequence() { return CTransport::GetPlaySequence(); }

int CTransportEngineLink::SetPlaySequence(CSeq* pSeq, int bKeepNow)
{
    return CTransport::SetPlaySequence(pSeq, bKeepNow);
}

bool CTransportEngineLink::IsPlaying() { return CTransport::IsPlaying(); }
ISeqCore* CTransportEngineLink::GetSeqCore() { return CTransport::GetSeqCore(); }

void CTransportEngineLink::SendTrackState(CSeq* pSeq, int nTrack)
{
    // A null sequence or a number that yields no track sends nothing.
    if (CTrack* pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr)
        CTransport::SendTrackState(pTrack);
}

void CTransportEngineLink::SendAllTrackStates(CSeq* pSeq) { CTransport::SendAllTrackStates(pSeq); }

void CTransportEngineLink::SendEventToTrackOutput(CSeq* pSeq, int nTrack, const CEvent& event)
{
    CTrack* pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
    if (!pTrack)
        return;
    // The track's own key and velocity offsets go along with the event.
    CTrackProps& props = pTrack->GetProps();
    ::SendEventToTrackOutput(pTrack, event, props.GetKeyOffset(), props.GetVelocityOffset());
}

int CTransportEngineLink::GetHardwareOutPortCount() { return ::GetHardwareOutPortCount(); }

CTransportEngineLink& GetTransportEngineLink()
{
    // Built on the first call, then shared by every caller.
    static CTransportEngineLink link;
    return link;
}
