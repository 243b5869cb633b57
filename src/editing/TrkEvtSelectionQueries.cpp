// The queries, the visitor walks and the undo support of the track and event selection.
#include <climits>
#include <new>

#include "editing/AutomationTargets.h"
#include "editing/EvtSel.h"
#include "editing/ForEach.h"
#include "editing/SelectedSpans.h"
#include "editing/TrkEvtSelection.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/ParamConnection.h"

// Answers questions about the selection, walks its tracks, streams and events for commands, and
// moves entries between a selection and its clone for undo. Nearly everything reads m_streams by
// position, where an entry without ranges means no selected event in that stream. The event walks
// hand each hit to a visitor whose answer tells how to go on, and they survive edits made by that
// visitor by re-reading counts and ranges. The undo part keeps three things in step for each entry
// it moves: the dictionary key, the sink registration and the stream the entry is bound to.
BOOL CTrkEvtSelection::IsEventSelectionEmpty()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (m_streams.GetAt(i)->HasRanges())
            return FALSE;
    }
    return TRUE;
}

// Walks the song's own tracks and not the collected numbers, so a number left over from a track
// the song no longer has does not count as a selection.
BOOL CTrkEvtSelection::HasSelection()
{
    CSet<int> involved;
    CollectInvolvedTracks(involved);
    CDict<int, CTrack*>& tracks = GetSeq()->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        if (involved.Contains(tracks.GetAt(t)->GetNumber()))
            return TRUE;
    }
    return FALSE;
}

// A negative port marks a track as audio here, and an archived track is never counted as one.
// HasNonAudioTracks tests the exact opposite, so an existing involved track satisfies one of the
// two and not both: port -1 and archived falls to the other query.
BOOL CTrkEvtSelection::HasAudioTracks()
{
    CSet<int> involved;
    CollectInvolvedTracks(involved);
    for (int i = 0; i < involved.GetCount(); ++i) {
        CTrack* pTrack = GetSeq()->GetTrack(involved.GetAt(i));
        if (pTrack && pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived())
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasNonAudioTracks()
{
    CSet<int> involved;
    CollectInvolvedTracks(involved);
    for (int i = 0; i < involved.GetCount(); ++i) {
        CTrack* pTrack = GetSeq()->GetTrack(involved.GetAt(i));
        if (pTrack && (pTrack->GetProps().GetPort() >= 0 || pTrack->GetProps().IsArchived()))
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasSelectedLoopClips()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = GetSelectedStream(i);
        if (m_streams.GetAt(i)->HasRanges() &&
            (pStream->IsLoopEnabled() || pStream->IsLoopStretched()))
            return TRUE;
    }
    return FALSE;
}

// Selected events decide at once. Otherwise the stream needs a selected track and a clip window
// that overlaps the range, and touching is not enough: a window of 0 to 1920 is not selected by a
// range of 1920 to 3840. A stream without an entry is not selected, even on a selected track.
BOOL CTrkEvtSelection::IsStreamSelected(CStream* pStream)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    if (!pEntry)
        return FALSE;
    if (pEntry->HasRanges())
        return TRUE;
    if (!m_tracks.Contains(TrackNumberOf(pStream)))
        return FALSE;
    CXTime windowStart;
    CXTime windowEnd;
    pStream->GetTimeRange(windowStart, windowEnd, 1);
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    return from.IsBefore(windowEnd) && thru.IsAfter(windowStart);
}

// The first selected stream supplies the event buffer and must have a linked partner in the song;
// later ones need only share that buffer, which proves the link. With nothing selected the buffer
// stays null and the answer is FALSE.
BOOL CTrkEvtSelection::IsSingleLinkedGroup()
{
    CStream::Imp* pBuffer = nullptr;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = GetSelectedStream(i);
        if (!IsStreamSelected(pStream))
            continue;
        if (!pBuffer) {
            if (!pStream->HasLinkedStreamInSeq())
                return FALSE;
            pBuffer = pStream->GetEventBuffer();
        } else if (pStream->GetEventBuffer() != pBuffer) {
            return FALSE;
        }
    }
    return pBuffer != nullptr;
}

