// The data and the selecting operations of the track and event selection; the queries, walks
// and undo support are in TrkEvtSelectionQueries.cpp.
#include "editing/TrkEvtSelection.h"

#include <climits>
#include <new>

#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/EvtSel.h"
#include "editing/FocusedViewTracks.h"
#include "editing/SelectedSpans.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// The streams of pTrack that share pStream's clip. A stream without a clip, or without a track,
// stands alone: a zero id would gather every clipless stream.
void GatherClipStreams(CStream* pStream, CTrack* pTrack, CWArray<CStream*>& streams)
{
    const GUID clipId = pStream->GetClipGuid();
    if (clipId == GUID_NULL || !pTrack)
        streams.InsertAt(-1, pStream);
    else
        pTrack->FindStreamsByClipGuid(clipId, streams);
}

// Whether the document that owns the selection takes envelopes along with clips.
BOOL EnvelopesGoWithClips(CBaseDocument* pDocument)
{
    return pDocument && pDocument->GetSelectEnvelopesWithClips() != 0;
}

}   // namespace

// The range starts out empty, with both edges at the song's now time. Without a sequence the
// converters are null and the edges keep their default values.
CTrkEvtSelection::CTrkEvtSelection(CSeq* pSeq, CBaseDocument* pDocument)
    : CSelection(pSeq, pDocument)
{
    ITimeConvert* pBase = pSeq ? pSeq->GetTimeBase() : nullptr;
    m_fromBase.SetConverter(pBase);
    m_fromOffset.SetConverter(pBase);
    m_thruBase.SetConverter(pBase);
    m_thruOffset.SetConverter(pBase);
    if (pSeq) {
        const CXTime now = pSeq->GetNowTime();
        m_fromBase.Assign(now);
        m_thruBase.Assign(now);
    }
}

CTrkEvtSelection::~CTrkEvtSelection()
{
    // Entries are owned here. Each stream is unadvised as its entry goes, so that no stream keeps
    // a pointer to this dead sink.
    while (m_streams.GetCount() > 0)
        DeleteEntryAt(m_streams.GetCount() - 1, TRUE);
}

// Gives a zero offset in the same form as time. The form matters even for zero, because GetFrom
// and GetThru take the form of their answer from the offset, not from the base.
CXTime CTrkEvtSelection::ZeroLike(const CXTime& time)
{
    CXTime zero(time.GetConverter(), 0);
    if (!time.IsTickForm())
        zero.ConvertToAbsolute();
    return zero;
}

// The edge is base plus offset, given in the offset's form. A base at tick 1920 with an offset of
// 480 ticks gives tick 2400; were the offset in real time, the same sum would be converted to real
// time.
void CTrkEvtSelection::GetFrom(CXTime& from) const
{
    CXTime sum = m_fromBase;
    sum.AddInPlace(m_fromOffset);
    if (m_fromOffset.IsTickForm())
        sum.ConvertToMusical();
    else
        sum.ConvertToAbsolute();
    from.Assign(sum);
}

void CTrkEvtSelection::GetThru(CXTime& thru) const
{
    CXTime sum = m_thruBase;
    sum.AddInPlace(m_thruOffset);
    if (m_thruOffset.IsTickForm())
        sum.ConvertToMusical();
    else
        sum.ConvertToAbsolute();
    thru.Assign(sum);
}

// An edge taken from an event or clip has the stream's start as its base and the distance from
// there as its offset. SetRange instead puts the whole time in the base and leaves the offset
// zero.
void CTrkEvtSelection::SetFromEdge(const CXTime& base, const CXTime& offset)
{
    m_fromBase.Assign(base);
    m_fromOffset.Assign(offset);
}

void CTrkEvtSelection::SetThruEdge(const CXTime& base, const CXTime& offset)
{
    m_thruBase.Assign(base);
    m_thruOffset.Assign(offset);
}

void CTrkEvtSelection::SetRange(const CXTime& from, const CXTime& thru, BOOL bLimitEvents)
{
    SetFromEdge(from, ZeroLike(from));
    SetThruEdge(thru, ZeroLike(thru));
    // Callers that have already fitted the entries to the range pass FALSE, as SelectInTimeRange
    // does.
    if (bLimitEvents)
        LimitAllToRange(from, thru);
}

