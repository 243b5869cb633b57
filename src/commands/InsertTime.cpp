/*
 * Opens a gap in the song at a chosen time by moving events, tempos, meters and markers later,
 * each kind under its own option. The interactive run proposes values from the selection, shows
 * the options and may ask about locked markers before it executes. Prepare settles which tracks
 * are concerned and duplicates what will change; DoIt depends on that choice and walks the streams
 * again. It turns the amount into m_length first, while the tempo and meter maps are still
 * unchanged, and the slide functions share that length.
 */
#include "commands/InsertTime.h"

#include <vector>

#include "commands/CommandOptions.h"
#include "commands/MessageBoxes.h"
#include "commands/SharedHelpers.h"
#include "commands/resources.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr LONGLONG kRefTimePerSecond = 10000000;

bool IsLockedMarker(const CMarkerList::Marker& marker)
{
    return marker.nTimeKind != CMarkerList::kTimeMusical;
}

// The tracks whose streams move: the selected ones, or all when none is selected.
template <class TVisit>
bool ForEachConcernedStream(CSelection* pSelection, bool bAllTracks, TVisit visit)
{
    CDict<int, CTrack*>& tracks = pSelection->GetSeq()->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        int nTrack = 0;
        CTrack* pTrack = nullptr;
        tracks.GetEntryAt(t, nTrack, pTrack);
        if (!bAllTracks && !pSelection->IsTrackSelected(nTrack, FALSE))
            continue;
        // Collected first: cutting a clip adds streams to the track.
        std::vector<CStream*> streams;
        for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i)
            streams.push_back(pTrack->GetStreamArray().GetAt(i));
        for (CStream* pStream : streams) {
            if (!visit(pStream))
                return false;
        }
    }
    return true;
}

bool NoTrackSelected(CSelection* pSelection)
{
    CDict<int, CTrack*>& tracks = pSelection->GetSeq()->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        if (pSelection->IsTrackSelected(tracks.GetAt(t)->GetNumber(), FALSE))
            return false;
    }
    return true;
}

bool AllTracksSelected(CSelection* pSelection)
{
    CDict<int, CTrack*>& tracks = pSelection->GetSeq()->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        if (!pSelection->IsTrackSelected(tracks.GetAt(t)->GetNumber(), FALSE))
            return false;
    }
    // A song without tracks counts as none selected, but not as all selected.
    return tracks.GetCount() > 0;
}

CXTime LatestEventEnd(CStream* pStream)
{
    CXTime end;
    pStream->GetEventsEndTime(end, FALSE);
    return end;
}

}  // namespace

bool InsertTimeLength(CSeq* pSeq, const CXTime& at, int nAmount, EInsertTimeUnits units, CXTime& length)
{
    ITimeConvert* pConv = pSeq->GetTimeBase();
    LONGLONG nTicks = 0;
    switch (units) {
    case EInsertTimeUnits::kMeasures: {
        // The meter in force just before the insertion point measures the new measures.
        int nAt = at.GetRoundedTicks();
        // A point on a change from 4/4 to 3/4 thus gets 4/4 measures; at 0 there is no earlier
        // tick, so the first meter serves.
        if (nAt > 0)
            --nAt;
        nTicks = static_cast<LONGLONG>(nAmount) * pSeq->GetMeterMap()->GetTicksPerMeasureAt(nAt);
        break;
    }
    case EInsertTimeUnits::kTicks:
        // The amount is in the song's resolution and is rescaled to CXTime ticks. Multiplying
        // first keeps parts of a quarter: 240 at resolution 480 gives half of kTicksPerQuarter,
        // where 240 / 480 alone would be 0.
        nTicks = static_cast<LONGLONG>(nAmount) * CXTime::kTicksPerQuarter / pSeq->GetTimeServer()->GetResolution();
        break;
    case EInsertTimeUnits::kSeconds:
        length = CXTime(pConv, 0);
        // Seconds are set as samples at a rate of one per second.
        length.SetSamples(nAmount, 1);
        return true;
    case EInsertTimeUnits::kFrames:
        length = CXTime(pConv, 0);
        length.SetSamples(pSeq->GetTempoMap()->FramesToRefTime(nAmount), kRefTimePerSecond);
        return true;
    }
    // The insertion point plus the length must still fit a 32-bit tick: at 2147483000 there is
    // room for 647 ticks, and a longer gap is refused.
    if (nTicks > INT32_MAX - static_cast<LONGLONG>(at.GetRoundedTicks()))
        return false;
    length = CXTime(pConv, static_cast<int>(nTicks));
    return true;
}

