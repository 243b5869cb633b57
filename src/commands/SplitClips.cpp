/*
 * Divides clips at times taken from the options, the markers or the rests in the music. DoIt sets
 * m_time for each cut and runs a pass over the selected streams, and Visit sends each one to
 * SplitClipAt or, for silences, to SplitWhenSilent, which finds its own cuts. SplitBeforeEvent and
 * SplitWhenSilent keep the left part in the original stream and put the right part into a
 * duplicate registered with the command. Several cuts run from the last to the first, which keeps
 * the earlier part available for the next cut.
 */
#include "commands/SplitClips.h"

#include <vector>

#include "commands/CommandOptions.h"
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

namespace {

// Selection stream kinds.
constexpr int kAllStreams = 0;
constexpr int kAllButEnvelopes = 3;

CXTime EventStart(CStream* pStream, int nIndex)
{
    CXTime time;
    pStream->GetEventAbsTime(nIndex, time);
    return time;
}

CXTime EventEnd(CStream* pStream, int nIndex)
{
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    return CXTime::Add(event.GetTime(pStream->GetTimeBase()), event.GetDurationTime(pStream->GetTimeBase(), TRUE));
}

// Cuts pStream destructively before event nRight: the clip keeps the events before it and ends
// at leftEnd; a copy keeps event nRight onward and starts with it.
bool SplitBeforeEvent(CCommand* pCommand, CStream* pStream, int nRight, const CXTime& leftEnd)
{
    // Read before SetClipEnd changes the clip, because the right part has to reach the original
    // end. nRight must leave at least one event on the right, since that part takes its start from
    // its first event.
    const CXTime windowEnd = pStream->GetClipEnd();
    CStream* pRight = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
    if (!pRight)
        return false;
    pCommand->AddCreatedStream(pRight);
    // Done before events are removed, so that other streams sharing the buffer keep theirs.
    if (!pStream->MakeEventsUnique())
        return false;
    pStream->RemoveEvents(nRight, pStream->GetEventCount() - nRight);
    pStream->SetClipEnd(leftEnd);

    pRight->RemoveEvents(0, nRight);
    const CXTime first = EventStart(pRight, 0);
    // The copy's buffer is its own: no other stream sees the shift.
    pRight->OffsetEventTimes(pRight->GetStart().GetTicks() - first.GetTicks());
    // Shift and new start cancel out, so the events keep their song time: with an old start of 0
    // and a first event at 1920, the events shift by -1920 and the start becomes 1920.
    pRight->SetOwnStart(first);
    pRight->SetOffset(CXTime(pRight->GetTimeBase(), 0));
    pRight->SetLength(CXTime::Subtract(windowEnd, first));
    return true;
}

// The measure holding the time, rounded to whole ticks.
int MeasureAt(CSeq* pSeq, const CXTime& time)
{
    int nMeasure = 1;
    GetMeasureAtTime(pSeq, time, &nMeasure);
    return nMeasure;
}

}  // namespace

void CSplitClipsOptions::Reset()
{
    CopyFrom(CSplitClipsOptions());
}

void CSplitClipsOptions::CopyFrom(const CSplitClipsOptions& other)
{
    type.Assign(other.type);
    splitTime.Assign(other.splitTime);
    firstMeasure.Assign(other.firstMeasure);
    everyMeasures.Assign(other.everyMeasures);
    silentMeasures.Assign(other.silentMeasures);
    nonDestructive.Assign(other.nonDestructive);
    nTimeFormat = other.nTimeFormat;
}

CSplitClipsOptions& GetSplitClipsOptions()
{
    static CSplitClipsOptions s_options;
    return s_options;
}

bool SplitClipAt(CCommand* pCommand, CStream* pStream, const CXTime& time, bool bByWindow)
{
    int nRight = 0;
    if (!bByWindow) {
        // Only the first audio event or envelope segment across the cut is divided there.
        bool bCut = false;
        for (int i = 0; i < pStream->GetEventCount() && !bCut; ++i) {
            if (EventStart(pStream, i).IsAfter(time))
                break;
            bCut = SplitAudioEventAt(pStream, i, time, nullptr);
        }
        // Dividing an event adds another, which has to be in order before the search for the first
        // event on the right.
        if (bCut)
            pStream->SortEvents();
        nRight = pStream->FindEventAtTime(time, FALSE);
        if (nRight < 1 || nRight >= pStream->GetEventCount())
            return true;
    }
    CXTime start;
    CXTime end;
    pStream->GetTimeRange(start, end, 1);
    // A window of 0 to 3840 can be cut at 1 but not at 0 or 3840, so neither part gets an empty
    // window.
    if (!time.IsAfter(start) || !time.IsBefore(end))
        return true;
    if (bByWindow)
        return CutClipWindow(pCommand, pStream, time, time);
    return SplitBeforeEvent(pCommand, pStream, nRight, time);
}

CString CCmdSplitClips::GetName()
{
    return LoadResString(nullptr, IDS_SPLIT_CLIPS_NAME);
}

BOOL CCmdSplitClips::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    if (m_bAtNow)
        return RunAtNow(pSelection);
    CSplitClipsOptions& kept = GetSplitClipsOptions();
    kept.splitTime.Set(pSelection->GetSeq()->GetNowTime());
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    m_options.CopyFrom(kept);
    // DoIt takes its first cut from splitTime, so the first measure is turned into a time here, in
    // the command's copy and not in the kept block.
    if (m_options.type.Get() == ESplitType::kRepeatedly) {
        CSeq* pSeq = pSelection->GetSeq();
        const int nTicks = pSeq->GetMeterMap()->MbtToTicks(m_options.firstMeasure.Get(), 1, 0);
        m_options.splitTime.Set(CXTime(pSeq->GetTimeBase(), nTicks));
    }
    return Execute(pSelection);
}