void CTrkEvtSelection::SetRangeEdges(const CXTime& fromBase, const CXTime& fromOffset,
                                     const CXTime& thruBase, const CXTime& thruOffset)
{
    SetFromEdge(fromBase, fromOffset);
    SetThruEdge(thruBase, thruOffset);
    LimitAllToRange(CXTime::Add(fromBase, fromOffset), CXTime::Add(thruBase, thruOffset));
}

void CTrkEvtSelection::GetRangeEdges(CXTime& fromBase, CXTime& fromOffset, CXTime& thruBase,
                                     CXTime& thruOffset) const
{
    fromBase.Assign(m_fromBase);
    fromOffset.Assign(m_fromOffset);
    thruBase.Assign(m_thruBase);
    thruOffset.Assign(m_thruOffset);
}

void CTrkEvtSelection::SetTimeBase(ITimeConvert* pTimeBase)
{
    // All four parts change converter together, since GetFrom and GetThru add them in pairs.
    m_fromBase.SetConverter(pTimeBase);
    m_fromOffset.SetConverter(pTimeBase);
    m_thruBase.SetConverter(pTimeBase);
    m_thruOffset.SetConverter(pTimeBase);
}

void CTrkEvtSelection::LimitAllToRange(const CXTime& from, const CXTime& thru)
{
    for (int i = 0; i < m_streams.GetCount(); ++i)
        m_streams.GetAt(i)->LimitToRange(from, thru);
}

void CTrkEvtSelection::SetWholeSongRange()
{
    ITimeConvert* pBase = m_fromBase.GetConverter();
    const CXTime zero(pBase, 0);
    const LONGLONG nEnd = GetSeq()->GetEndTime(TRUE).GetTicks();
    CXTime thru(pBase, 0);
    // The end of the range is exclusive, so it is put one utick past the song's end to take in an
    // entry lying exactly there: an end of 7680 gives 7681. An empty song keeps 0, which leaves
    // the range empty.
    thru.SetUTicks(nEnd == 0 ? 0 : nEnd + 1);
    SetFromEdge(zero, zero);
    SetThruEdge(thru, zero);
}

// Per-stream bookkeeping.

CEvtSel* CTrkEvtSelection::FindEvtSel(CStream* pStream) const
{
    CEvtSel* pEntry = nullptr;
    return m_streams.Lookup(pStream, &pEntry) ? pEntry : nullptr;
}

// Makes the entry and the stream's link back to this selection as one step: either both exist
// afterwards or neither does. With pRanges the new entry starts with a copy of those ranges,
// otherwise with nothing selected. Null means failure.
CEvtSel* CTrkEvtSelection::AddEvtSel(CStream* pStream, const CRangeSet* pRanges)
{
    if (!pStream->AdviseStreamSink(this))
        return nullptr;
    CEvtSel* pEntry = new (std::nothrow) CEvtSel(pStream);
    BOOL bInserted = FALSE;
    // bInserted records how far the chain got, so that the cleanup below removes the key only if
    // it went in. The key must go before the entry is deleted, or the dictionary would hold a
    // dangling pointer.
    if (pEntry && (bInserted = m_streams.Insert(pStream, pEntry)) &&
        (!pRanges || pEntry->GetRanges().Assign(*pRanges)))
        return pEntry;
    if (bInserted)
        m_streams.RemoveKey(pStream);
    delete pEntry;
    pStream->UnadviseStreamSink(this);
    return nullptr;
}

CEvtSel* CTrkEvtSelection::GetOrCreateEvtSel(CStream* pStream)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    return pEntry ? pEntry : AddEvtSel(pStream, nullptr);
}

// Stream and entry are fetched before RemoveAt, because afterwards index i names another entry or
// none. Loops that call this therefore run from the last index down.
void CTrkEvtSelection::DeleteEntryAt(int i, BOOL bUnadvise)
{
    CStream* pStream = nullptr;
    CEvtSel* pEntry = nullptr;
    m_streams.GetEntryAt(i, pStream, pEntry);
    m_streams.RemoveAt(i);
    if (bUnadvise)
        pStream->UnadviseStreamSink(this);
    delete pEntry;
}

void CTrkEvtSelection::RemoveEvtSel(CStream* pStream)
{
    CEvtSel* pEntry = nullptr;
    if (!m_streams.Lookup(pStream, &pEntry))
        return;
    m_streams.RemoveKey(pStream);
    pStream->UnadviseStreamSink(this);
    delete pEntry;
}