void CCmdInsertTime::ProposeFrom(CSelection* pSelection)
{
    CSeq* pSeq = pSelection->GetSeq();
    // Tempos, meters and markers belong to the whole song, so sliding them is proposed when no
    // events are selected or the selection covers each track, not for a gap in some of the tracks.
    const bool bEverything = !pSelection->HasSelectedEvents() || AllTracksSelected(pSelection);
    m_options.slideMarkers.Set(bEverything);
    m_options.slideMeters.Set(bEverything);
    m_options.slideTempos.Set(bEverything);
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    if (from.IsEqual(thru)) {
        m_options.at.Set(pSeq->GetNowTime());
        m_options.amount.Set(1);
        m_options.units.Set(EInsertTimeUnits::kMeasures);
        return;
    }
    m_options.at.Set(from);
    const int nFrom = from.GetRoundedTicks();
    const int nThru = thru.GetRoundedTicks();
    m_options.amount.Set(MulDivTrunc(nThru - nFrom, pSeq->GetTimeServer()->GetResolution(), CXTime::kTicksPerQuarter));
    m_options.units.Set(EInsertTimeUnits::kTicks);
    int nThruMeasure = 1;
    // The answer for thru decides between measures and the tick amount set above; from just
    // supplies its measure number. Measures 3 and 5 give an amount of 2.
    if (GetMeasureAtTicks(pSeq, nThru, &nThruMeasure)) {
        int nFromMeasure = 1;
        GetMeasureAtTicks(pSeq, nFrom, &nFromMeasure);
        m_options.amount.Set(nThruMeasure - nFromMeasure);
        m_options.units.Set(EInsertTimeUnits::kMeasures);
    }
}

BOOL CCmdInsertTime::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    ProposeFrom(pSelection);
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    if (m_options.slideMarkers.Get()) {
        const CMarkerList& markers = *pSelection->GetSeq()->GetMarkerList();
        for (int i = 0; i < markers.GetCount(); ++i) {
            if (!pSelection->IsMarkerInRange(i) || !IsLockedMarker(markers.GetMarker(i)))
                continue;
            // Asked once, at the first locked marker in range; the answer then holds for the other
            // locked ones. Cancel leaves before Execute has touched the song.
            const int nAnswer = MessageBoxYesNoCancel(LoadResString(nullptr, IDS_SLIDE_LOCKED_MARKERS),
                                                      MB_ICONWARNING);
            if (nAnswer == IDCANCEL)
                return FALSE;
            m_bSlideLocked = nAnswer == IDYES;
            break;
        }
    }
    return Execute(pSelection);
}

bool CCmdInsertTime::Moves(CStream* pStream) const
{
    // The end of the last event decides, not the clip's end. Prepare and DoIt both ask this, so
    // that a stream about to change has its duplicate.
    return LatestEventEnd(pStream).IsAfter(m_options.at.Get());
}

