// The stream's events seen in song time: access, editing primitives, searches by time, cached
// extents and the notifications to observers.
#include <algorithm>
#include <span>
#include <vector>

#include "model/EnvelopeRange.h"
#include "model/EventBuffer.h"
#include "model/LoadingSeq.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/ShapeEvent.h"
#include "model/ShapeFit.h"
#include "model/Stream.h"
#include "model/StreamSinks.h"
#include "model/TimeForm.h"
#include "model/Track.h"

namespace {

// One hook serves all streams. InsertEventAt tests it for null, so setting null turns the merging
// of new nodes off.
CStream::EnvelopeInsertHook g_pfnEnvelopeInsert = &MergeEnvelopeNode;

}  // namespace

void CStream::SetEnvelopeInsertHook(EnvelopeInsertHook pfn)
{
    g_pfnEnvelopeInsert = pfn;
}

// Observers -------------------------------------------------------------------------------

BOOL CStream::AdviseStreamSink(IStreamAdviseSink* pSink)
{
    // Refused while the stream sinks are being notified, as with the events sinks below.
    if (m_bNotifyingStreamSinks || !pSink)
        return FALSE;
    return m_streamSinks.Add(pSink, TRUE);
}

BOOL CStream::UnadviseStreamSink(IStreamAdviseSink* pSink)
{
    if (m_bNotifyingStreamSinks)
        return FALSE;
    return m_streamSinks.Remove(pSink);
}

BOOL CStream::AdviseEventsSink(IStreamEventsAdviseSink* pSink)
{
    // The list must not change during a notification, because NotifyEventsSinks walks it by index.
    if (m_bNotifyingEventsSinks || !pSink)
        return FALSE;
    return m_eventsSinks.Add(pSink, TRUE);
}

BOOL CStream::UnadviseEventsSink(IStreamEventsAdviseSink* pSink)
{
    // Removing a sink in the middle of the walk would move the following ones down and one would
    // be skipped.
    if (m_bNotifyingEventsSinks)
        return FALSE;
    return m_eventsSinks.Remove(pSink);
}

template <class Call>
void CStream::NotifyEventsSinks(Call call)
{
    // Saved and restored: a sink's reaction may change this stream again.
    const BOOL bWasNotifying = m_bNotifyingEventsSinks;
    m_bNotifyingEventsSinks = TRUE;
    for (int i = 0; i < m_eventsSinks.GetCount(); ++i)
        call(m_eventsSinks.GetAt(i));
    // A nested notification puts back TRUE, so the lists stay closed until the outermost one has
    // finished.
    m_bNotifyingEventsSinks = bWasNotifying;
}

// The sinks come last, so that they find stale caches already marked and the window already fitted
// to a new first event.
void CStream::NotifyInserted(int nIndex, int nCount)
{
    MarkCachesStale();
    if (nIndex == 0)
        RunFirstEventHook();
    NotifyEventsSinks([&](IStreamEventsAdviseSink* p) { p->OnEventsInserted(this, nIndex, nCount); });
}

void CStream::NotifyRemoved(int nIndex, int nCount)
{
    MarkCachesStale();
    NotifyEventsSinks([&](IStreamEventsAdviseSink* p) { p->OnEventsRemoved(this, nIndex, nCount); });
}

void CStream::NotifyMoved(int nFrom, int nTo)
{
    NotifyEventsSinks([&](IStreamEventsAdviseSink* p) { p->OnEventMoved(this, nFrom, nTo); });
}

void CStream::MarkChanged()
{
    MarkCachesStale();
}

// A replaced first event is treated like a newly inserted one, since its kind may differ. The
// events sinks are not called from here.
void CStream::OnEventReplaced(int nIndex)
{
    if (nIndex == 0)
        RunFirstEventHook();
    MarkCachesStale();
}

void CStream::MarkCachesStale()
{
    m_bEventsEndStale = TRUE;
    m_bLastIndexStale = TRUE;
    // Release order means that a thread which loads the counter with acquire and sees the new
    // count also sees the writes made before it.
    m_nEnvelopeEdits.fetch_add(1, std::memory_order_release);
}