// Gives every stream of the tracks an entry without selecting anything. An entry alone does not
// mean a selection, which is why other methods test HasRanges. On failure the entries made so far
// remain.
BOOL CTrkEvtSelection::CreateEvtSels(CDict<int, CTrack*>& tracks)
{
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CWArray<CStream*>& streams = tracks.GetAt(t)->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            if (!GetOrCreateEvtSel(streams.GetAt(s)))
                return FALSE;
        }
    }
    return TRUE;
}

CStream* CTrkEvtSelection::GetSelectedStream(int i) const
{
    CStream* pStream = nullptr;
    CEvtSel* pEntry = nullptr;
    m_streams.GetEntryAt(i, pStream, pEntry);
    return pStream;
}

// The range set belongs to the entry, so the pointer is good only until that entry is deleted.
CRangeSet* CTrkEvtSelection::GetEvtSelAt(int i) const
{
    return &m_streams.GetAt(i)->GetRanges();
}

// Drops the entry as RemoveEvtSel does, but makes no call back into the stream to unadvise. The
// time range is left as it is.
void CTrkEvtSelection::OnStreamDeleted(CStream* pStream)
{
    CEvtSel* pEntry = nullptr;
    if (!m_streams.Lookup(pStream, &pEntry))
        return;
    m_streams.RemoveKey(pStream);
    delete pEntry;
}

CTrack* CTrkEvtSelection::TrackOf(CStream* pStream) const
{
    return pStream->GetTrack();
}

// Streams without a track all answer -1, so sets of track numbers treat them as one track.
int CTrkEvtSelection::TrackNumberOf(CStream* pStream) const
{
    CTrack* pTrack = TrackOf(pStream);
    return pTrack ? pTrack->GetNumber() : -1;
}

// Track membership.

BOOL CTrkEvtSelection::IsTrackInvolved(int nTrack, BOOL bEventsOnly)
{
    if (!bEventsOnly && m_tracks.Contains(nTrack))
        return TRUE;
    // A track also counts when one of its streams has selected events, even if its number is not
    // in m_tracks. Bare entries and streams without events do not count.
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        CStream* pStream = GetSelectedStream(i);
        if (m_streams.GetAt(i)->HasRanges() && pStream->GetEventCount() > 0 &&
            TrackNumberOf(pStream) == nTrack)
            return TRUE;
    }
    return FALSE;
}

BOOL CTrkEvtSelection::IsTrackSelected(int nTrack, BOOL bEventsOnly)
{
    // This query also tidies up: the number of a track that no longer exists is dropped from the
    // set before the answer is formed.
    if (!GetSeq()->GetTrack(nTrack))
        m_tracks.Remove(nTrack);
    return IsTrackInvolved(nTrack, bEventsOnly);
}

void CTrkEvtSelection::SelectTrack(int nTrack, BOOL bSelect)
{
    CTrack* pTrack = GetSeq()->GetTrack(nTrack);
    if (!pTrack)
        return;
    m_tracks.Remove(nTrack);
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    // Nothing could be selected in an empty range, so it is first widened to the whole song. The
    // edges are then read again for the loop below.
    if (bSelect && from.IsEqual(thru)) {
        SetWholeSongRange();
        GetFrom(from);
        GetThru(thru);
    }
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        // A stream whose entry cannot be made is passed over and the others are still handled.
        // Deselecting leaves the time range unchanged.
        CEvtSel* pEntry = GetOrCreateEvtSel(streams.GetAt(s));
        if (!pEntry)
            continue;
        if (bSelect)
            pEntry->SelectInRange(from, thru);
        else
            pEntry->DeselectAll();
    }
    if (bSelect)
        m_tracks.Add(nTrack);
}

void CTrkEvtSelection::SelectAll()
{
    SelectAllTracks(GetSeq()->GetTrackDict());
}

void CTrkEvtSelection::SelectAllTracks(CDict<int, CTrack*>& tracks)
{
    CreateEvtSels(tracks);
    // m_streams can hold entries for streams outside the given tracks, so each is checked by its
    // track number before it is selected.
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (tracks.Lookup(TrackNumberOf(GetSelectedStream(i))))
            m_streams.GetAt(i)->SelectAll();
    }
    for (int t = 0; t < tracks.GetCount(); ++t)
        m_tracks.Add(tracks.GetAt(t)->GetNumber());
    SetWholeSongRange();
}