BOOL CTrkEvtSelection::HasLinkedStreamSelected()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = GetSelectedStream(i);
        if (IsStreamSelected(pStream) && pStream->HasLinkedStreamInSeq())
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasSelectedAudioEvents()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (m_streams.GetAt(i)->HasSelectedAudioEvents())
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasSelectedMidiEvents()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (m_streams.GetAt(i)->HasSelectedMidiEvents())
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasSelectedClipEnvelopeEvents()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (m_streams.GetAt(i)->HasSelectedClipEnvelopeEvents())
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasSelectedTrackEnvelopeEvents()
{
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (m_streams.GetAt(i)->HasSelectedTrackEnvelopeEvents())
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::SpansSeveralStreams()
{
    int nWithRanges = 0;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        // The counter rises only for entries with ranges, since the left test guards the
        // increment, and the walk ends at the second one.
        if (m_streams.GetAt(i)->HasRanges() && ++nWithRanges >= 2)
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::HasSeveralStreamsInOneTrack()
{
    CSet<CTrack*> tracks;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (!m_streams.GetAt(i)->HasRanges())
            continue;
        CTrack* pTrack = TrackOf(GetSelectedStream(i));
        if (tracks.Contains(pTrack))
            return TRUE;
        tracks.Add(pTrack);
    }
    return FALSE;
}

// Ignores the range, unlike IsEventSelectedInRange, but applies the active filter. The filter test
// comes last because it reads the event by index, which the entry has confirmed as selected by
// then.
BOOL CTrkEvtSelection::IsEventSelected(CStream* pStream, int nIndex)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    return pEntry && pEntry->IsEventSelected(pStream, nIndex, nullptr, nullptr) &&
           (!IsFilterActive() || PassesSelectFilter(pStream, nIndex));
}

BOOL CTrkEvtSelection::IsEventSelectedInRange(CStream* pStream, int nIndex, CXTime* pFrom,
                                              CXTime* pThru)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    CXTime start;
    CXTime end;
    if (!pEntry || !pEntry->IsEventSelected(pStream, nIndex, &start, &end))
        return FALSE;
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    if (start.IsBefore(from) || end.IsAfter(thru) ||
        (IsFilterActive() && !PassesSelectFilter(pStream, nIndex)))
        return FALSE;
    if (pFrom)
        pFrom->Assign(from.IsAfter(start) ? from : start);
    if (pThru)
        pThru->Assign(thru.IsBefore(end) ? thru : end);
    return TRUE;
}

BOOL CTrkEvtSelection::IsStreamInRange(CStream* pStream, BOOL bCheckRange)
{
    // While the filter is active no clip counts as wholly selected, because single events may fail
    // the select record even though the entry holds them all.
    CEvtSel* pEntry = FindEvtSel(pStream);
    if (!pEntry || IsFilterActive() || !pEntry->IsAllSelected())
        return FALSE;
    if (!bCheckRange)
        return TRUE;
    const CXTime windowStart = pStream->GetClipStart();
    const CXTime windowEnd = pStream->GetClipEnd();
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    // The clip's own form picks the unit for all four values. A musical clip is compared in whole
    // ticks, so a fraction of a tick in an edge cannot push it out; an absolute clip is compared
    // in samples. Equal edges count as inside: a clip of 960 to 1920 lies within a range of 960 to
    // 1920.
    if (windowStart.IsTickForm()) {
        return windowStart.GetRoundedTicks() >= from.GetRoundedTicks() &&
               windowEnd.GetRoundedTicks() <= thru.GetRoundedTicks();
    }
    return windowStart.GetSamples(nullptr, 0) >= from.GetSamples(nullptr, 0) &&
           windowEnd.GetSamples(nullptr, 0) <= thru.GetSamples(nullptr, 0);
}

BOOL CTrkEvtSelection::IsStreamRangeSelection(CStream* pStream)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    if (!pEntry)
        return FALSE;
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    return pEntry->IsRunInRange(from, thru);
}

int CTrkEvtSelection::GetLastSelectedIndex(CStream* pStream)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    int nStart = 0;
    int nEnd = 0;
    // Takes the last range and steps back from its excluded end: ranges 2 to 4 and 7 to 9 give 8.
    // With no ranges the index asked for is -1, and the refusal of GetRange leads to the -1
    // answer.
    if (!pEntry || !pEntry->GetRanges().GetRange(pEntry->GetRanges().GetCount() - 1, nStart, nEnd))
        return -1;
    return nEnd - 1;
}