BOOL CCmdInsertTime::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    m_bAllTracks = NoTrackSelected(pSelection);
    if (m_options.slideEvents.Get()) {
        const bool bDuplicated = ForEachConcernedStream(pSelection, m_bAllTracks, [&](CStream* pStream) {
            CStream* pDuplicate = nullptr;
            return !Moves(pStream) || pUndoData->DuplicateLinkedStreams(pStream, &pDuplicate);
        });
        if (!bDuplicated)
            return FALSE;
    }
    if ((m_options.slideTempos.Get() || m_options.slideMeters.Get()) && !pUndoData->DuplicateTimeServer())
        return FALSE;
    return !m_options.slideMarkers.Get() || pUndoData->DuplicateMarkers();
}

BOOL CCmdInsertTime::DoIt(CSelection* pWorking)
{
    CSeq* pSeq = pWorking->GetSeq();
    const CXTime& at = m_options.at.Get();
    if (!InsertTimeLength(pSeq, at, m_options.amount.Get(), m_options.units.Get(), m_length))
        return FALSE;
    if (m_length.IsZero())
        return TRUE;
    if (m_options.slideEvents.Get()) {
        const bool bMoved = ForEachConcernedStream(pWorking, m_bAllTracks,
                                                   [&](CStream* pStream) { return !Moves(pStream) || SlideStream(pStream); });
        if (!bMoved)
            return FALSE;
    }
    // Tempo entries move by the ticks the length makes from the start of the song.
    const int nLengthTicks = m_length.GetRoundedTicks();
    if (m_options.slideTempos.Get())
        pSeq->GetTempoMap()->ShiftFrom(pSeq, at.GetRoundedTicks(), 1, nLengthTicks);
    if (m_options.slideMeters.Get() && !SlideMeters(pSeq))
        return FALSE;
    if (m_options.slideMarkers.Get())
        SlideMarkers(pSeq);
    return TRUE;
}

bool CCmdInsertTime::SlideStream(CStream* pStream)
{
    const CXTime& at = m_options.at.Get();
    // Every stream of a clip is visited, so each moves alone.
    if (!pStream->GetClipStart().IsBefore(at))
        return SUCCEEDED(pStream->SetOwnStart(CXTime::Add(pStream->GetStart(), m_length)));
    if (pStream->IsLoopStretched()) {
        // The copy is taken while the clip is still whole and becomes the part before the point;
        // the original is trimmed to the rest and then moved. The events themselves are not
        // divided.
        CStream* pHead = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
        if (!pHead)
            return false;
        AddCreatedStream(pHead);
        pHead->SetClipEnd(at);
        pStream->TrimClipStart(at);
        return SUCCEEDED(pStream->SetOwnStart(CXTime::Add(pStream->GetStart(), m_length)));
    }
    return CutAcross(pStream);
}