void CTrkEvtSelection::SelectTracksOfFocusedView()
{
    std::vector<int> shown;
    if (!GetFocusedViewTracks(GetDocument(), shown))
        return;
    // The old selection is given up only once the view has supplied its tracks; until then a
    // failure changes nothing. The time range is not touched by this method.
    m_tracks.RemoveAll();
    for (int i = 0; i < m_streams.GetCount(); ++i)
        m_streams.GetAt(i)->DeselectAll();
    for (int nTrack : shown) {
        CTrack* pTrack = GetSeq()->GetTrack(nTrack);
        if (!pTrack)
            return;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CEvtSel* pEntry = GetOrCreateEvtSel(streams.GetAt(s));
            if (!pEntry)
                return;
            pEntry->SelectAll();
        }
        m_tracks.Add(nTrack);
    }
}

void CTrkEvtSelection::Clear()
{
    while (m_streams.GetCount() > 0)
        DeleteEntryAt(m_streams.GetCount() - 1, TRUE);
    m_tracks.RemoveAll();
    // Both edges go to the now time, which SelectTrack later recognises as an empty range.
    const CXTime now = GetSeq()->GetNowTime();
    const CXTime zero(m_fromBase.GetConverter(), 0);
    SetFromEdge(now, zero);
    SetThruEdge(now, zero);
}

// Event and clip selection.

BOOL CTrkEvtSelection::SelectEvent(CStream* pStream, int nIndex)
{
    // This must be asked before Select, since afterwards the selection is no longer empty and the
    // first event could not be told from a later one.
    const BOOL bWasEmpty = IsEventSelectionEmpty();
    CEvtSel* pEntry = GetOrCreateEvtSel(pStream);
    if (!pEntry || !pEntry->Select(nIndex))
        return FALSE;
    // Once all events of the stream are selected, the whole clip counts as selected and the range
    // covers its window instead of just this event.
    if (pEntry->IsAllSelected()) {
        WidenRangeToClip(pStream, bWasEmpty);
        return TRUE;
    }
    CXTime start;
    CXTime end;
    GetEventSpan(pStream, nIndex, start, end, TRUE);
    const CXTime streamStart = pStream->GetStart();
    const bool bMusical = start.IsTickForm();
    auto offsetTo = [&](const CXTime& time) {
        CXTime offset = CXTime::Subtract(time, streamStart);
        if (bMusical)
            offset.ConvertToMusical(&streamStart);
        else
            offset.ConvertToAbsolute(&streamStart);
        return offset;
    };
    // The first event sets both edges; later ones only push an edge outward. With a stream
    // starting at 480 and a range of 960 to 1920, adding an event from 1440 to 2400 leaves the
    // start alone and sets the end to base 480 plus offset 1920.
    if (bWasEmpty) {
        SetFromEdge(streamStart, offsetTo(start));
        SetThruEdge(streamStart, offsetTo(end));
        return TRUE;
    }
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    if (start.IsBefore(from))
        SetFromEdge(streamStart, offsetTo(start));
    if (end.IsAfter(thru))
        SetThruEdge(streamStart, offsetTo(end));
    return TRUE;
}

BOOL CTrkEvtSelection::DeselectEvent(CStream* pStream, int nIndex)
{
    CEvtSel* pEntry = GetOrCreateEvtSel(pStream);
    if (!pEntry)
        return FALSE;
    // Removing an inner note cannot move the range edges; an edge event or a long one can.
    BOOL bRecompute = FALSE;
    // The decision has to be made before Deselect changes these ranges.
    const CRangeSet& ranges = pEntry->GetRanges();
    if (pEntry->HasRanges()) {
        int nFirst = 0, nFirstEnd = 0, nLastStart = 0, nLastEnd = 0;
        ranges.GetRange(0, nFirst, nFirstEnd);
        ranges.GetRange(ranges.GetCount() - 1, nLastStart, nLastEnd);
        const int nKind = nIndex >= 0 && nIndex < pStream->GetEventCount()
                              ? pStream->GetChild(nIndex)->GetKind()
                              : CEvent::None;
        // Range ends are exclusive, hence nIndex + 1. With ranges 2 to 5 and 8 to 10, removing
        // index 2 or 9 recomputes and removing a note at 4 does not. A fully selected stream
        // recomputes for any index, because its range may have been widened to the clip window.
        bRecompute = nKind == CEvent::Audio || nKind == CEvent::Shape || nIndex == nFirst ||
                     nIndex + 1 == nLastEnd || pEntry->IsAllSelected();
    }
    if (!pEntry->Deselect(nIndex))
        return FALSE;
    if (bRecompute)
        RecomputeRange();
    return TRUE;
}