// Walks.

BOOL CTrkEvtSelection::KindPasses(CStream* pStream, int nKind)
{
    // Kinds 3 and 4 divide all streams between them, so 3 also admits classes other than MIDI and
    // audio. An unknown number passes nothing, and a walk given one visits no stream.
    const int nClass = pStream->GetKind();
    switch (nKind) {
    case 0: return TRUE;
    case 1: return nClass == CStream::kClassMidi;
    case 2: return nClass == CStream::kClassAudio;
    case 3: return nClass != CStream::kClassShape;
    case 4: return nClass == CStream::kClassShape;
    default: return FALSE;
    }
}

BOOL CTrkEvtSelection::ForEachTrack(IForEachTrack* pVisitor)
{
    // The numbers are gathered before the first visit, so a visitor may change the selection
    // without disturbing the walk. Each track is looked up just before its turn, and one that has
    // gone by then is passed over.
    CSet<int> involved;
    CollectInvolvedTracks(involved);
    for (int i = involved.GetCount() - 1; i >= 0; --i) {
        CTrack* pTrack = GetSeq()->GetTrack(involved.GetAt(i));
        if (pTrack && pVisitor->Visit(this, pTrack) == kVisitStop)
            return FALSE;
    }
    return TRUE;
}

BOOL CTrkEvtSelection::ForEachStream(IForEachStream* pVisitor, BOOL bAllSharers, int nKind)
{
    CSet<CStream::Imp*> visited;
    int i = 0;
    while (i < m_streams.GetCount()) {
        CStream* pStream = GetSelectedStream(i);
        CStream::Imp* pBuffer = pStream->GetEventBuffer();
        // A stream that has no events at all is still offered, since it cannot have ranges to
        // show. The buffer is recorded only after these tests, so an unselected sharer does not
        // use up the turn of a selected one.
        if ((pStream->GetEventCount() > 0 && !m_streams.GetAt(i)->HasRanges()) ||
            visited.Contains(pBuffer) || !KindPasses(pStream, nKind)) {
            ++i;
            continue;
        }
        if (!bAllSharers)
            visited.Add(pBuffer);
        // The count is taken before the visit to tell a real removal from a claimed one. When
        // entry 1 of 3 goes, the old entry 2 sits at position 1, and stepping on would skip it.
        // The stream pointer is not used after the visit, as the visitor may have deleted the
        // stream.
        const int nBefore = m_streams.GetCount();
        const int nResult = pVisitor->Visit(this, pStream);
        if (nResult == kVisitStop)
            return FALSE;
        // A removed stream took its entry with it: the same position holds the next one.
        if ((nResult == kVisitRemoved || nResult == kVisitChanged) && m_streams.GetCount() < nBefore)
            continue;
        ++i;
    }
    return TRUE;
}

BOOL CTrkEvtSelection::EventPassesWindow(CStream* pStream, int nIndex, const CXTime& windowStart,
                                         const CXTime& windowEnd)
{
    CXTime start;
    CXTime end;
    GetEventSpan(pStream, nIndex, start, end, TRUE);
    // Events of these kinds have a length and pass when they reach into the window; the others
    // must start in it. With a window of 960 to 1920, a note from 480 to 1000 passes while a
    // controller at 480 does not. An event starting at 1920 fails either way.
    const int nKind = pStream->GetChild(nIndex)->GetKind();
    if (nKind == CEvent::Audio || nKind == CEvent::Hairpin || nKind == CEvent::Shape ||
        nKind == CEvent::Note)
        return !end.IsBefore(windowStart) && start.IsBefore(windowEnd);
    return !start.IsBefore(windowStart) && start.IsBefore(windowEnd);
}