// The unchanged offset is stored again for the form choice inside SetOffset: a first audio event
// can turn the window from ticks to seconds.
void CStream::RunFirstEventHook()
{
    if (m_pImp && GetEventCount() > 0 && m_pImp->GetAt(0)->GetKind() == CEvent::Shape)
        RebindEnvelope();
    // The clip window follows a new first event, except while a song is read: the reader
    // restores the window it stored. A stream whose buffer is still being copied for it (no
    // buffer yet) keeps the window it was given.
    if (m_pImp && !GetLoadingSeq() && GetEventCount() > 0)
        SetOffset(GetOffset());
}

// Access ----------------------------------------------------------------------------------

void CStream::GetEventAbs(CEvent& event, int nIndex)
{
    // Stored times count from the stream's start. The caller gets a copy moved to song time, and
    // the stored event keeps its relative time.
    const CEvent* pEvent = m_pImp->GetAt(nIndex);
    event.Assign(*pEvent);
    CXTime time = GetStart();
    time.AddInPlace(pEvent->GetTime(GetTimeBase()));
    // Adding to the start may leave a musical time, so an event kept in seconds is turned back to
    // its own form.
    if (!pEvent->HasMusicalTime())
        time.ConvertToAbsolute();
    event.SetTime(time);
}

CEvent& CStream::GetEventCopyAt(CEvent& event, int nIndex)
{
    GetEventAbs(event, nIndex);
    return event;
}

// Returns the stored event itself, whose own time is still relative; the song time goes out
// through the pointer, which may be null. The start is passed on because an event in seconds has a
// tick distance that depends on where it begins.
CEvent* CStream::GetEventAbsUTicks(int nIndex, LONGLONG* pUTicks)
{
    CEvent* pEvent = m_pImp->GetAt(nIndex);
    if (pUTicks) {
        const LONGLONG nStart = GetStart().GetTicks();
        *pUTicks = nStart + pEvent->GetTimeUTicksFrom(nStart);
    }
    return pEvent;
}

CEvent* CStream::GetEventAbsTime(int nIndex, CXTime& time)
{
    CEvent* pEvent = m_pImp->GetAt(nIndex);
    CXTime abs = GetStart();
    abs.AddInPlace(pEvent->GetTime(GetTimeBase()));
    time.Assign(abs);
    return pEvent;
}

// Both results are sample positions. The duration is converted at the event's own position, where
// the tempo may differ from that at the start.
CEvent* CStream::GetEventTickSpan(int nIndex, LONG* pStart, LONG* pEnd)
{
    CXTime position(GetTimeBase(), 0);
    CEvent* pEvent = GetEventAbsTime(nIndex, position);
    const LONG nStart = position.GetSamples(nullptr, 0);
    if (pStart)
        *pStart = nStart;
    if (pEnd)
        *pEnd = nStart + pEvent->GetDurationTime(GetTimeBase(), TRUE).GetSamples(&position, 0);
    return pEvent;
}

// Editing ---------------------------------------------------------------------------------

BOOL CStream::ReplaceEvent(int nIndex, const CEvent& event)
{
    // The buffer may be shared with other streams, which must not see this edit, so the sharing is
    // undone before anything is written.
    if (!DetachForeignSharers())
        return FALSE;
    CEvent copy(event);
    copy.SetShapeTimeBase(GetTimeBase());
    // 2 means not known: HasMixedKinds looks at the events again when next asked.
    m_nKindMix = 2;
    m_pImp->SetAt(nIndex, copy);
    return TRUE;
}

// The raw way in: the event's time is stored as it stands, so it must already count from the
// stream's start. InsertEventAt is the way in for song times.
BOOL CStream::InsertEvent(int nIndex, const CEvent& event)
{
    if (!DetachForeignSharers())
        return FALSE;
    CEvent copy(event);
    copy.SetShapeTimeBase(GetTimeBase());
    m_nKindMix = 2;
    return m_pImp->InsertAt(nIndex, copy, 1);
}

BOOL CStream::SetEventAt(int nIndex, const CEvent& event)
{
    if (IsRawEventInsert())
        return ReplaceEvent(nIndex, event);
    if (IsShapeStream()) {
        // A node is re-merged into the envelope as a new one.
        return RemoveEvents(nIndex, 1) && InsertEventAt(nIndex, event);
    }
    if (!DetachForeignSharers())
        return FALSE;
    CEvent copy(event);
    copy.SetShapeTimeBase(GetTimeBase());
    m_nKindMix = 2;
    m_pImp->BeforeReplace(nIndex);
    // The event's time is turned from song time to stream time here. This can move every stored
    // event and the start, so the target is written afterwards.
    AdoptEventTime(copy);
    m_pImp->GetAt(nIndex)->Assign(copy);
    m_pImp->AfterReplace(nIndex);
    return TRUE;
}