BOOL CTrkEvtSelection::SelectWholeStream(CStream* pStream)
{
    const BOOL bWasEmpty = IsEventSelectionEmpty();
    CEvtSel* pEntry = GetOrCreateEvtSel(pStream);
    if (!pEntry || !pEntry->SelectAll())
        return FALSE;
    WidenRangeToClip(pStream, bWasEmpty);
    return TRUE;
}

// A stream without an entry has nothing selected, so that counts as success.
BOOL CTrkEvtSelection::DeselectStream(CStream* pStream)
{
    CEvtSel* pEntry = FindEvtSel(pStream);
    if (!pEntry)
        return TRUE;
    CXTime windowStart;
    CXTime windowEnd;
    pStream->GetTimeRange(windowStart, windowEnd, 1);
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    // Only a clip that meets the range can have set one of its edges. The start test is strict and
    // the end test is not: for a range of 960 to 1920, a clip from 0 to 960 recomputes, but one
    // starting at 1920 does not.
    const BOOL bRecompute = windowStart.IsBefore(thru) && !windowEnd.IsBefore(from);
    if (!pEntry->DeselectAll())
        return FALSE;
    if (bRecompute)
        RecomputeRange();
    return TRUE;
}

// With bReset the clip's edges replace the range; otherwise each edge moves only if the clip
// reaches beyond it. Both edges are stored against the stream's start: start 1920, offset 480 and
// length 960 give a range of 2400 to 3360.
void CTrkEvtSelection::WidenRangeToClip(CStream* pStream, BOOL bReset)
{
    CXTime windowStart;
    CXTime windowEnd;
    pStream->GetTimeRange(windowStart, windowEnd, 1);
    const CXTime start = pStream->GetStart();
    CXTime offset = pStream->GetOffset();
    const CXTime offsetEnd = CXTime::Add(offset, pStream->GetLength());
    if (bReset) {
        SetFromEdge(start, offset);
        SetThruEdge(start, offsetEnd);
        return;
    }
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    if (windowStart.IsBefore(from)) {
        if (windowStart.IsTickForm())
            offset.ConvertToMusical(&start);
        else
            offset.ConvertToAbsolute(&start);
        SetFromEdge(start, offset);
    }
    if (windowEnd.IsAfter(thru))
        SetThruEdge(start, offsetEnd);
}

BOOL CTrkEvtSelection::SetLinkedEnvelopes(CStream* pStream, bool bSelect)
{
    CWArray<CStream*> streams;
    GatherClipStreams(pStream, TrackOf(pStream), streams);
    BOOL bOk = TRUE;
    // The call stands before && bOk, so the remaining streams are still handled after one fails,
    // and the failure is still reported.
    for (int i = 0; i < streams.GetCount(); ++i)
        bOk = (bSelect ? SelectWholeStream(streams.GetAt(i)) : DeselectStream(streams.GetAt(i))) && bOk;
    if (!EnvelopesGoWithClips(GetDocument()))
        return bOk;
    CXTime windowStart;
    CXTime windowEnd;
    pStream->GetTimeRange(windowStart, windowEnd, 1);
    CWArray<CStream*> envelopes;
    if (!CEnvelopeManager(GetSeq()).CollectAutomationEnvelopes(envelopes))
        return FALSE;
    for (int i = 0; i < envelopes.GetCount(); ++i) {
        CStream* pEnvelope = envelopes.GetAt(i);
        if (bSelect) {
            // Envelope events are selected directly in their entry within the clip's window, so
            // they do not widen the time range.
            CEvtSel* pEntry = GetOrCreateEvtSel(pEnvelope);
            bOk = pEntry && pEntry->SelectInRange(windowStart, windowEnd) && bOk;
            continue;
        }
        // Only an existing entry is looked up, since without one there is nothing to deselect.
        CEvtSel* pEntry = FindEvtSel(pEnvelope);
        if (!pEntry)
            continue;
        // The loop counts the stream's events, not the selected ranges, so Deselect may reshape
        // the ranges as it goes.
        for (int n = 0; n < pEnvelope->GetEventCount(); ++n) {
            if (!pEntry->IsIndexSelected(n))
                continue;
            CXTime nodeStart;
            CXTime nodeEnd;
            GetEventSpan(pEnvelope, n, nodeStart, nodeEnd, TRUE);
            // Only events that overlap the window are dropped; touching it is not enough. For a
            // window of 960 to 1920, a span of 480 to 960 stays selected and one of 1900 to 2000
            // goes.
            if (nodeEnd.IsAfter(windowStart) && nodeStart.IsBefore(windowEnd))
                bOk = pEntry->Deselect(n) && bOk;
        }
    }
    return bOk;
}