// Walks every index of the shared buffer, not the ranges of one entry, because an event may be
// selected through any of the linked clips. The visitor receives the sharer that has it selected,
// so it sees the event at that clip's song time. A stop is reported through bStop; skipping the
// rest of the stream counts as a normal end.
BOOL CTrkEvtSelection::WalkLinkedStream(IForEachEvent* pVisitor, CStream* pStream,
                                        BOOL bWindowCheck, BOOL& bChanged, BOOL& bStop)
{
    CXTime windowStart;
    CXTime windowEnd;
    pStream->GetTimeRange(windowStart, windowEnd, 1);
    CStream::Imp* pBuffer = pStream->GetEventBuffer();
    int i = 0;
    while (i < pStream->GetEventCount()) {
        if (bWindowCheck && !EventPassesWindow(pStream, i, windowStart, windowEnd)) {
            ++i;
            continue;
        }
        // The filter is tested per sharer, at each clip's own song time.
        CStream* pSharer = nullptr;
        for (int s = 0; s < pBuffer->GetSharerCount() && !pSharer; ++s) {
            CStream* pCandidate = pBuffer->GetSharer(s);
            // Sharers in another sequence are passed over, since a buffer can also be shared
            // beyond this song. IsEventSelectedInRange brings in the range and the filter.
            if (pCandidate->GetSeq() == pStream->GetSeq() &&
                IsEventSelectedInRange(pCandidate, i, nullptr, nullptr))
                pSharer = pCandidate;
        }
        if (!pSharer) {
            ++i;
            continue;
        }
        const int nBefore = pStream->GetEventCount();
        const int nResult = pVisitor->Visit(this, pSharer, i);
        if (nResult == kVisitStop) {
            bStop = TRUE;
            return FALSE;
        }
        if (nResult == kVisitSkipStream)
            break;
        if (nResult == kVisitRemoved || nResult == kVisitChanged)
            bChanged = TRUE;
        // A visitor that claims a removal without one moves the walk on, so that it ends.
        if (nResult == kVisitRemoved && pStream->GetEventCount() < nBefore)
            continue;
        ++i;
    }
    return TRUE;
}

BOOL CTrkEvtSelection::WalkRanges(IForEachEvent* pVisitor, CStream* pStream, CEvtSel* pEntry,
                                  BOOL bWindowCheck, BOOL& bChanged)
{
    CXTime windowStart;
    CXTime windowEnd;
    pStream->GetTimeRange(windowStart, windowEnd, 1);
    // The stream's notifications keep the ranges up to date while the visitor edits, so the
    // walk re-reads its current range after every visit.
    const CRangeSet& ranges = pEntry->GetRanges();
    // r is the current range and i the next event. Starting at INT_MIN lets the first range set i.
    // For ranges 2 to 4 and 7 to 8 the walk visits 2, 3 and 7. If a removal makes the current
    // range vanish, r already names the following one and i jumps to its start.
    int r = 0;
    int i = INT_MIN;
    while (r < ranges.GetCount()) {
        int nStart = 0;
        int nEnd = 0;
        ranges.GetRange(r, nStart, nEnd);
        if (i < nStart)
            i = nStart;
        if (i >= nEnd) {
            ++r;
            continue;
        }
        if ((bWindowCheck && !EventPassesWindow(pStream, i, windowStart, windowEnd)) ||
            (IsFilterActive() && !PassesSelectFilter(pStream, i))) {
            ++i;
            continue;
        }
        const int nBefore = pStream->GetEventCount();
        const int nResult = pVisitor->Visit(this, pStream, i);
        switch (nResult) {
        case kVisitStop:
            return FALSE;
        case kVisitSkipStream:
            return TRUE;
        case kVisitRemoved:
            bChanged = TRUE;
            // If an event really went, its successor now has index i and must be looked at next.
            // If none went, i moves on so that the loop ends.
            if (pStream->GetEventCount() >= nBefore)
                ++i;
            break;
        case kVisitChanged:
            bChanged = TRUE;
            ++i;
            break;
        default:
            ++i;
            break;
        }
    }
    return TRUE;
}