BOOL CStream::InsertEventAt(int nIndex, const CEvent& event)
{
    if (IsRawEventInsert() || IsLoopEnabled())
        return InsertEvent(nIndex, event);
    CEvent copy(event);
    copy.SetShapeTimeBase(GetTimeBase());
    if (!DetachForeignSharers())
        return FALSE;
    // Merging is left out while a song loads, so stored nodes come back as they were saved.
    if (IsShapeStream() && !GetLoadingSeq() && g_pfnEnvelopeInsert) {
        if (!g_pfnEnvelopeInsert(this, copy, nIndex))
            return TRUE;   // merged into its neighbours: nothing left to insert
    }
    m_nKindMix = 2;
    // The first event places an empty stream. With a zero offset the start moves to the event,
    // which is then stored at relative time 0; with another offset the start stays and the event
    // keeps its distance from it. An envelope takes its start from a linked MIDI or audio stream
    // when there is one.
    if (GetEventCount() == 0) {
        CXTime time = copy.GetTime(GetTimeBase());
        time.ConvertToMusical();
        if (copy.GetKind() == CEvent::Shape)
            SetStartFollowingLinked(time);
        else if (GetOffset().IsZero())
            SetStart(time);
    }
    AdoptEventTime(copy);
    return m_pImp->InsertAt(nIndex, copy, 1);
}

// A short way in for events that belong at the end: with the first at tick 960 and the next at
// 1440, the stored times are 0 and 480. Unlike AdoptEventTime, it does not widen the clip window.
BOOL CStream::AppendEvent(const CEvent& event)
{
    CEvent copy(event);
    copy.SetShapeTimeBase(GetTimeBase());
    if (GetEventCount() == 0)
        SetStart(copy.GetTime(GetTimeBase()));
    m_nKindMix = 2;
    copy.SetTimeUTicks(copy.GetTimeUTicks() - GetStart().GetTicks());
    return m_pImp->Append(copy);
}

BOOL CStream::RemoveEvents(int nIndex, int nCount)
{
    if (!DetachForeignSharers())
        return FALSE;
    m_pImp->RemoveRange(nIndex, nCount, FALSE);
    return TRUE;
}

HRESULT CStream::RemoveAllEvents()
{
    if (DetachForeignSharers())
        m_pImp->RemoveAll();
    return 0;
}

int CStream::SortEvents()
{
    if (DetachForeignSharers())
        m_pImp->Sort();
    return 1;
}

BOOL CStream::PasteEvents(CStream* pSource, int nCount, BOOL bAll, const CXTime* pShift)
{
    const CXTime shift = pShift ? *pShift : CXTime(pSource->GetTimeBase(), 0);
    if (!DetachForeignSharers())
        return FALSE;
    m_nKindMix = 2;
    // With one buffer behind both streams, the inserts would change the source too, so this stream
    // first gets a buffer of its own.
    if (m_pImp == pSource->m_pImp && !MakeEventsUnique())
        return FALSE;
    // Everything is read before the first insert, since an insert can shift indexes and move the
    // start, even when source and target are the same stream.
    std::vector<CEvent> pasted;
    pasted.reserve(static_cast<size_t>(std::max(nCount, 0)));
    for (int i = 0; i < nCount; ++i) {
        CEvent event;
        pSource->GetEventCopyAt(event, i);
        const bool bAudio = event.GetKind() == CEvent::Audio;
        // Audio events are taken even when they begin outside the source's window. The test uses
        // the time before the shift, as the window belongs to the source.
        if (!bAll && !bAudio && !pSource->IsTimeInClip(event.GetTime(GetTimeBase())))
            continue;
        if (!shift.IsZero()) {
            CXTime time = event.GetTime(GetTimeBase());
            time.AddInPlace(shift);
            event.SetTime(time);
        }
        pasted.push_back(std::move(event));
    }
    const int nPasted = static_cast<int>(pasted.size());
    if (CanPasteInBulk(pasted.data(), nPasted))
        return PasteInBulk(pasted.data(), nPasted);
    for (const CEvent& event : pasted) {
        // The place is looked up anew for each event because earlier inserts move the indexes.
        // Searching past equal times keeps the pasted events in their order.
        if (!InsertEventAt(FindEventAfterTick(event.GetTickTime()), event))
            return FALSE;
    }
    return TRUE;
}

