/*
 * Walks the working selection's streams three times through Visit, which works out which window
 * edges the selection covers and passes the stream to TrimAudio or TrimEvents. The first walk only
 * records audio clips in m_clips; the later ones look a clip up there to decide whether its
 * envelope must shift too. m_bCollectOnly tells Visit which kind of walk is running, so both
 * fields have meaning only inside DoIt. A kVisitStop ends the walk early and makes DoIt fail.
 */
#include "editing/ApplyTrimming.h"

#include "editing/TrkEvtSelection.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "platform/audioengine/AudEvent.h"

namespace {

// The clip's loop flag; 0 without a clip.
bool IsLooped(CStream* pStream)
{
    IClip* pClip = pStream->GetClip();
    if (!pClip)
        return false;
    const bool bLooped = pClip->GetLoop() != 0;
    pClip->Release();
    return bLooped;
}

// The clip of pStream, without the reference added; null without a clip.
IClip* ClipOf(CStream* pStream)
{
    // The result is used only as a key in m_clips, and nothing is called through it.
    IClip* pClip = pStream->GetClip();
    if (pClip)
        pClip->Release();   // the stream keeps its own reference
    return pClip;
}

}  // namespace

CCmdApplyTrimming::CCmdApplyTrimming()
{
    SetSwapSelection(FALSE);
}

BOOL CCmdApplyTrimming::DoIt(CSelection* pWorking)
{
    m_clips.RemoveAll();
    m_bCollectOnly = TRUE;
    // The set has to be complete before the first envelope is trimmed, or that envelope would miss
    // its shift.
    BOOL bDone = pWorking->ForEachStream(this, TRUE, 2);
    m_bCollectOnly = FALSE;
    bDone = bDone && pWorking->ForEachStream(this, TRUE, 4) && pWorking->ForEachStream(this, TRUE, 3);
    // Emptied after a failed walk too, so that no borrowed clip pointer outlives the command's
    // run.
    m_clips.RemoveAll();
    return bDone;
}

int CCmdApplyTrimming::Visit(CSelection* pSelection, CStream* pStream)
{
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (!pTrkEvt)
        return kVisitStop;
    if (IsLooped(pStream) || pStream->IsEnvelopeAssigned())
        return kVisitNext;

    CXTime from;
    CXTime thru;
    pTrkEvt->GetFrom(from);
    pTrkEvt->GetThru(thru);
    const LONGLONG nSelFrom = from.GetTicks();
    const LONGLONG nSelThru = thru.GetTicks();
    CXTime clipFrom(pStream->GetTimeBase(), 0);
    CXTime clipThru(pStream->GetTimeBase(), 0);
    pStream->GetTimeRange(clipFrom, clipThru, 1);
    const LONGLONG nClipFrom = clipFrom.GetTicks();
    const LONGLONG nClipThru = clipThru.GetTicks();

    // Each edge is judged alone unless the whole stream is in range. With a selection of 960 to
    // 1920, a clip from 0 to 1920 has only its end trimmed. A clip from 1920 to 2880 is skipped,
    // because a start equal to the selection's end does not count.
    const BOOL bWhole = pTrkEvt->IsStreamInRange(pStream, FALSE);
    const BOOL bStart = bWhole || (nSelFrom <= nClipFrom && nClipFrom < nSelThru);
    const BOOL bEnd = bWhole || (nSelFrom <= nClipThru && nClipThru <= nSelThru);
    if (!bStart && !bEnd)
        return kVisitNext;

    const int nKind = pStream->GetKind();
    if (nKind == CStream::kClassAudio) {
        if (m_bCollectOnly) {
            if (IClip* pClip = ClipOf(pStream))
                m_clips.Add(pClip);
            return kVisitNext;
        }
        return TrimAudio(pStream, bStart, bEnd, clipFrom, clipThru);
    }
    if (nKind == CStream::kClassMidi || nKind == CStream::kClassShape) {
        if (!pStream->MakeEventsUnique())
            return kVisitStop;
        // Only shape streams look up a clip; MIDI streams pass a false flag and are rebased inside
        // TrimEvents.
        IClip* pClip = nKind == CStream::kClassShape ? ClipOf(pStream) : nullptr;
        TrimEvents(pStream, bStart, bEnd, clipFrom, clipThru, pClip && m_clips.Contains(pClip));
    }
    return kVisitNext;
}