BOOL CTrkEvtSelection::ForEachEvent(IForEachEvent* pVisitor, BOOL bAllSharers, BOOL bWholeClips,
                                    int nKind)
{
    CSet<CStream::Imp*> visited;
    for (int e = 0; e < m_streams.GetCount(); ++e) {
        CStream* pStream = GetSelectedStream(e);
        CEvtSel* pEntry = m_streams.GetAt(e);
        if (!KindPasses(pStream, nKind))
            continue;
        // The window test is dropped only when the caller asks for whole clips and this clip is
        // wholly selected; a partly selected clip is still held to its window.
        const BOOL bWindowCheck = !(bWholeClips && pEntry->IsAllSelected());
        BOOL bChanged = FALSE;
        BOOL bOk = TRUE;
        if (!bAllSharers) {
            CStream::Imp* pBuffer = pStream->GetEventBuffer();
            if (visited.Contains(pBuffer))
                continue;
            visited.Add(pBuffer);
            // The linked walk covers all sharers in the song at once, so later entries with the
            // same buffer are skipped above. It runs even if this entry has no ranges, because
            // another sharer may have the selected events.
            if (pStream->HasLinkedStreamInSeq()) {
                BOOL bStop = FALSE;
                WalkLinkedStream(pVisitor, pStream, bWindowCheck, bChanged, bStop);
                // Sorting waits until the walk is over, because it could reorder the events under
                // the index in use. It is done before the stop is honoured, so a visitor that
                // changes a time and then stops still leaves the stream in order.
                if (bChanged)
                    pStream->SortEvents();
                if (bStop)
                    return FALSE;
                continue;
            }
        }
        bOk = WalkRanges(pVisitor, pStream, pEntry, bWindowCheck, bChanged);
        if (bChanged)
            pStream->SortEvents();
        if (!bOk)
            return FALSE;
    }
    return TRUE;
}

// Undo support.

CSelection* CTrkEvtSelection::Clone(CSeq* pSeq)
{
    // The copy is keyed by the same streams as this selection and registers with each of them
    // itself. An entry that cannot be cloned or inserted is left out and the copy goes on; a
    // failed registration gives up the whole copy, since it would not hear of that stream's
    // deletion.
    CTrkEvtSelection* pCopy = new (std::nothrow) CTrkEvtSelection(pSeq, GetDocument());
    if (!pCopy)
        return nullptr;
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        pCopy->m_tracks.Add(m_tracks.GetAt(i));
    pCopy->m_fromBase.Assign(m_fromBase);
    pCopy->m_fromOffset.Assign(m_fromOffset);
    pCopy->m_thruBase.Assign(m_thruBase);
    pCopy->m_thruOffset.Assign(m_thruOffset);
    pCopy->m_bRangeStale = m_bRangeStale;
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = GetSelectedStream(i);
        CEvtSel* pEntry = m_streams.GetAt(i)->Clone(pSeq);
        if (!pEntry)
            continue;
        if (!pCopy->m_streams.Insert(pStream, pEntry)) {
            delete pEntry;
            continue;
        }
        if (!pStream->AdviseStreamSink(pCopy)) {
            // Taken out of the dictionary before it is deleted, so that destroying the copy does
            // not reach the entry a second time.
            pCopy->m_streams.RemoveKey(pStream);
            delete pEntry;
            delete pCopy;
            return nullptr;
        }
    }
    return pCopy;
}

// The dictionary is keyed by stream address, so the entry has to be taken out and inserted again
// under the new key. If that insertion fails the entry is deleted and neither stream keeps a
// registration made for it: the selection of the old stream is then lost, not restored.
BOOL CTrkEvtSelection::ReplaceStream(CStream* pOld, CStream* pNew)
{
    CEvtSel* pEntry = GetOrCreateEvtSel(pOld);
    if (!pEntry)
        return FALSE;
    pOld->UnadviseStreamSink(this);
    const BOOL bAdvised = pNew->AdviseStreamSink(this);
    pEntry->Rebind(pOld, pNew);
    m_streams.RemoveKey(pOld);
    const BOOL bInserted = m_streams.Insert(pNew, pEntry);
    if (!bInserted) {
        delete pEntry;
        if (bAdvised)
            pNew->UnadviseStreamSink(this);
    }
    return bInserted;
}

// The caller must have checked that this selection has an entry for pFrom. Ownership passes with
// the insertion; when that fails the entry is deleted here, so the caller must not touch its
// pointer after FALSE. On success the same object lives on in the other selection, and pointers to
// it stay valid.
BOOL CTrkEvtSelection::MoveEntryTo(CTrkEvtSelection* pTo, CStream* pFrom, CStream* pNewStream)
{
    CEvtSel* pEntry = FindEvtSel(pFrom);
    m_streams.RemoveKey(pFrom);
    pFrom->UnadviseStreamSink(this);
    if (!pTo->m_streams.Insert(pNewStream, pEntry)) {
        delete pEntry;
        return FALSE;
    }
    pNewStream->AdviseStreamSink(pTo);
    pEntry->Rebind(pFrom, pNewStream);
    return TRUE;
}