bool CStream::CanPasteInBulk(const CEvent* pEvents, int nCount)
{
    // Raw and loop inserts keep stored times, envelope nodes merge with their neighbours, and
    // an empty stream takes its start from the first event: those go one at a time.
    if (nCount < 2 || GetEventCount() == 0 || IsRawEventInsert() || IsLoopEnabled() || IsShapeStream())
        return false;
    // The sort orders by stored time, which is the order of the one-at-a-time inserts only
    // where every time counts in ticks and each pasted event lies on a whole tick.
    const auto bWholeTicks = [](const CEvent& event) {
        return event.HasMusicalTime() && event.GetTimeUTicks() % CXTime::kUTicksPerTick == 0;
    };
    if (!std::all_of(pEvents, pEvents + nCount, bWholeTicks))
        return false;
    for (int i = 0; i < GetEventCount(); ++i) {
        if (!m_pImp->GetAt(i)->HasMusicalTime())
            return false;
    }
    return true;
}

BOOL CStream::PasteInBulk(CEvent* pEvents, int nCount)
{
    // A hold that was already there belongs to the caller and must outlast this call. Otherwise
    // ReserveEvents sets one and EndBulkAppend takes it off.
    const BOOL bHeld = m_pImp->IsHeld();
    if (!bHeld && !ReserveEvents(nCount))
        return FALSE;
    BOOL bOk = TRUE;
    for (CEvent& event : std::span(pEvents, static_cast<size_t>(nCount))) {
        event.SetShapeTimeBase(GetTimeBase());
        AdoptEventTime(event);
        // The event goes to the end whatever its time; the sort below puts it in place. After a
        // failure the loop stops, but the events already added are still sorted.
        if (!m_pImp->InsertAt(GetEventCount(), event, 1)) {
            bOk = FALSE;
            break;
        }
    }
    // One stable sort puts each pasted event after those already at its time, as an insert
    // after them would.
    if (bHeld)
        m_pImp->Sort();
    else
        EndBulkAppend();
    return bOk;
}

BOOL CStream::InsertTime(LONGLONG nPoint, LONGLONG nAmount)
{
    const CXTime start = GetStart();
    const LONGLONG nStart = start.GetTicks();
    if (nPoint <= nStart) {
        SetStart(UTicksTime(GetTimeBase(), nPoint + nAmount));
    } else {
        if (!DetachForeignSharers())
            return FALSE;
        // The buffer counts from the start, so the point is made relative: point 5000 with start
        // 2000 becomes 3000.
        m_pImp->OffsetFrom(start, nPoint - nStart, nAmount);
    }
    MarkCachesStale();
    return TRUE;
}

void CStream::OffsetEventTimes(LONGLONG nAmount)
{
    m_pImp->OffsetFrom(GetStart(), 0, nAmount);
    MarkCachesStale();
}

void CStream::TrimLeadingTime(LONGLONG nAmount)
{
    // For an amount of -480 the move begins at relative time 480: an event at 700 goes to 220,
    // while events nearer the start stay, as they would fall below zero.
    if (nAmount < 0)
        m_pImp->OffsetFrom(GetStart(), -nAmount, nAmount);
}

void CStream::SetHold(BOOL bHold)
{
    m_pImp->SetHold(bHold);
}