void CTrkEvtSelection::SelectLinkedClips()
{
    // Only the first selected stream decides which linked group is selected; further selected
    // groups are not extended.
    CStream* pFirst = nullptr;
    for (int i = 0; i < m_streams.GetCount() && !pFirst; ++i) {
        if (IsStreamSelected(GetSelectedStream(i)))
            pFirst = GetSelectedStream(i);
    }
    if (!pFirst || !pFirst->HasLinkedStreamInSeq())
        return;
    CStream::Imp* pBuffer = pFirst->GetEventBuffer();
    for (int i = 0; i < pBuffer->GetSharerCount(); ++i) {
        CStream* pSharer = pBuffer->GetSharer(i);
        // An event buffer can be shared by streams of another sequence, so sharers outside this
        // one are left out.
        if (pSharer->GetSeq() == pFirst->GetSeq() && !IsStreamSelected(pSharer))
            SelectWholeStream(pSharer);
    }
}

void CTrkEvtSelection::SetTimeRangeTicks(int nFrom, int nThru)
{
    SetTimeRangeUTicks(CXTime::TicksToUTicks(nFrom), CXTime::TicksToUTicks(nThru));
}

void CTrkEvtSelection::SetTimeRangeUTicks(LONGLONG nFrom, LONGLONG nThru)
{
    CXTime from(GetSeq()->GetTimeBase(), 0);
    CXTime thru(GetSeq()->GetTimeBase(), 0);
    from.SetUTicks(nFrom);
    thru.SetUTicks(nThru);
    SelectInTimeRange(from, thru);
}

void CTrkEvtSelection::CollectInvolvedTracks(CSet<int>& tracks)
{
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        tracks.Add(m_tracks.GetAt(i));
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        // Entries without ranges are mere bookkeeping and do not make their track involved.
        if (m_streams.GetAt(i)->HasRanges())
            tracks.Add(TrackNumberOf(GetSelectedStream(i)));
    }
}

void CTrkEvtSelection::SelectInTimeRange(const CXTime& from, const CXTime& thru)
{
    // Entries come first, so that streams of an involved track that had none are selected too. The
    // involved tracks are then collected before any selection changes, because SelectInRange can
    // leave an entry empty and its track would no longer be found.
    CreateEvtSels(GetSeq()->GetTrackDict());
    CSet<int> involved;
    CollectInvolvedTracks(involved);
    for (int i = 0; i < m_streams.GetCount(); ++i) {
        if (involved.Contains(TrackNumberOf(GetSelectedStream(i))))
            m_streams.GetAt(i)->SelectInRange(from, thru);
    }
    SetRange(from, thru, FALSE);
}

// Range maintenance.

void CTrkEvtSelection::UpdateRange()
{
    if (!m_bRangeStale)
        return;
    RecomputeRange();
    m_bRangeStale = FALSE;
}