// With a counterpart there are three cases: both sides have an entry and exchange ranges, or only
// one has and its entry moves across, or neither has and nothing happens. Without a counterpart
// the entry changes sides under the same stream. Having nothing to move is a success; FALSE means
// a failed step or a selection of another type.
BOOL CTrkEvtSelection::ExchangeStream(CSelection* pOtherSelection, CStream* pStream,
                                      CStream* pCounterpart, BOOL bUpdateRange)
{
    CTrkEvtSelection* pOther = dynamic_cast<CTrkEvtSelection*>(pOtherSelection);
    if (!pOther)
        return FALSE;
    if (pCounterpart) {
        CStream* pX = pStream;
        CStream* pY = pCounterpart;
        CEvtSel* pMine = FindEvtSel(pX);
        CEvtSel* pTheirs = pOther->FindEvtSel(pY);
        // The pair may arrive in either order. If neither selection knows its stream as given, the
        // roles are reversed once; from here on pX is the stream on this side and pY the one on
        // the other.
        if (!pMine && !pTheirs) {
            pX = pCounterpart;
            pY = pStream;
            pMine = FindEvtSel(pX);
            pTheirs = pOther->FindEvtSel(pY);
        }
        if (pMine && pTheirs) {
            if (!pMine->ExchangeRanges(pTheirs, pX, pY))
                return FALSE;
            if (bUpdateRange) {
                if (WidenRangeToEvents(pMine))
                    m_bRangeStale = TRUE;
                if (pOther->WidenRangeToEvents(pTheirs))
                    pOther->m_bRangeStale = TRUE;
            }
        } else if (pMine) {
            if (!MoveEntryTo(pOther, pX, pY))
                return FALSE;
            // pMine now belongs to pOther, so it is pOther's range that is widened with it.
            if (bUpdateRange && pOther->WidenRangeToEvents(pMine))
                pOther->m_bRangeStale = TRUE;
        } else if (pTheirs) {
            if (!pOther->MoveEntryTo(this, pY, pX))
                return FALSE;
            if (bUpdateRange && WidenRangeToEvents(pTheirs))
                m_bRangeStale = TRUE;
        }
        return TRUE;
    }
    CTrkEvtSelection* pGiver = FindEvtSel(pStream) ? this : pOther->FindEvtSel(pStream) ? pOther : nullptr;
    if (!pGiver)
        return TRUE;
    CTrkEvtSelection* pReceiver = pGiver == this ? pOther : this;
    // The ranges are copied before the giver's entry is removed, because the reference passed here
    // points into that entry.
    CEvtSel* pAdded = pReceiver->AddEvtSel(pStream, &pGiver->FindEvtSel(pStream)->GetRanges());
    if (!pAdded)
        return FALSE;
    if (bUpdateRange) {
        CXTime windowStart;
        CXTime windowEnd;
        pStream->GetTimeRange(windowStart, windowEnd, 1);
        CXTime from;
        CXTime thru;
        pGiver->GetFrom(from);
        pGiver->GetThru(thru);
        // Losing a clip that overlaps the range can leave the range wider than what remains
        // selected. Widening cannot shrink it, so it is only marked stale.
        if (windowStart.IsBefore(thru) && windowEnd.IsAfter(from))
            pGiver->m_bRangeStale = TRUE;
    }
    pGiver->RemoveEvtSel(pStream);
    if (bUpdateRange && pReceiver->WidenRangeToEvents(pAdded))
        pReceiver->m_bRangeStale = TRUE;
    return TRUE;
}

