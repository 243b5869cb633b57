#include "model/Track.h"

#include <new>

#include "model/Clip.h"
#include "model/Seq.h"
#include "model/SeqAudBridge.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AudDocument.h"

CTrack::CTrack(ITimeConvert* pConverter) : CXContainer<CStream>(pConverter) {}

CTrack::~CTrack()
{
    while (m_streams.GetCount() > 0)
        CStream::Delete(m_streams.GetAt(m_streams.GetCount() - 1));
}

CTrack* CTrack::Create(CSeq* pSeq, int nNumber)
{
    if (nNumber < 0 || pSeq->GetTrack(nNumber))
        return nullptr;
    CTrack* pTrack = new (std::nothrow) CTrack(pSeq->GetTimeServer());
    if (!pTrack)
        return nullptr;
    if (!pSeq->GetTrackDict().Insert(nNumber, pTrack)) {
        delete pTrack;
        return nullptr;
    }
    pTrack->CBaseSeqCont::SetNumber(nNumber);
    pTrack->SetParent(pSeq);
    return pTrack;
}

void CTrack::Delete(CTrack* pTrack)
{
    if (!pTrack)
        return;
    if (CSeq* pSeq = pTrack->GetSeq())
        pSeq->GetTrackDict().RemoveKey(pTrack->GetNumber());
    delete pTrack;
}

CSeq* CTrack::GetSeq()
{
    return static_cast<CSeq*>(GetParent());
}

int CTrack::GetEventCount()
{
    if (m_nEventCount < 0) {
        int nCount = 0;
        for (int i = 0; i < m_streams.GetCount(); ++i)
            nCount += m_streams.GetAt(i)->GetEventCount();
        m_nEventCount = nCount;
    }
    return m_nEventCount;
}

int CTrack::FindStreamsByClipGuid(const GUID& guid, CWArray<CStream*>& streams)
{
    int nFound = 0;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = m_streams.GetAt(i);
        if (pStream->GetClipGuid() == guid && streams.InsertAt(-1, pStream))
            ++nFound;
    }
    return nFound;
}

int CTrack::GetLinkedStreams(CStream* pStream, CWArray<CStream*>& streams)
{
    // Holders of the clip besides the lookup: its streams and, through the audio engine, each
    // of the stream's audio events.
    ULONG nHolders = 0;
    if (IClip* pClip = pStream->GetClip()) {
        pClip->AddRef();
        nHolders = pClip->Release();
        pClip->Release();
        --nHolders;
    }
    CSeq* pSeq = GetSeq();
    if (pSeq && pSeq->GetAudBridge())
        nHolders -= static_cast<ULONG>(pStream->GetAudioEventCount());
    if (nHolders < 2) {
        streams.InsertAt(-1, pStream);
        return 1;
    }
    return FindStreamsByClipGuid(pStream->GetClipGuid(), streams);
}

CAudTrack* CTrack::GetAudTrack()
{
    ISeqAudBridge* pBridge = GetAudBridge();
    CAudDocument* pDoc = pBridge ? pBridge->GetAudDocument() : nullptr;
    return pDoc ? pDoc->GetTrack(GetNumber(), FALSE) : nullptr;
}

void CTrack::ChangeSoloCount(int nDelta)
{
    if (CSeq* pSeq = GetSeq())
        pSeq->ChangeSoloCount(nDelta > 0);
}

void CTrack::ChangeMutedCount(int nDelta)
{
    if (CSeq* pSeq = GetSeq())
        pSeq->ChangeMutedCount(nDelta > 0);
}

void CTrack::ChangeArmedCount(int nDelta)
{
    if (CSeq* pSeq = GetSeq())
        pSeq->ChangeArmedCount(nDelta > 0);
}

bool CTrack::IsSoloActive()
{
    CSeq* pSeq = GetSeq();
    return pSeq && pSeq->IsSoloActive();
}

LONGLONG CTrack::GetNowRefTime()
{
    LONGLONG nRefTime = 0;
    if (CSeq* pSeq = GetSeq())
        pSeq->GetTimeServer()->GetNowRefTime(&nRefTime);
    return nRefTime;
}

ISeqAudBridge* CTrack::GetAudBridge()
{
    CSeq* pSeq = GetSeq();
    return pSeq ? pSeq->GetAudBridge() : nullptr;
}