HRESULT CStream::FitShapeSegments(int nFirst, int nCount)
{
    // Written as a subtraction so that a large first index and count cannot overflow when added.
    if (nCount < 0 || nFirst < 0 || nFirst > GetEventCount() - nCount)
        return E_INVALIDARG;
    if (nCount == 0)
        return S_OK;
    // The fit runs on copies, so a wrong event kind or a failed fit returns before any node in the
    // buffer is changed.
    std::vector<CShapeEvent> nodes;
    nodes.reserve(nCount);
    for (int i = nFirst; i < nFirst + nCount; ++i) {
        const CEvent* pEvent = m_pImp->GetAt(i);
        const CShapeEvent* pNode = pEvent->GetKind() == CEvent::Shape ? pEvent->GetShapeEvent() : nullptr;
        if (!pNode)
            return E_INVALIDARG;
        nodes.push_back(*pNode);
    }
    if (!DetachForeignSharers())
        return E_FAIL;
    const HRESULT hr = FitShapeRun(nodes, 0, nCount);
    if (FAILED(hr))
        return hr;

    // The fitted nodes carry their own times and must not be merged into their neighbours
    // again, so they go in as they are.
    CRawEventInsertScope raw;
    const int nFitted = static_cast<int>(nodes.size());
    // Slots are reused as far as they go. Five nodes fitted to three replace three and remove two;
    // five fitted to seven replace five and insert two behind them.
    const int nKept = std::min(nFitted, nCount);
    for (int k = 0; k < nFitted; ++k) {
        CEvent event;
        event.InitShape(&nodes[k]);
        const BOOL bDone = k < nKept ? ReplaceEvent(nFirst + k, event) : InsertEvent(nFirst + k, event);
        if (!bDone)
            return E_OUTOFMEMORY;
    }
    if (nCount > nFitted && !RemoveEvents(nFirst + nFitted, nCount - nFitted))
        return E_OUTOFMEMORY;
    return S_OK;
}

// Turns an event's song time into time from the start, and adjusts the window of each stream that
// shares the buffer so that the event fits. The event is not inserted here; the caller does that
// next.
void CStream::AdoptEventTime(CEvent& event)
{
    ITimeConvert* pConverter = GetTimeBase();
    const CXTime start = GetStart();
    const LONGLONG nStart = start.GetTicks();
    const CXTime time = event.GetTime(pConverter);
    const LONGLONG nEventStart = time.GetTicks(&start);

    CXTime relative(pConverter, 0);
    bool bBefore = false;
    LONGLONG nMoveBy = 0;
    if (IsOffsetTickForm()) {
        relative = UTicksTime(pConverter, nEventStart - nStart);
        bBefore = nEventStart < nStart;
    } else {
        // In the seconds form the distance is taken in samples, so it does not pass through ticks.
        const LONGLONG nSamples = static_cast<LONGLONG>(time.GetSamples(&start, 0)) -
                                  start.GetSamples(nullptr, 0);
        bBefore = nSamples < 0;
        if (!bBefore) {
            relative.SetSamples(nSamples, 0);
        }
    }
    if (bBefore) {
        // The event lies before the start: every event moves later by the gap and the event
        // becomes the new first one at relative time 0.
        nMoveBy = nStart - nEventStart;
        m_pImp->OffsetFrom(start, 0, nMoveBy);
        relative = CXTime(pConverter, 0);
    }
    // The stored time follows the event's own form, which may differ from the window's.
    if (event.HasMusicalTime())
        relative.ConvertToMusical(&start);
    else
        relative.ConvertToAbsolute(&start);
    event.SetTime(relative);

    for (int i = 0; i < m_pImp->GetSharerCount(); ++i) {
        CStream* pSharer = m_pImp->GetSharer(i);
        if (!bBefore) {
            const CXTime sharerStart = pSharer->GetStart();
            CXTime position = sharerStart;
            position.AddInPlace(relative);
            const CXTime duration = event.GetDurationTime(pConverter, FALSE);
            LONGLONG nEnd = position.GetTicks() + duration.GetTicks(&position);
            if (nEnd == position.GetTicks())
                ++nEnd;   // an event without length still needs one utick of window
            const CXTime clipStart = pSharer->GetClipStart();
            // The window grows to the right when needed and never shrinks here: from clip start 0
            // and end 4000, an event ending at 4100 gives length 4100.
            if (nEnd > pSharer->GetClipEnd().GetTicks()) {
                pSharer->CBaseSeqCont::SetLength(
                    UTicksTime(pConverter, nEnd - clipStart.GetTicks()));
                // The same offset is set again for its side effects: clip range, engine order and
                // caches follow the new length.
                pSharer->SetOffset(pSharer->GetOffset());
            }
        } else {
            // The start moves back and the offset grows by as much: the window stays put.
            CXTime relStart = pSharer->GetRelativeStart();
            const CXTime oldStart = pSharer->GetStart();
            relStart.SubtractInPlace(UTicksTime(pConverter, nMoveBy));
            pSharer->SetRelativeStart(relStart);
            const CXTime newStart = pSharer->GetStart();
            CXTime offset = pSharer->GetOffset();
            // The old offset is measured from the old start, and the grown one below from the new
            // start, since seconds convert differently at each.
            CXTime grown = UTicksTime(pConverter, offset.GetTicks(&oldStart) + nMoveBy);
            if (!pSharer->IsOffsetTickForm())
                grown.ConvertToAbsolute(&newStart);
            if (grown.GetTicks(&newStart) > 0) {
                pSharer->CBaseSeqCont::SetOffset(grown);
            } else {
                // A negative offset can stay at or below zero even after growing. It is then cut
                // to 0 and the length gives up the difference: offset -500 moved by 300 leaves
                // -200, so a length of 1000 becomes 800 and the window's end stays.
                CXTime length = pSharer->GetLength();
                const LONGLONG nLength = length.GetTicks(&newStart) + grown.GetTicks(&newStart);
                pSharer->CBaseSeqCont::SetOffset(CXTime(pConverter, 0));
                pSharer->CBaseSeqCont::SetLength(UTicksTime(pConverter, std::max<LONGLONG>(nLength, 0)));
            }
        }
    }
}