bool CCmdInsertTime::CutAcross(CStream* pStream)
{
    const CXTime& at = m_options.at.Get();
    const CXTime movedAt = CXTime::Add(at, m_length);
    // Taken as the difference of two positions, because a length in seconds makes a different
    // number of ticks depending on the tempo: two seconds are two quarters at 60 beats per minute
    // and four at 120.
    const LONGLONG nShift = movedAt.GetTicks() - at.GetTicks();
    // An audio event or envelope segment across the time is divided there; audio of a clip
    // that neither loops nor stretches goes on in a clip of its own after the gap.
    bool bSplit = false;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CXTime start;
        pStream->GetEventAbsTime(i, start);
        if (!start.IsBefore(at))
            break;
        CStream* pNew = nullptr;
        // A looping clip passes no pNew, so its divided event stays in this stream. A stream
        // handed back is registered even when the answer is false, but it is moved just after a
        // split.
        if (!SplitAudioEventAt(pStream, i, at, pStream->IsLoopEnabled() ? nullptr : &pNew)) {
            if (pNew)
                AddCreatedStream(pNew);
            continue;
        }
        bSplit = true;
        if (pNew) {
            AddCreatedStream(pNew);
            if (FAILED(pNew->SetOwnStart(CXTime::Add(pNew->GetStart(), m_length))))
                return false;
        }
    }
    // The index found below serves as the border between earlier and later events, which needs
    // them in time order.
    if (bSplit)
        pStream->SortEvents();

    const int nCount = pStream->GetEventCount();
    const int nFirstAfter = pStream->FindEventAtTime(at, FALSE);
    // An event that starts before the point and was not divided stays whole, even if it sounds
    // past it; without a later start nothing is left to move here.
    if (nFirstAfter >= nCount)
        return true;
    if (nFirstAfter == 0) {
        // Every event lies after the time: the clip keeps its start and grows by the gap.
        const CXTime end = pStream->GetClipEnd();
        if (!pStream->MakeEventsUnique() || !pStream->InsertTime(at.GetTicks(), nShift))
            return false;
        pStream->SetClipEnd(CXTime::Add(end, m_length));
        return true;
    }
    // Copied before either side loses events, so nFirstAfter and nCount fit both: of 10 events
    // with nFirstAfter 4, the copy keeps 0 to 3 and the original 4 to 9, which then move by the
    // gap.
    CStream* pHead = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
    if (!pHead)
        return false;
    AddCreatedStream(pHead);
    if (!pStream->MakeEventsUnique())
        return false;
    pHead->RemoveEvents(nFirstAfter, nCount - nFirstAfter);
    pHead->SetClipEnd(LatestEventEnd(pHead));
    if (!pStream->RemoveEvents(0, nFirstAfter) || !pStream->InsertTime(at.GetTicks(), nShift))
        return false;
    pStream->SetClipEnd(LatestEventEnd(pStream));
    // Trimmed last, once the events lie at their new times, so that the second clip begins at the
    // far side of the gap.
    pStream->TrimClipStart(movedAt);
    return true;
}

bool CCmdInsertTime::SlideMeters(CSeq* pSeq)
{
    CMeterMap& meters = *pSeq->GetMeterMap();
    int nAtMeasure = 1;
    GetMeasureAtTime(pSeq, m_options.at.Get(), &nAtMeasure);
    int nLengthMeasure = 1;
    // Meter changes sit on measures, so the length becomes a whole number of them. A true answer
    // with measure 3 means 2 measures; after a false one the number stays, counting a started
    // measure as whole. The result is at least 1.
    if (GetMeasureAtTicks(pSeq, m_length.GetRoundedTicks(), &nLengthMeasure))
        --nLengthMeasure;
    const int nWhole = std::max(nLengthMeasure, 1);
    // Entry 0 stays at measure 1; the later ones keep their order.
    for (int i = meters.GetCount() - 1; i >= 1; --i) {
        CMeterEntry entry = meters.GetEntry(i);
        if (entry.nMeasure < nAtMeasure)
            break;
        // Going from the last entry down keeps entries from meeting: with 2 new measures, 7
        // becomes 9 before 5 becomes 7.
        entry.nMeasure += nWhole;
        if (!meters.SetEntry(i, entry, FALSE))
            return false;
    }
    meters.Recalc(0);
    return true;
}

void CCmdInsertTime::SlideMarkers(CSeq* pSeq)
{
    CMarkerList& markers = *pSeq->GetMarkerList();
    const LONGLONG nAt = m_options.at.Get().GetTicks();
    for (int i = 0; i < markers.GetCount(); ++i) {
        CMarkerList::Marker marker = markers.GetMarker(i);
        const LONGLONG nTime = markers.GetMarkerUTicks(marker);
        // A marker exactly at the point moves; a locked one stays unless m_bSlideLocked is set.
        if (nTime < nAt || (IsLockedMarker(marker) && !m_bSlideLocked))
            continue;
        CXTime position(pSeq->GetTimeBase(), 0);
        position.SetUTicks(nTime);
        // CXTime::Add is used rather than a plain tick sum because m_length may be in seconds.
        markers.SetMarkerTime(marker, CXTime::Add(position, m_length).GetTicks());
        markers.SetMarker(i, marker, FALSE);
    }
}