BOOL CCmdSplitClips::RunAtNow(CSelection* pSelection)
{
    // The defaults give a window cut at a single time, whatever the dialog last held.
    m_options.Reset();
    m_options.splitTime.Set(pSelection->GetSeq()->GetNowTime());
    return Execute(pSelection);
}

BOOL CCmdSplitClips::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    return pUndoData->DuplicateMarkers();
}

BOOL CCmdSplitClips::DoIt(CSelection* pWorking)
{
    CSeq* pSeq = pWorking->GetSeq();
    m_time = m_options.splitTime.Get();
    switch (m_options.type.Get()) {
    case ESplitType::kAtTime:
        return pWorking->ForEachStream(this, TRUE, kAllButEnvelopes);
    case ESplitType::kRepeatedly: {
        CXTime thru;
        pWorking->GetThru(thru);
        const int nLast = MeasureAt(pSeq, thru);
        const int nFirst = MeasureAt(pSeq, m_time);
        const int nEvery = m_options.everyMeasures.Get();
        // Steps on until the last measure is reached or passed: first 1, every 8 and last 20 give
        // cuts at 25, 17, 9 and 1. A cut beyond a clip leaves it whole. The counter is 64-bit
        // because a step can be as large as INT32_MAX.
        LONGLONG nMeasure = nFirst;
        while (nMeasure < nLast)
            nMeasure += nEvery;
        // From the last cut to the first, so that each cut leaves the earlier ones' clips alone.
        for (; nMeasure >= nFirst; nMeasure -= nEvery) {
            m_time = CXTime(pSeq->GetTimeBase(), pSeq->GetMeterMap()->MbtToTicks(static_cast<int>(nMeasure), 1, 0));
            if (!pWorking->ForEachStream(this, TRUE, kAllButEnvelopes))
                return FALSE;
        }
        return TRUE;
    }
    case ESplitType::kAtMarkers: {
        CMarkerList& markers = *pSeq->GetMarkerList();
        for (int i = markers.GetCount() - 1; i >= 0; --i) {
            m_time = CXTime(pSeq->GetTimeBase(), 0);
            m_time.SetUTicks(markers.GetMarkerUTicks(markers.GetMarker(i)));
            if (!pWorking->ForEachStream(this, TRUE, kAllStreams))
                return FALSE;
        }
        return TRUE;
    }
    case ESplitType::kWhenSilent:
        return pWorking->ForEachStream(this, TRUE, kAllStreams);
    }
    return FALSE;
}

int CCmdSplitClips::Visit(CSelection*, CStream* pStream)
{
    // Silence splits work out their cuts for each clip and do not use m_time; the other types need
    // it set before the pass.
    if (m_options.type.Get() == ESplitType::kWhenSilent)
        return SplitWhenSilent(pStream);
    const bool bByWindow = m_options.nonDestructive.Get() || pStream->GetAudioEventCount() > 0;
    return SplitClipAt(this, pStream, m_time, bByWindow) ? kVisitNext : kVisitStop;
}

int CCmdSplitClips::SplitWhenSilent(CStream* pStream)
{
    const int nCount = pStream->GetEventCount();
    if (nCount < 2)
        return kVisitNext;
    CSeq* pSeq = pStream->GetSeq();
    // latestEnd[i]: the latest end among events 0..i. Cuts only drop events after the one
    // examined, so the table stays true for the left part.
    std::vector<CXTime> latestEnd;
    latestEnd.reserve(nCount);
    // The running maximum accounts for long notes: with events at 0 to 3840 and 960 to 1200, both
    // entries are 3840, so the end of the short one is not taken for the start of a rest.
    for (int i = 0; i < nCount; ++i) {
        const CXTime end = EventEnd(pStream, i);
        latestEnd.push_back(i > 0 && latestEnd.back().IsAfter(end) ? latestEnd.back() : end);
    }
    const bool bByWindow = m_options.nonDestructive.Get();
    const int nSilent = m_options.silentMeasures.Get();
    // Backwards, because a cut before event n leaves the events and table entries below n valid
    // for the next round.
    for (int n = nCount - 1; n >= 1; --n) {
        const CXTime& restStart = latestEnd[n - 1];
        const CXTime next = EventStart(pStream, n);
        // Measure numbers are compared, not lengths. With one silent measure, a rest starting in
        // measure 3 is cut when the next event is in measure 5, leaving measure 4 empty, but not
        // when it is in measure 4. The sum is 64-bit because the option goes up to INT32_MAX.
        if (static_cast<LONGLONG>(MeasureAt(pSeq, restStart)) + nSilent >= MeasureAt(pSeq, next))
            continue;
        // A rest outside the window has nothing to divide.
        if (!restStart.IsAfter(pStream->GetClipStart()) || !next.IsBefore(pStream->GetClipEnd()))
            continue;
        // The copy is made while the clip still has its full window. The left part then ends where
        // the rest starts and the right part begins at the next event, so the rest lies in neither
        // window.
        if (bByWindow) {
            CStream* pRight = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
            if (!pRight)
                return kVisitStop;
            AddCreatedStream(pRight);
            pStream->SetClipEnd(restStart);
            pRight->TrimClipStart(next);
        } else if (!SplitBeforeEvent(this, pStream, n, restStart)) {
            return kVisitStop;
        }
    }
    return kVisitNext;
}
