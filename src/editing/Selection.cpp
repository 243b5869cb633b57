/*
 * Answers which tempo, meter and marker entries lie in the selection's time range and walks them
 * for visitors. Each query reads the range edges in uticks, wraps the song's list in three
 * callables (count, entry time, lookup) and runs one shared template on it. The wrapper copies no
 * entries, so a visitor's removals show up in the running walk. Observers are kept here too, and
 * are told when the selection is destroyed.
 */
#include "editing/Selection.h"

#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"

namespace {

// One of the song's time-ordered lists (tempo map, meter map, marker list) seen through its
// count, the time of an entry in uticks and the lookup of the entry in force at a time.
template <class Count, class At, class Locate>
struct CEntryList
{
    Count count;
    At at;
    Locate locate;

    // The first entry not before nFrom; with bBackOverEqual, also every earlier entry lying
    // exactly at nFrom.
    int First(LONGLONG nFrom, bool bBackOverEqual) const
    {
        // The lookup gives the entry in force at nFrom, which may start earlier, or a negative
        // index when there is none. With entries at 0 and 1920 and nFrom 960 it gives 0, which
        // lies before 960, so the answer is 1. The answer can equal count(), so callers must check
        // it before reading the entry.
        int i = locate(nFrom);
        if (i < 0)
            i = 0;
        if (at(i) < nFrom) {
            ++i;
        } else if (bBackOverEqual) {
            while (i > 0 && at(i - 1) == nFrom)
                --i;
        }
        return i;
    }

    BOOL HasInRange(LONGLONG nFrom, LONGLONG nThru) const
    {
        // An empty list has to leave here, because First reads at(i) without checking the count.
        if (count() == 0)
            return FALSE;
        const int i = First(nFrom, false);
        return i < count() && at(i) < nThru;
    }

    BOOL IsInRange(int nIndex, LONGLONG nFrom, LONGLONG nThru) const
    {
        if (nIndex < 0 || nIndex >= count())
            return FALSE;
        const LONGLONG nTime = at(nIndex);
        return nFrom <= nTime && nTime < nThru;
    }

    // A visitor that claims a removal without one moves the walk on, so that it always ends.
    template <class Visit>
    BOOL Walk(LONGLONG nFrom, LONGLONG nThru, Visit visit) const
    {
        if (count() == 0)
            return TRUE;
        int i = First(nFrom, true);
        while (i < count() && at(i) < nThru) {
            const int nBefore = count();
            const int nResult = visit(i);
            if (nResult == kVisitStop)
                return FALSE;
            // After a removal the next entry has moved down to index i, so i stays. The count is
            // compared as well, because staying put without a real removal would offer the same
            // entry forever.
            if (nResult == kVisitRemoved && count() < nBefore)
                continue;
            ++i;
        }
        return TRUE;
    }
};

template <class Count, class At, class Locate>
CEntryList<Count, At, Locate> MakeList(Count count, At at, Locate locate)
{
    return {count, at, locate};
}

LONGLONG TickToUTicks(int nTick)
{
    return CXTime::TicksToUTicks(nTick);
}

// A null map reports a count of 0. The tests and walks check the count before they use the other
// two callables, so the null pointer is never followed.
auto TempoList(const CTempoMap* pMap)
{
    return MakeList([pMap] { return pMap ? pMap->GetCount() : 0; },
                    [pMap](int i) { return TickToUTicks(pMap->GetEntry(i).nTick); },
                    [pMap](LONGLONG n) { return pMap->IndexAtTick(RoundUTicksToTicks(n)); });
}

auto MeterList(const CMeterMap* pMap)
{
    return MakeList([pMap] { return pMap ? pMap->GetCount() : 0; },
                    [pMap](int i) { return TickToUTicks(pMap->GetStartTick(i)); },
                    [pMap](LONGLONG n) { return pMap->IndexAtTick(RoundUTicksToTicks(n)); });
}

// Markers are looked up directly in uticks, whereas the tempo and meter lookups first round the
// time to whole ticks.
auto MarkerList(const CMarkerList* pList)
{
    return MakeList([pList] { return pList ? pList->GetCount() : 0; },
                    [pList](int i) { return pList->GetMarkerUTicks(pList->GetMarker(i)); },
                    [pList](LONGLONG n) { return pList->IndexAtTime(n); });
}

}   // namespace

