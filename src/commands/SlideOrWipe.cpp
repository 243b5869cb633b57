/*
 * Clears a time range on the listed tracks, or pushes what follows its start later. Prepare copies
 * for undo the streams that DoIt will reach, so the range tests in Prepare and EditTrack have to
 * stay in step. EditTrack walks a snapshot of the track and hands each clip in reach to Wipe or
 * Slide, using m_handled to pass over streams already treated with their clip. The track's streams
 * are sorted again after its edits.
 */
#include "commands/SlideOrWipe.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "commands/SharedHelpers.h"
#include "editing/UndoData.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// The track's streams in clip-start order, as a copy: the edits add and remove streams.
std::vector<CStream*> StreamsByStart(CTrack* pTrack)
{
    std::vector<CStream*> streams;
    for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i)
        streams.push_back(pTrack->GetStreamArray().GetAt(i));
    std::stable_sort(streams.begin(), streams.end(),
                     [](CStream* a, CStream* b) { return a->GetClipStart().IsBefore(b->GetClipStart()) != 0; });
    return streams;
}

// Returned as a copy so that callers can delete members while looping. To remove a whole clip,
// Wipe relies on the group holding pStream itself.
std::vector<CStream*> ClipGroup(CStream* pStream)
{
    CWArray<CStream*> linked;
    pStream->GetTrack()->GetLinkedStreams(pStream, linked);
    std::vector<CStream*> group;
    for (int i = 0; i < linked.GetCount(); ++i)
        group.push_back(linked.GetAt(i));
    return group;
}

}  // namespace

CCmdSlideOrWipe::CCmdSlideOrWipe(CSeq* pSeq, const CXTime& from, const CXTime& thru, const CXTime* pSlideAmount,
                                 bool bSplitClips)
    : m_pSeq(pSeq), m_from(from), m_thru(thru), m_amount(pSeq->GetTimeBase(), 0), m_bSplitClips(bSplitClips)
{
    if (pSlideAmount)
        m_amount = *pSlideAmount;
}

