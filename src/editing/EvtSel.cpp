/*
 * Keeps a selection of one stream's events as index ranges and answers questions about it by
 * position, time or kind. The object registers itself with the stream, whose notifications shift
 * the ranges so that a stored index goes on meaning the same event. Selecting by time compares
 * event spans with the asked range and the clip's visible window. Changes to the ranges report
 * failure through their return values, and exchanging two selections swaps the ranges, with
 * rollback, before any registration moves.
 */
#include "editing/EvtSel.h"

#include <climits>
#include <new>

#include "editing/AutomationTargets.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "platform/audioengine/ParamConnection.h"

void GetEventSpan(CStream* pStream, int nIndex, CXTime& start, CXTime& end, BOOL bNoteDurations)
{
    ITimeConvert* pBase = pStream->GetTimeBase();
    CXTime abs(pBase, 0);
    // Also fills abs with the start. nIndex must name an existing event, since the returned
    // pointer is used at once.
    const CEvent* pEvent = pStream->GetEventAbsTime(nIndex, abs);
    CXTime stop = abs;
    const int nKind = pEvent->GetKind();
    if (nKind == CEvent::Audio || nKind == CEvent::Hairpin || nKind == CEvent::Shape ||
        (nKind == CEvent::Note && bNoteDurations)) {
        stop.AddInPlace(pEvent->GetDurationTime(pBase, FALSE));
    } else {
        // One utick keeps a point event's span from being empty, so its end lies after its start.
        CXTime oneUTick(pBase, 0);
        oneUTick.SetUTicks(1);
        stop.AddInPlace(oneUTick);
    }
    if (pStream->GetOffset().IsTickForm()) {
        abs.ConvertToMusical();
        stop.ConvertToMusical();
    } else {
        abs.ConvertToAbsolute();
        stop.ConvertToAbsolute();
    }
    start.Assign(abs);
    end.Assign(stop);
}

// Copies through a third set; a step that fails puts back what was already overwritten.
BOOL SwapRangeSets(CRangeSet& a, CRangeSet& b)
{
    CRangeSet held;
    if (!held.Assign(a))
        return FALSE;
    if (!a.Assign(b)) {
        a.Assign(held);
        return FALSE;
    }
    if (!b.Assign(held)) {
        // The order matters: a still holds b's old ranges, so b is restored from it before a gets
        // its own back.
        b.Assign(a);
        a.Assign(held);
        return FALSE;
    }
    return TRUE;
}

CEvtSel::CEvtSel(CStream* pStream) : m_pStream(pStream)
{
    // Without a stream nothing is registered, and methods that ask the stream about its events
    // must not be called.
    if (m_pStream)
        m_pStream->AdviseEventsSink(this);
}

CEvtSel::~CEvtSel()
{
    if (m_pStream)
        m_pStream->UnadviseEventsSink(this);
}

void CEvtSel::OnEventsInserted(CStream* pStream, int nIndex, int nCount)
{
    if (pStream != m_pStream)
        return;
    // DeleteSpan takes its count as a negative number, so this one passes straight through, while
    // OnEventsRemoved negates its positive count.
    if (nCount < 0)
        m_ranges.DeleteSpan(nIndex, nCount);
    else
        m_ranges.InsertSpan(nIndex, nCount);
}

void CEvtSel::OnEventsRemoved(CStream* pStream, int nIndex, int nCount)
{
    if (pStream == m_pStream && nCount > 0)
        m_ranges.DeleteSpan(nIndex, -nCount);
}

void CEvtSel::OnEventMoved(CStream* pStream, int nFrom, int nTo)
{
    if (pStream != m_pStream)
        return;
    // Equal states need no change. Otherwise one position is selected and the mark moves to the
    // other: with 3 selected and 5 not, 3 is cleared and 5 set, whichever way the event moved.
    const BOOL bFrom = IsIndexSelected(nFrom);
    if (bFrom == IsIndexSelected(nTo))
        return;
    Deselect(bFrom ? nFrom : nTo);
    Select(bFrom ? nTo : nFrom);
}