// Narrows the time range to the selected events and drops tracks that have none left. It never
// widens the range. TRUE means that no events are selected, in which case range and tracks stay as
// they are; with a filter active nothing is changed either.
BOOL CTrkEvtSelection::RecomputeRange()
{
    if (IsFilterActive())
        return FALSE;
    ITimeConvert* pBase = m_fromBase.GetConverter();
    const CXTime zero(pBase, 0);
    CXTime startAbs(pBase, INT_MAX);   // an inverted range: every event widens it
    CXTime endAbs(pBase, INT_MIN);
    CXTime startBase, startOffset, endBase, endOffset;
    CSet<int> tracksWithEvents;
    for (int e = 0; e < m_streams.GetCount(); ++e) {
        CEvtSel* pEntry = m_streams.GetAt(e);
        if (!pEntry->HasRanges())
            continue;
        CStream* pStream = pEntry->GetStream();
        tracksWithEvents.Add(TrackNumberOf(pStream));
        const CClipEdges clip(pStream);
        ForEachSelectedSpan(*pEntry, [&](const CXTime& start, const CXTime& end) {
            // Each candidate edge is held twice: as base and offset for storing, and as an
            // absolute time for comparing. For an event starting at 480 in a window starting at
            // 960, the stored offset is the clip's own and the compared time is 960, so hidden
            // parts of events do not stretch the range.
            if (start.IsBefore(startAbs)) {
                startBase.Assign(clip.streamStart);
                startOffset.Assign(clip.EdgeOffset(start, false));
                startAbs = clip.IsClipped(start, false) ? clip.windowStart : start;
            }
            if (end.IsAfter(endAbs)) {
                endBase.Assign(clip.streamStart);
                endOffset.Assign(clip.EdgeOffset(end, true));
                endAbs = clip.IsClipped(end, true) ? clip.windowEnd : end;
            }
        });
    }
    if (tracksWithEvents.GetCount() == 0)
        return TRUE;
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    // Each edge only moves inward. Events spanning 960 to 1920 cut a range of 0 to 3840 down to
    // 960 to 1920, but leave a range of 1200 to 1500 alone.
    if (from.IsBefore(startAbs))
        SetFromEdge(startBase, startOffset);
    if (thru.IsAfter(endAbs))
        SetThruEdge(endBase, endOffset);
    // A selected empty track stays selected.
    for (int i = m_tracks.GetCount() - 1; i >= 0; --i) {
        const int nTrack = m_tracks.GetAt(i);
        CTrack* pTrack = GetSeq()->GetTrack(nTrack);
        // A track loses its place only if it exists, has streams and has no selected events. The
        // loop runs downward because Remove shifts the later indices.
        if (!tracksWithEvents.Contains(nTrack) && pTrack && pTrack->GetStreamArray().GetCount() > 0)
            m_tracks.Remove(nTrack);
    }
    return FALSE;
}

// Track renumbering.

BOOL CTrkEvtSelection::OnTrackDeleted(int nTrack)
{
    // The streams are matched through their track's current number, so this must run while they
    // still belong to the track and it still has number nTrack.
    m_tracks.Remove(nTrack);
    for (int i = m_streams.GetCount() - 1; i >= 0; --i) {
        if (TrackNumberOf(GetSelectedStream(i)) == nTrack)
            DeleteEntryAt(i, TRUE);
    }
    RecomputeRange();
    return TRUE;
}

BOOL CTrkEvtSelection::ShiftTrackNumbers(int nAt, int nDelta)
{
    // The new set is built apart, so a failure leaves m_tracks untouched. With nAt 3 and nDelta 1,
    // tracks 1, 3 and 5 become 1, 4 and 6. Stream entries need no change, because their track
    // number is asked of the stream each time.
    CSet<int> shifted;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        const int n = m_tracks.GetAt(i);
        if (!shifted.Add(n < nAt ? n : n + nDelta))
            return FALSE;
    }
    m_tracks.RemoveAll();
    for (int i = 0; i < shifted.GetCount(); ++i)
        m_tracks.Add(shifted.GetAt(i));
    return TRUE;
}

// pTable is indexed by the old number and gives the new one; it is read only for selected tracks
// below 2048. Collecting into a separate set lets numbers swap: with 2 and 5 exchanged, a selected
// 2 becomes 5 without being mapped back.
BOOL CTrkEvtSelection::RemapTrackNumbers(const WORD* pTable)
{
    CSet<int> remapped;
    for (int n = 0; n < 2048; ++n) {
        if (m_tracks.Contains(n) && !remapped.Add(pTable[n]))
            return FALSE;
    }
    m_tracks.RemoveAll();
    for (int i = 0; i < remapped.GetCount(); ++i)
        m_tracks.Add(remapped.GetAt(i));
    return TRUE;
}