CSelection::CSelection(CSeq* pSeq, CBaseDocument* pOwner) : CBaseSelection(pOwner), m_pSeq(pSeq) {}

CSelection::~CSelection()
{
    // While the flag is set Advise and Unadvise refuse, so the sink set cannot change under the
    // loop index. The derived part of the selection is already destroyed here, so a sink may use
    // the pointer to recognise the selection but must not ask it for its range or events.
    m_bNotifying = TRUE;
    for (int i = 0; i < m_sinks.GetCount(); ++i)
        m_sinks.GetAt(i)->OnSelectionDestroyed(this);
    m_bNotifying = FALSE;
}

BOOL CSelection::Advise(ISelectionAdviseSink* pSink)
{
    if (m_bNotifying)
        return FALSE;
    return m_sinks.Add(pSink, FALSE);
}

BOOL CSelection::Unadvise(ISelectionAdviseSink* pSink)
{
    if (m_bNotifying)
        return FALSE;
    return m_sinks.Remove(pSink);
}

void CSelection::RangeUTicks(LONGLONG& nFrom, LONGLONG& nThru) const
{
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    nFrom = from.GetTicks();
    nThru = thru.GetTicks();
}

BOOL CSelection::HasTempoInRange()
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return TempoList(m_pSeq ? m_pSeq->GetTempoMap() : nullptr).HasInRange(nFrom, nThru);
}

BOOL CSelection::IsTempoInRange(int nIndex)
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return TempoList(m_pSeq ? m_pSeq->GetTempoMap() : nullptr).IsInRange(nIndex, nFrom, nThru);
}

BOOL CSelection::ForEachTempo(IForEachTempo* pVisitor)
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return TempoList(m_pSeq ? m_pSeq->GetTempoMap() : nullptr)
        .Walk(nFrom, nThru, [&](int i) { return pVisitor->Visit(this, i); });
}

BOOL CSelection::HasMeterInRange()
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return MeterList(m_pSeq ? m_pSeq->GetMeterMap() : nullptr).HasInRange(nFrom, nThru);
}

BOOL CSelection::IsMeterInRange(int nIndex)
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return MeterList(m_pSeq ? m_pSeq->GetMeterMap() : nullptr).IsInRange(nIndex, nFrom, nThru);
}

BOOL CSelection::ForEachMeter(IForEachMeter* pVisitor, BOOL bLastFirst)
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    const auto list = MeterList(m_pSeq ? m_pSeq->GetMeterMap() : nullptr);
    if (!bLastFirst)
        return list.Walk(nFrom, nThru, [&](int i) { return pVisitor->Visit(this, i); });
    if (list.count() == 0)
        return TRUE;
    // The lower bound is worked out once. Removing entries at or above it does not move it, so the
    // downward walk needs no special case for kVisitRemoved.
    const int nFirst = list.First(nFrom, true);
    for (int i = list.count() - 1; i >= nFirst; --i) {
        // The count is read again on each pass, since a visitor may have removed more than the
        // entry it was given. Entries at or past the end of the range are skipped until the walk
        // gets down into it.
        if (i >= list.count() || list.at(i) >= nThru)
            continue;
        if (pVisitor->Visit(this, i) == kVisitStop)
            return FALSE;
    }
    return TRUE;
}

BOOL CSelection::HasMarkerInRange()
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return MarkerList(m_pSeq ? m_pSeq->GetMarkerList() : nullptr).HasInRange(nFrom, nThru);
}

BOOL CSelection::IsMarkerInRange(int nIndex)
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return MarkerList(m_pSeq ? m_pSeq->GetMarkerList() : nullptr).IsInRange(nIndex, nFrom, nThru);
}

BOOL CSelection::ForEachMarker(IForEachMarker* pVisitor)
{
    LONGLONG nFrom, nThru;
    RangeUTicks(nFrom, nThru);
    return MarkerList(m_pSeq ? m_pSeq->GetMarkerList() : nullptr)
        .Walk(nFrom, nThru, [&](int i) { return pVisitor->Visit(this, i); });
}