// Searches --------------------------------------------------------------------------------

int CStream::FindEventIndex(const CXTime& time, BOOL bClamp, BOOL bByTicks)
{
    const int nCount = GetEventCount();
    if (nCount == 0)
        return 0;
    const CXTime start = GetStart();
    const LONGLONG nStart = start.GetTicks();
    const LONGLONG nTime = time.GetTicks();
    if (bClamp && nTime > GetClipEnd().GetTicks())
        return nCount;
    LONGLONG nTarget = nTime - nStart;
    // A time at or before the clip start begins the search at the offset, so events trimmed off at
    // the front are not found.
    if (bClamp && nTime <= GetClipStart().GetTicks())
        nTarget = GetOffset().GetTicks(&start);
    const int nIndex = bByTicks ? m_pImp->LowerBoundTicks(start, RoundUTicksToTicks(nTarget))
                                : m_pImp->LowerBound(start, nTarget);
    if (!bClamp)
        return nIndex;
    // The event found may lie beyond the window, so its time is checked against the window's end
    // as well.
    if (nIndex != nCount &&
        m_pImp->GetAt(nIndex)->GetTimeUTicksFrom(nStart) < GetOffsetEnd().GetTicks(&start))
        return nIndex;
    return nCount;
}

int CStream::FindEventAtTime(const CXTime& time, BOOL bClamp)
{
    return FindEventIndex(time, bClamp, FALSE);
}

int CStream::FindEventAtTick(int nTicks, BOOL bClamp)
{
    return FindEventIndex(CXTime(GetTimeBase(), nTicks), bClamp, TRUE);
}

// Gives the index behind all events at or before the tick; a new event inserted there follows
// those already at the same time.
int CStream::FindEventAfterTick(int nTicks)
{
    const CXTime start = GetStart();
    return m_pImp->UpperBound(start, CXTime::TicksToUTicks(nTicks) - start.GetTicks());
}

int CStream::SkipEventsAtTime(const CXTime& time, BOOL bClamp)
{
    const int nCount = GetEventCount();
    const LONGLONG nTime = time.GetTicks();
    int nIndex = FindEventAtTime(time, bClamp);
    LONGLONG nAbs = 0;
    while (nIndex < nCount && (GetEventAbsUTicks(nIndex, &nAbs), nAbs == nTime))
        ++nIndex;
    return nIndex;
}

// Finds the last event that starts before the time, not at it. The event count stands for none,
// also when the time is at or before the clip start.
int CStream::IndexFromTime(const CXTime& time, BOOL bClamp)
{
    const int nCount = GetEventCount();
    CXTime t = time;
    if (bClamp) {
        if (t.GetTicks() <= GetClipStart().GetTicks())
            return nCount;
        if (t.GetTicks() > GetClipEnd().GetTicks())
            t = UTicksTime(GetTimeBase(), GetClipEnd().GetTicks() + 1);
    }
    const int n = FindEventAtTime(t, FALSE);
    if (n == 0)
        return nCount;
    if (!bClamp)
        return n - 1;
    const CXTime start = GetStart();
    const LONGLONG nStart = start.GetTicks();
    const LONGLONG nOffset = GetOffset().GetTicks(&start);
    const LONGLONG nWindowEnd = GetOffsetEnd().GetTicks(&start);
    for (int i = n - 1; i >= 0; --i) {
        const CEvent* pEvent = m_pImp->GetAt(i);
        const LONGLONG nEventStart = pEvent->GetTimeUTicksFrom(nStart);
        const CXTime position = UTicksTime(GetTimeBase(), nStart + nEventStart);
        const LONGLONG nEventEnd =
            nEventStart + pEvent->GetDurationTime(GetTimeBase(), FALSE).GetTicks(&position);
        // Events that end before the window opens are passed over. The second test keeps an event
        // without length that lies exactly on the offset.
        if (nEventEnd <= nOffset && nEventStart < nOffset)
            continue;
        if (nEventStart < nWindowEnd || nEventEnd == nWindowEnd)
            return i;
    }
    return nCount;
}

