#include "engine/TimeEngineLink.h"

#include "engine/ClockSource.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

constexpr int kInternalClockKind = 0;

}   // namespace

// The playing flag is read first: time servers may ask from other threads, and while it is set
// the play sequence and its clock source cannot change.
ITimeServer* CTransportTimeLink::GetPlayingTimeServer()
{
    if (!CTransport::IsPlaying())
        return nullptr;
    CSeq* pSeq = CTransport::GetPlaySequence();
    return pSeq ? pSeq->GetTimeServer() : nullptr;
}

int CTransportTimeLink::GetDriverPosition()
{
    if (!CTransport::IsPlaying())
        return 0;
    CTimerManager* pClock = CTransport::GetClockSource();
    return pClock ? pClock->GetDriverPosition() : 0;
}

bool CTransportTimeLink::IsPlayingOnInternalClock()
{
    return CTransport::IsPlaying() && CTransport::GetClockKind() == kInternalClockKind;
}

// The driver re-anchors its clock at the tick it has reached, so what it plays from here on
// follows the new tempo while what it played keeps its times.
void CTransportTimeLink::SetDriverTempo(int nTempo)
{
    if (ISeqCore* pCore = CTransport::GetSeqCore())
        pCore->SetTempo(nTempo);
}

void CTransportTimeLink::OnTimerSettingChanged(ITimeServer* pServer, int nValue)
{
    CTransport::OnTimerSettingChanged(pServer, nValue);
}

void CTransportTimeLink::SetSmpteFormat(int nFormat) { CAudTransport::SetSmpteFormat(nFormat); }

void CTransportTimeLink::SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames)
{
    CAudTransport::SetSmpteOffset(nHours, nMinutes, nSeconds, nFrames, 0);
}

CTransportTimeLink& GetTransportTimeLink()
{
    static CTransportTimeLink link;
    return link;
}