int CCmdApplyTrimming::TrimAudio(CStream* pStream, BOOL bStart, BOOL bEnd, const CXTime& clipFrom,
                                 const CXTime& clipThru)
{
    // Events may be shared with other streams, so this one gets its own before the cut.
    if (!pStream->MakeEventsUnique())
        return kVisitStop;
    if (pStream->GetEventCount() == 0 || pStream->GetChild(0)->GetKind() != CEvent::Audio)
        return kVisitNext;
    CXTime eventTime(pStream->GetTimeBase(), 0);
    pStream->GetEventAbsTime(0, eventTime);
    const LONGLONG nEventStart = eventTime.GetSamples(nullptr, 0);
    // The cuts are made on a copy, which replaces event 0 only after both have succeeded.
    CEvent copy;
    pStream->GetEventAbs(copy, 0);
    CAudEvent* pAudio = copy.GetAudEvent();
    if (!pAudio)
        return kVisitStop;
    const LONGLONG nDuration = pAudio->GetDuration();
    const LONGLONG nFrom = clipFrom.GetSamples(nullptr, 0);
    const LONGLONG nThru = clipThru.GetSamples(nullptr, 0);
    // The tail goes first because cutting the head would move the sample positions after it. For
    // an event at 1000 lasting 5000 and a window of 1500 to 4500, samples 3500 to 5000 go, then 0
    // to 500, which leaves 3000.
    if (bEnd && nThru - nEventStart < nDuration && !pAudio->Delete(nThru - nEventStart, nDuration))
        return kVisitStop;
    if (bStart && nFrom > nEventStart && !pAudio->Delete(0, nFrom - nEventStart))
        return kVisitStop;
    copy.SetTimeUTicks(0);
    if (!pStream->ReplaceEvent(0, copy))
        return kVisitStop;
    if (bStart) {
        pStream->SetOffset(CXTime(pStream->GetTimeBase(), 0));
        pStream->SetStart(clipFrom);
    }
    if (bEnd) {
        CXTime length(pStream->GetTimeBase(), 0);
        length.SetSamples(nThru - nFrom, 0);
        pStream->SetLength(length);
    }
    return kVisitNext;
}

void CCmdApplyTrimming::TrimEvents(CStream* pStream, BOOL bStart, BOOL bEnd, const CXTime& clipFrom,
                                   const CXTime& clipThru, BOOL bAudioEnvelope)
{
    const bool bEnvelope = pStream->GetKind() == CStream::kClassShape;
    LONGLONG nShift = 0;
    if (bStart) {
        // The start of an audio clip moves to its window start whether or not a node lies
        // before it, so its envelope's nodes move back by as much in every case.
        nShift = clipFrom.GetTicks() - pStream->GetStart().GetTicks();
        // The event at i belongs to the part before the edge, so this cut drops it and the end cut
        // below keeps it. An envelope node at i is split instead, and its part from the edge on
        // returns as the first node.
        const int i = pStream->IndexFromTime(clipFrom, FALSE);
        if (i < pStream->GetEventCount()) {
            if (bEnvelope) {
                CEvent kept;
                CEvent before;
                pStream->GetEventAbs(kept, i);
                kept.SplitAt(before, clipFrom);
                pStream->RemoveEvents(0, i + 1);
                if (kept.GetKind() != CEvent::None)
                    pStream->InsertEventAt(0, kept);
            } else {
                pStream->RemoveEvents(0, i + 1);
                // Start and event times move by opposite amounts, so notes keep their place in the
                // song. With the start going from 960 to 1440, an event at 600 becomes 120 and
                // still sounds at 1560.
                pStream->OffsetEventTimes(-nShift);
                pStream->SetStart(clipFrom);
                pStream->SetOffset(CXTime(pStream->GetTimeBase(), 0));
            }
        }
    }
    if (bEnd) {
        // Looked up after the start cut, which has renumbered the events. With i 4 of 6, a MIDI
        // stream loses one event, while an envelope loses two and gets the first part of node 4
        // back.
        const int i = pStream->IndexFromTime(clipThru, FALSE);
        const int nCount = pStream->GetEventCount();
        if (i < nCount) {
            if (bEnvelope) {
                CEvent after;
                CEvent before;
                pStream->GetEventAbs(after, i);
                after.SplitAt(before, clipThru);
                pStream->RemoveEvents(i, nCount - i);
                if (before.GetKind() != CEvent::None)
                    pStream->InsertEventAt(i, before);
            } else {
                pStream->RemoveEvents(i + 1, nCount - i - 1);
            }
        }
    }
    // The audio clip's start moves to its window start, and its envelopes move with it.
    if (bAudioEnvelope && nShift != 0)
        pStream->InsertTime(pStream->GetStart().GetTicks() + nShift, -nShift);
}