// The result is a run of indexes, not a test of each event. With events at 0 lasting 1000 and at
// 100 lasting 50, the range 500 to 600 gives 2, because the first still sounds and the second lies
// behind it. When 0 is returned early, pFirst is not written.
int CStream::CountEventsInRange(const CXTime& from, const CXTime& to, BOOL bClamp, int* pFirst)
{
    const int nCount = GetEventCount();
    if (nCount == 0)
        return 0;
    LONGLONG nFrom = from.GetTicks();
    CXTime toTime = to;
    if (bClamp) {
        const LONGLONG nClipStart = GetClipStart().GetTicks();
        const LONGLONG nClipEnd = GetClipEnd().GetTicks();
        nFrom = std::max(nFrom, nClipStart);
        if (toTime.GetTicks() > nClipEnd)
            toTime = GetClipEnd();
        if (nFrom >= nClipEnd || toTime.GetTicks() <= nClipStart)
            return 0;
    }
    // Events that start exactly at the upper limit are included.
    const int nLast = SkipEventsAtTime(toTime, FALSE);
    int nFirst = 0;
    // A plain walk from the front, because the events are ordered by start and a long early one
    // may reach further than those after it.
    while (nFirst < nCount && !ReachesTime(nFirst, nFrom))
        ++nFirst;
    if (pFirst)
        *pFirst = nFirst;
    return std::max(nLast - nFirst, 0);
}

bool CStream::ReachesTime(int nIndex, LONGLONG nTime)
{
    LONGLONG nAbs = 0;
    const CEvent* pEvent = GetEventAbsUTicks(nIndex, &nAbs);
    if (nAbs >= nTime)
        return true;
    const CXTime position = UTicksTime(GetTimeBase(), nAbs);
    // An event that ends exactly at the time does not reach it.
    return nAbs + pEvent->GetDurationTime(GetTimeBase(), FALSE).GetTicks(&position) > nTime;
}

// Of several events sounding at the time, this picks the one whose predecessor does not reach it.
// Times on either edge of the clip window do not count.
bool CStream::IsFirstCovering(int nIndex, LONGLONG nTime)
{
    if (nIndex < 0 || nIndex >= GetEventCount())
        return false;
    LONGLONG nAbs = 0;
    GetEventAbsUTicks(nIndex, &nAbs);
    return nAbs <= nTime && ReachesTime(nIndex, nTime) && (nIndex == 0 || !ReachesTime(nIndex - 1, nTime)) &&
           nTime > GetClipStart().GetTicks() && nTime < GetClipEnd().GetTicks();
}

// Extents and classes ---------------------------------------------------------------------

void CStream::GetEventsEndTime(CXTime& end, BOOL bLimitToClip)
{
    const CXTime start = GetStart();
    // A cache bound to another time base (the stream moved songs) is stale too.
    if (m_bEventsEndStale || m_eventsEnd.GetConverter() != GetTimeBase()) {
        ITimeConvert* pConverter = GetTimeBase();
        const LONGLONG nStart = start.GetTicks();
        // Starting from 0 gives an empty stream its own start as the end.
        LONGLONG nLatest = 0;
        for (int i = 0; i < GetEventCount(); ++i) {
            const CEvent* pEvent = m_pImp->GetAt(i);
            const LONGLONG nEventStart = pEvent->GetTimeUTicksFrom(nStart);
            const CXTime position = UTicksTime(pConverter, nStart + nEventStart);
            // All events are looked at, since the last to start need not be the last to end: one
            // at 0 lasting 1000 outlasts one at 500 lasting 100.
            nLatest = std::max(nLatest, nEventStart + pEvent->GetDurationTime(pConverter, FALSE)
                                                          .GetTicks(&position));
        }
        CXTime latest = UTicksTime(pConverter, nLatest);
        if (!IsOffsetTickForm())
            latest.ConvertToAbsolute(&start);
        m_eventsEnd.SetConverter(pConverter);
        m_eventsEnd.Assign(latest);
        m_bEventsEndStale = FALSE;
    }
    // The cache holds the distance from the start, so the start is added on each call; the limit
    // to the clip is applied afterwards and is not cached.
    CXTime result = start;
    result.AddInPlace(m_eventsEnd);
    if (bLimitToClip && result.GetTicks() > GetClipEnd().GetTicks())
        result = GetClipEnd();
    end.Assign(result);
}