BOOL CCmdSlideOrWipe::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    for (int t = 0; t < m_tracks.GetCount(); ++t) {
        const int nTrack = m_tracks.GetAt(t);
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        CTrack* pDuplicate = nullptr;
        if (!pTrack || !pUndoData->DuplicateTrack(nTrack, &pDuplicate))
            return FALSE;
        for (CStream* pStream : StreamsByStart(pTrack)) {
            if (pStream->GetClipEnd().IsBefore(m_from))
                continue;
            // The streams are sorted by start, so none after this one can reach the range. A slide
            // has no upper limit and goes on to the last stream.
            if (IsWipe() && pStream->GetClipStart().IsAfter(m_thru))
                break;
            CStream* pStreamDuplicate = nullptr;
            if (!pUndoData->DuplicateLinkedStreams(pStream, &pStreamDuplicate))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CCmdSlideOrWipe::DoIt(CSelection* pWorking)
{
    // Cleared before and after: a run that failed may have left entries, and after a wipe the set
    // can hold pointers to deleted streams.
    m_handled.RemoveAll();
    CSeq* pSeq = pWorking->GetSeq();
    for (int t = 0; t < m_tracks.GetCount(); ++t) {
        CTrack* pTrack = pSeq->GetTrack(m_tracks.GetAt(t));
        if (!pTrack || !EditTrack(pTrack))
            return FALSE;
        pTrack->SortStreams();
    }
    m_handled.RemoveAll();
    return TRUE;
}

BOOL CCmdSlideOrWipe::EditTrack(CTrack* pTrack)
{
    for (CStream* pStream : StreamsByStart(pTrack)) {
        // A stream deleted with its clip was marked before it went.
        if (m_handled.Contains(pStream))
            continue;
        // The whole group is marked before any edit, because Wipe may delete members that still
        // stand in the snapshot. The check above compares the pointer without reading the stream.
        for (CStream* pMember : ClipGroup(pStream)) {
            if (!m_handled.Add(pMember))
                return FALSE;
        }
        if (pStream->GetClipEnd().IsBefore(m_from) || (IsWipe() && pStream->GetClipStart().IsAfter(m_thru)))
            continue;
        if (!(IsWipe() ? Wipe(pStream) : Slide(pStream)))
            return FALSE;
    }
    return TRUE;
}

BOOL CCmdSlideOrWipe::Wipe(CStream* pStream)
{
    if (pStream->IsEnvelopeAssigned()) {
        if (!pStream->DetachForeignSharers())
            return FALSE;
        pStream->CutEnvelopeRange(m_from, m_thru);
        return TRUE;
    }
    const CXTime start = pStream->GetClipStart();
    const CXTime end = pStream->GetClipEnd();
    // Both edges count as inside: with a range of 1000 to 2000, a clip from 1000 to 2000 is
    // deleted, while one ending at 2001 goes on to the cases below.
    if (!start.IsBefore(m_from) && !end.IsAfter(m_thru)) {
        // The clip's envelopes go with it.
        for (CStream* pMember : ClipGroup(pStream))
            DeleteStreamForUndo(this, pMember);
        return TRUE;
    }
    if (!m_bSplitClips) {
        for (CStream* pMember : ClipGroup(pStream))
            WipeEvents(pMember);
        return TRUE;
    }
    return CutClipWindow(this, pStream, m_from, m_thru);
}

void CCmdSlideOrWipe::WipeEvents(CStream* pStream)
{
    const LONGLONG nFrom = m_from.GetTicks();
    const LONGLONG nThru = m_thru.GetTicks();
    // Backwards, so that removing an event leaves the indexes still to be visited unchanged.
    for (int i = pStream->GetEventCount() - 1; i >= 0; --i) {
        LONGLONG nTime = 0;
        pStream->GetEventAbsUTicks(i, &nTime);
        // The range is half open: from 960 to 1920, an event at 960 goes and one at 1920 stays.
        if (nTime >= nFrom && nTime < nThru) {
            pStream->RemoveEvents(i, 1);
            continue;
        }
        if (nTime >= nFrom)
            continue;
        CEvent event;
        CXTime time;
        pStream->GetEventAbsTime(i, time);
        pStream->GetEventAbs(event, i);
        const CXTime end = CXTime::Add(time, event.GetDurationTime(pStream->GetTimeBase(), FALSE));
        // With a range start of 960, an event at 480 lasting 960 ends at 1440 and is shortened to
        // 480. The stored event is edited, not the song-time copy, so its place in the clip does
        // not change.
        if (end.IsAfter(m_from)) {
            CEvent stored(*pStream->GetChild(i));
            stored.SetDurationTime(CXTime::Subtract(m_from, time));
            pStream->ReplaceEvent(i, stored);
        }
    }
}

BOOL CCmdSlideOrWipe::Slide(CStream* pStream)
{
    if (pStream->IsEnvelopeAssigned())
        return SlideEnvelope(pStream);
    const CXTime start = pStream->GetClipStart();
    const CXTime end = pStream->GetClipEnd();
    if (start.IsBefore(m_from) && end.IsAfter(m_from)) {
        if (!m_bSplitClips) {
            // The clip stays; its events from `from` on move and the clip grows by the amount.
            const CXTime length = pStream->GetLength();
            // The length was read before any insertion, so the clip grows by the amount once,
            // however many members move.
            bool bMoved = false;
            for (CStream* pMember : ClipGroup(pStream)) {
                const int nLast = pMember->GetEventCount() - 1;
                LONGLONG nTime = 0;
                // With events in time order, a last event before the range start means that
                // nothing in this member has to move.
                if (nLast >= 0 && pMember->GetEventAbsUTicks(nLast, &nTime) && nTime >= m_from.GetTicks()) {
                    if (!pMember->InsertTime(m_from.GetTicks(), m_amount.GetTicks()))
                        return FALSE;
                    bMoved = true;
                }
            }
            if (bMoved)
                pStream->SetLength(CXTime::Add(length, m_amount));
            return TRUE;
        }
        // The part before `from` stays as a clip of its own; the clip keeps the rest.
        CStream* pHead = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
        if (!pHead)
            return FALSE;
        AddCreatedStream(pHead);
        pHead->SetLength(CXTime::Subtract(m_from, start));
        // Only the window moves over the events. With a stream start of 0, a window of 480 to 3840
        // and a cut at 1920, the head gets length 1440, and the clip gets offset 1920 and length
        // 1920.
        pStream->SetOffset(CXTime::Subtract(m_from, pStream->GetStart()));
        pStream->SetLength(CXTime::Subtract(end, m_from));
    }
    // Read again because the split above changes it: the remaining part now begins at the cut and
    // moves. A clip that ends exactly at the range start stays.
    if (!pStream->GetClipStart().IsBefore(m_from))
        pStream->SetStart(CXTime::Add(pStream->GetStart(), m_amount));
    return TRUE;
}

BOOL CCmdSlideOrWipe::SlideEnvelope(CStream* pStream)
{
    if (!pStream->DetachForeignSharers())
        return FALSE;
    // A scratch copy that must be made before the cut, as it is the source of the nodes put back
    // later. It is deleted at the end, so it is not registered as a created stream.
    CStream* pLater = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
    if (!pLater)
        return FALSE;
    // The nodes from `from` on come back the amount later.
    const CXTime songEnd(pStream->GetTimeBase(), INT_MAX);
    pStream->CutEnvelopeRange(m_from, songEnd);
    pLater->CopyEnvelopeRange(m_from, songEnd, pStream, &m_amount);
    CStream::Delete(pLater);
    return TRUE;
}
