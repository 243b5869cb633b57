/*
 * Prepare turns the selection's range into samples, then DoIt walks the selection twice, with the
 * two Visit overloads as callbacks: once by stream to detach shared audio, once by event to fill a
 * local engine track. A derived command's ProcessTrack then works on that track.
 */
#include "commands/AudCommand.h"

#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "platform/audioengine/AudTrack.h"

BOOL CCmdAudBase::Prepare(CSelection* pSelection, CDuperSwapper*)
{
    CSeq* pSeq = pSelection->GetSeq();
    m_pTempoMap = pSeq->GetTempoMap();
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    m_nFromSample = from.GetSamples(nullptr, 0);
    m_nThruSample = thru.GetSamples(nullptr, 0);
    m_nSampleRate = pSeq->GetSampleRate();
    return TRUE;
}

BOOL CCmdAud::DoIt(CSelection* pWorking)
{
    // Detaching comes first, so the second walk gathers audio the streams no longer share with
    // other copies.
    if (!pWorking->ForEachStream(this, FALSE, 0))
        return FALSE;
    CAudTrack track;
    m_pEngineTrack = &track;
    BOOL bDone = pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    if (bDone && track.GetLength() > 0)
        bDone = ProcessTrack(pWorking);
    // The track is local to this call; the member pointer must not outlive it.
    track.RemoveAll();
    m_pEngineTrack = nullptr;
    return bDone;
}

int CCmdAud::Visit(CSelection*, CStream* pStream)
{
    pStream->DetachForeignSharers();
    return kVisitNext;
}

int CCmdAud::Visit(CSelection*, CStream* pStream, int nIndex)
{
    LONG nStart = 0;
    CEvent* pEvent = pStream->GetEventTickSpan(nIndex, &nStart, nullptr);
    if (pEvent->GetKind() == CEvent::Audio) {
        // The track holds a reference of its own; ours goes back at once.
        IClip* pClip = pStream->GetClip();
        m_pEngineTrack->Add(nStart, pEvent->GetAudEvent(), pClip, nullptr, 1);
        if (pClip)
            pClip->Release();
    }
    return kVisitNext;
}