// Edges move outwards only, except when no other entry has selected events: then the old range is
// given up and rebuilt from this entry alone. The answer compares the final edges with the first
// ones, so a rebuild that arrives at the same range reports no change.
BOOL CTrkEvtSelection::WidenRangeToEvents(CEvtSel* pEntry)
{
    if (!pEntry->HasRanges())
        return FALSE;
    CStream* pStream = pEntry->GetStream();
    if (pStream->GetKind() == CStream::kClassShape && pStream->HasParamConnection()) {
        IParamConnection* pConnection = pStream->GetParamConnection();
        GUID category{};
        int nNumber = 0;
        const bool bTarget = pConnection &&
                             SUCCEEDED(pConnection->GetTarget(&category, &nNumber, nullptr));
        // The connection is released once on every path. The category was copied into a local, so
        // it can still be compared afterwards.
        if (pConnection)
            pConnection->Release();
        if (bTarget) {
            for (const GUID& container : kTrackAutomationContainers) {
                if (category == container)
                    return FALSE;
            }
        }
    }
    CXTime oldFrom;
    CXTime oldThru;
    GetFrom(oldFrom);
    GetThru(oldThru);
    BOOL bWasEmpty = TRUE;
    for (int i = 0; i < m_streams.GetCount() && bWasEmpty; ++i) {
        if (m_streams.GetAt(i) != pEntry && m_streams.GetAt(i)->HasRanges())
            bWasEmpty = FALSE;
    }
    ITimeConvert* pBase = m_fromBase.GetConverter();
    const CXTime zero(pBase, 0);
    if (bWasEmpty) {
        // Impossible edges, from at the far end and thru at the near one, make the first span win
        // both comparisons. Spans 480 to 960 and 1920 to 2400 first give 480 to 960, then only
        // thru moves, to 2400.
        SetFromEdge(CXTime(pBase, INT_MAX), zero);
        SetThruEdge(CXTime(pBase, INT_MIN), zero);
    }
    const CClipEdges clip(pStream);
    BOOL bFromSet = FALSE;
    BOOL bThruSet = FALSE;
    ForEachSelectedSpan(*pEntry, [&](const CXTime& start, const CXTime& end) {
        if (!end.IsAfter(clip.windowStart) || !start.IsBefore(clip.windowEnd))
            return;
        CXTime from;
        CXTime thru;
        // Read afresh for each span, because an earlier span may have moved the edges.
        GetFrom(from);
        GetThru(thru);
        if (end.IsAfter(thru)) {
            // The base is the stream's start and the offset is measured from it, so the edge moves
            // along with the clip.
            SetThruEdge(clip.streamStart, clip.EdgeOffset(end, true));
            bThruSet = TRUE;
        }
        if (start.IsBefore(from)) {
            SetFromEdge(clip.streamStart, clip.EdgeOffset(start, false));
            bFromSet = TRUE;
        }
    });
    // When no selected span reaches into the clip window, the impossible edges would remain; the
    // clip's own offsets replace them.
    if (bWasEmpty && !bFromSet)
        SetFromEdge(clip.streamStart, clip.offset);
    if (bWasEmpty && !bThruSet)
        SetThruEdge(clip.streamStart, clip.offsetEnd);
    CXTime newFrom;
    CXTime newThru;
    GetFrom(newFrom);
    GetThru(newThru);
    return !newFrom.IsEqual(oldFrom) || !newThru.IsEqual(oldThru);
}

void CTrkEvtSelection::SwapRange(CSelection* pOtherSelection)
{
    CTrkEvtSelection* pOther = dynamic_cast<CTrkEvtSelection*>(pOtherSelection);
    if (!pOther)
        return;
    // Each pair is exchanged as numbers in the form of the other selection's value; the
    // values keep their own time bases.
    auto swapPair = [](CXTime& mine, CXTime& theirs) {
        // The value on this side is read into a local first, since the next line overwrites it. In
        // the absolute branch the reference-time units are passed as samples at a rate of that
        // many per second, so the count goes across unscaled.
        if (theirs.IsTickForm()) {
            const LONGLONG nMine = mine.GetTicks();
            mine.SetUTicks(theirs.GetTicks());
            theirs.SetUTicks(nMine);
        } else {
            const LONGLONG nMine = mine.GetRefTime();
            mine.SetSamples(theirs.GetRefTime(), static_cast<int>(CXTime::kRefTimePerSecond));
            theirs.SetSamples(nMine, static_cast<int>(CXTime::kRefTimePerSecond));
        }
    };
    // Bases and offsets are exchanged separately, so each edge keeps its division into the two.
    // The stale mark is not part of the exchange and stays with its selection.
    swapPair(m_fromBase, pOther->m_fromBase);
    swapPair(m_fromOffset, pOther->m_fromOffset);
    swapPair(m_thruBase, pOther->m_thruBase);
    swapPair(m_thruOffset, pOther->m_thruOffset);
}