CEvtSel* CEvtSel::Clone(CSeq*)
{
    // The constructor registers the copy with the stream, and the delete below unregisters it when
    // copying the ranges fails. The caller owns the result.
    CEvtSel* pCopy = new (std::nothrow) CEvtSel(m_pStream);
    if (pCopy && !pCopy->m_ranges.Assign(m_ranges)) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

BOOL CEvtSel::SelectAll()
{
    return m_ranges.AddRange(0, m_pStream->GetEventCount());
}

BOOL CEvtSel::DeselectAll()
{
    // The widest range clears everything without asking the stream for its count.
    return m_ranges.RemoveRange(INT_MIN, INT_MAX);
}

// With no range the answer is FALSE, even for a stream without events.
BOOL CEvtSel::IsAllSelected() const
{
    int nStart = 0;
    int nEnd = 0;
    return m_ranges.GetCount() == 1 && m_ranges.GetRange(0, nStart, nEnd) && nStart == 0 &&
           nEnd == m_pStream->GetEventCount();
}

// Relies on FindByStart giving the range that starts at or before nIndex, or a negative number for
// none, so only the end is left to test. With ranges 2 to 5 and 8 to 9, index 6 finds the first
// and fails, as 6 is not below 5.
BOOL CEvtSel::IsIndexSelected(int nIndex) const
{
    const int i = m_ranges.FindByStart(nIndex);
    int nStart = 0;
    int nEnd = 0;
    return i >= 0 && m_ranges.GetRange(i, nStart, nEnd) && nIndex < nEnd;
}

BOOL CEvtSel::IsEventSelected(CStream* pStream, int nIndex, CXTime* pStart, CXTime* pEnd) const
{
    if (pStream != m_pStream || !IsIndexSelected(nIndex))
        return FALSE;
    if (pStart || pEnd) {
        CXTime start;
        CXTime end;
        GetEventSpan(m_pStream, nIndex, start, end, FALSE);
        if (pStart)
            pStart->Assign(start);
        if (pEnd)
            pEnd->Assign(end);
    }
    return TRUE;
}

BOOL CEvtSel::SelectInRange(const CXTime& from, const CXTime& thru)
{
    if (!DeselectAll())
        return FALSE;
    ITimeConvert* pBase = m_pStream->GetTimeBase();
    CXTime windowStart(pBase, 0);
    // This open-ended window stays for an assigned envelope; otherwise the clip's own time range
    // replaces it.
    CXTime windowEnd(pBase, INT_MAX);
    if (!m_pStream->IsEnvelopeAssigned())
        m_pStream->GetTimeRange(windowStart, windowEnd, 1);
    // No overlap counts as success with an empty selection.
    if (!windowStart.IsBefore(thru) || !windowEnd.IsAfter(from))
        return TRUE;
    const int nCount = m_pStream->GetEventCount();
    if (!from.IsAfter(windowStart) && !windowEnd.IsAfter(thru))
        return nCount == 0 || m_ranges.AddRange(0, nCount);
    for (int i = 0; i < nCount; ++i) {
        CXTime start;
        CXTime end;
        GetEventSpan(m_pStream, i, start, end, FALSE);
        // Events are in time order, so no later one can start earlier than this.
        if (!start.IsBefore(thru) || !start.IsBefore(windowEnd))
            break;
        if (start.IsBefore(windowStart) && !end.IsAfter(windowStart))
            continue;
        // An event begun before from counts only if it lasts past it. A note starting 10 uticks
        // earlier is left out, because its span here is one utick long.
        if (start.IsBefore(from) && !end.IsAfter(from))
            continue;
        // A failure leaves the events added so far selected.
        if (!m_ranges.AddRange(i, i + 1))
            return FALSE;
    }
    return TRUE;
}

BOOL CEvtSel::LimitToRange(const CXTime& from, const CXTime& thru)
{
    const int nCount = m_pStream->GetEventCount();
    BOOL bOk = TRUE;
    const int i = m_pStream->IndexFromTime(from, TRUE);
    // A result equal to the event count means nothing is cut on that side. Otherwise i is the last
    // index to drop, hence the open end i + 1: 4 clears events 0 to 4.
    if (i != nCount)
        bOk = m_ranges.RemoveRange(0, i + 1);
    const int j = m_pStream->FindEventAtTime(thru, TRUE);
    // RemoveRange stands before bOk so that this cut is made even when the first one failed.
    if (j != nCount)
        bOk = m_ranges.RemoveRange(j, INT_MAX) && bOk;
    return bOk;
}

BOOL CEvtSel::IsRunInRange(const CXTime& from, const CXTime& thru) const
{
    int nStart = 0;
    int nEnd = 0;
    if (m_ranges.GetCount() != 1 || !m_ranges.GetRange(0, nStart, nEnd))
        return FALSE;
    ITimeConvert* pBase = m_pStream->GetTimeBase();
    CXTime windowStart(pBase, 0);
    CXTime windowEnd(pBase, 0);
    m_pStream->GetTimeRange(windowStart, windowEnd, 1);
    CXTime time(pBase, 0);
    // The two events bordering the run decide: if either starts in the range and inside the
    // window, a range selection would have taken it too.
    if (nStart > 0) {
        m_pStream->GetEventAbsTime(nStart - 1, time);
        if (!time.IsBefore(from) && time.IsBefore(thru) && !time.IsBefore(windowStart))
            return FALSE;
    }
    if (nEnd < m_pStream->GetEventCount()) {
        m_pStream->GetEventAbsTime(nEnd, time);
        if (!time.IsBefore(from) && time.IsBefore(thru) && time.IsBefore(windowEnd))
            return FALSE;
    }
    return TRUE;
}

// The ranges stay as they are, so the caller must see that they suit pNew. A null pOld matches a
// selection without a stream, which ExchangeRanges uses.
void CEvtSel::Rebind(CStream* pOld, CStream* pNew)
{
    if (m_pStream != pOld)
        return;
    if (m_pStream)
        m_pStream->UnadviseEventsSink(this);
    m_pStream = pNew;
    if (m_pStream)
        m_pStream->AdviseEventsSink(this);
}

BOOL CEvtSel::ExchangeRanges(CEvtSel* pOther, CStream* pStream, CStream* pThird)
{
    if (pStream != m_pStream && pStream != pOther->m_pStream)
        return TRUE;
    if (!SwapRangeSets(m_ranges, pOther->m_ranges))
        return FALSE;
    if (!pThird) {
        // Both streams are noted first because Rebind overwrites m_pStream, and both selections
        // are detached before either is attached. With the ranges already swapped, each range set
        // ends up still paired with its own stream.
        CStream* pMine = m_pStream;
        CStream* pTheirs = pOther->m_pStream;
        Rebind(pMine, nullptr);
        pOther->Rebind(pTheirs, nullptr);
        Rebind(nullptr, pTheirs);
        pOther->Rebind(nullptr, pMine);
    }
    return TRUE;
}

// Hands event kinds to test and stops at the first hit; no ranges give FALSE. The ranges must lie
// within the stream, as the result of GetChild is used unchecked.
template <class Test>
BOOL CEvtSel::AnySelected(Test test) const
{
    int nStart = 0;
    int nEnd = 0;
    for (int r = 0; r < m_ranges.GetCount(); ++r) {
        m_ranges.GetRange(r, nStart, nEnd);
        for (int i = nStart; i < nEnd; ++i) {
            if (test(m_pStream->GetChild(i)->GetKind()))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CEvtSel::HasSelectedAudioEvents() const
{
    // The class is tested first, so a stream of another class costs no walk.
    return m_pStream->GetKind() == CStream::kClassAudio &&
           AnySelected([](int nKind) { return nKind == CEvent::Audio; });
}

BOOL CEvtSel::HasSelectedMidiEvents() const
{
    return m_pStream->GetKind() == CStream::kClassMidi &&
           AnySelected([](int nKind) { return nKind != CEvent::Audio && nKind != CEvent::Shape; });
}

int CEvtSel::EnvelopeTargetIsClip() const
{
    if (m_pStream->GetKind() != CStream::kClassShape || !m_pStream->HasParamConnection())
        return -1;
    IParamConnection* pConnection = m_pStream->GetParamConnection();
    if (!pConnection)
        return -1;
    GUID category{};
    int nNumber = 0;
    const HRESULT hr = pConnection->GetTarget(&category, &nNumber, nullptr);
    // Released before hr is examined, so a failed query gives up its reference too.
    pConnection->Release();
    if (FAILED(hr))
        return -1;
    return category == kClipAutomationContainer ? 1 : 0;
}

// A range is enough, with no look at event kinds, because EnvelopeTargetIsClip checks the stream's
// class. Its -1 matches neither this test nor the track one.
BOOL CEvtSel::HasSelectedClipEnvelopeEvents() const
{
    return HasRanges() && EnvelopeTargetIsClip() == 1;
}

BOOL CEvtSel::HasSelectedTrackEnvelopeEvents() const
{
    return HasRanges() && EnvelopeTargetIsClip() == 0;
}