int CStream::GetLastEventIndex(BOOL bVisibleOnly)
{
    const int nCount = GetEventCount();
    if (!bVisibleOnly)
        return nCount - 1;
    if (m_bLastIndexStale) {
        const LONGLONG nClipEnd = GetClipEnd().GetTicks();
        int i = nCount - 1;
        LONGLONG nAbs = 0;
        // Steps back over events at or after the clip end. The clip start is not tested, so the
        // event found may lie before the window; -1 means none.
        while (i >= 0 && (GetEventAbsUTicks(i, &nAbs), nAbs >= nClipEnd))
            --i;
        m_nLastIndex = i;
        m_bLastIndexStale = FALSE;
    }
    return m_nLastIndex;
}

void CStream::GetLastEventTick(int& nTicks, BOOL bVisibleOnly)
{
    const int nIndex = GetLastEventIndex(bVisibleOnly);
    if (nIndex >= 0) {
        LONGLONG nAbs = 0;
        GetEventAbsUTicks(nIndex, &nAbs);
        nTicks = RoundUTicksToTicks(nAbs);
    } else {
        // Without an event the answer falls back to the beginning of the span asked about: the
        // clip start for visible events, otherwise the stream's start.
        nTicks = (bVisibleOnly ? GetClipStart() : GetStart()).GetRoundedTicks();
    }
}

// Kind 0 gives the span of the events, 1 the clip window and 2 the part common to both; other
// values leave both times as they were.
void CStream::GetTimeRange(CXTime& from, CXTime& thru, int nKind)
{
    switch (nKind) {
    case 0:
        from.Assign(GetStart());
        GetEventsEndTime(thru, FALSE);
        break;
    case 1:
        from.Assign(GetClipStart());
        thru.Assign(GetClipEnd());
        break;
    case 2: {
        const CXTime start = GetStart();
        const CXTime clipStart = GetClipStart();
        from.Assign(clipStart.GetTicks() > start.GetTicks() ? clipStart : start);
        CXTime end(GetTimeBase(), 0);
        GetEventsEndTime(end, FALSE);
        const CXTime clipEnd = GetClipEnd();
        // When events and window do not overlap, thru comes before from: with the window at 1000
        // to 2000 and a start of 2500, from is 2500 and thru 2000.
        thru.Assign(end.GetTicks() < clipEnd.GetTicks() ? end : clipEnd);
        break;
    }
    default:
        break;
    }
}

BOOL CStream::IsTimeInClip(const CXTime& time)
{
    const LONGLONG nTime = time.GetTicks();
    // The start belongs to the window and the end does not, so two clips that touch never both
    // claim one time.
    return GetClipStart().GetTicks() <= nTime && nTime < GetClipEnd().GetTicks();
}

void CStream::GetClipEndTime(CXTime& end)
{
    end.Assign(GetClipEnd());
}

int CStream::GetEventClass(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetEventCount())
        return kClassNone;
    switch (m_pImp->GetAt(nIndex)->GetKind()) {
    case CEvent::Audio:
        return kClassAudio;
    case CEvent::Shape:
        return kClassShape;
    default:
        // Kinds other than audio and shape are counted as MIDI.
        return kClassMidi;
    }
}

BOOL CStream::HasMixedKinds()
{
    // The answer is worked out once and kept until an insert or a replacement sets 2 again. The
    // scan stops at the first event whose class differs from the first one; an empty stream is not
    // mixed.
    if (m_nKindMix == 2) {
        m_nKindMix = 0;
        const int nFirst = GetEventClass(0);
        for (int i = 1; i < GetEventCount() && m_nKindMix == 0; ++i) {
            if (GetEventClass(i) != nFirst)
                m_nKindMix = 1;
        }
    }
    return m_nKindMix;
}
