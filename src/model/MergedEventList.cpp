/*
 * Merges the streams of several tracks by tick, with one cursor per stream, and answers by running
 * index. Rebuild makes the cursors and, under a filter, running counts of listed events; it has to
 * come before a walk. The position, m_nCurrent and the cursors move together: nNext is a stream's
 * first listed event not yet passed, and m_nCurrent is the cursor whose event stands at the
 * position. Next keeps a heap between steps; seeks and backward steps mark it invalid, and the
 * following Next builds it again. CPatchTracker drives the same list and so shifts its position.
 */
#include "model/MergedEventList.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <new>

#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"

namespace {

// The event's absolute time rounded to whole ticks.
int EventTicks(CStream* pStream, int nIndex)
{
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    return nTicks;
}

}  // namespace

CMergedEventList::CMergedEventList(CDict<int, CTrack*>& tracks) : m_tracks(tracks) {}

CMergedEventList::~CMergedEventList()
{
    delete[] m_pCursors;
}

void CMergedEventList::Rebuild()
{
    m_bHeapValid = false;
    delete[] m_pCursors;
    m_pCursors = nullptr;
    m_nCount = 0;
    m_nTotal = 0;
    int nStreams = 0;
    for (int t = 0; t < m_tracks.GetCount(); ++t)
        nStreams += m_tracks.GetAt(t)->GetStreamArray().GetCount();
    if (nStreams > 0) {
        // When this fails m_nCount stays 0, so the loops over the cursors do not touch the null
        // array.
        m_pCursors = new (std::nothrow) CCursor[nStreams];
        if (m_pCursors) {
            for (int t = 0; t < m_tracks.GetCount(); ++t) {
                CWArray<CStream*>& streams = m_tracks.GetAt(t)->GetStreamArray();
                for (int s = 0; s < streams.GetCount(); ++s) {
                    CCursor& cursor = m_pCursors[m_nCount++];
                    cursor = {streams.GetAt(s), 0, 0, {}};
                    const int nEvents = cursor.pStream->GetEventCount();
                    if (!m_filter) {
                        m_nTotal += nEvents;
                        continue;
                    }
                    // A running count with one entry more than there are events: answers yes, no,
                    // yes, no give 0, 1, 1, 2, 2. Even an empty stream gets one entry, so an empty
                    // vector means no filter.
                    cursor.listedBefore.resize(static_cast<size_t>(nEvents) + 1);
                    for (int i = 0; i < nEvents; ++i)
                        cursor.listedBefore[i + 1] = cursor.listedBefore[i] + (m_filter(cursor.pStream, i) ? 1 : 0);
                    m_nTotal += cursor.listedBefore.back();
                }
            }
        }
    }
    SeekStart();
}

int CMergedEventList::ResetAt(int nTick)
{
    Rebuild();
    return SeekTick(nTick);
}

int CMergedEventList::MoveToTick(int nTick)
{
    return SeekTick(nTick);
}

int CMergedEventList::SeekTick(int nTick)
{
    m_bHeapValid = false;
    m_nPosition = 0;
    m_nCurrent = -1;
    int nBest = INT_MAX;
    // Counting down with <= lets the lowest cursor win a tie, the same order that HeapKey gives.
    for (int i = m_nCount - 1; i >= 0; --i) {
        CCursor& cursor = m_pCursors[i];
        CStream* pStream = cursor.pStream;
        cursor.nNext = FirstListedFrom(cursor, pStream->FindEventAtTime(CXTime(pStream->GetTimeBase(), nTick), FALSE));
        // Summed over the streams: 3 listed events before the tick in one and 5 in another give
        // position 8.
        m_nPosition += ListedBefore(cursor, cursor.nNext);
        if (cursor.nNext < pStream->GetEventCount()) {
            const int nTicks = EventTicks(pStream, cursor.nNext);
            if (nTicks <= nBest) {
                m_nCurrent = i;
                nBest = nTicks;
            }
        }
    }
    if (m_nCurrent < 0)
        m_nPosition = m_nTotal;
    return m_nPosition;
}

// Steps the current cursor past its event, then finds the earliest remaining one. Arriving at the
// end still returns TRUE; it is GetCurrent that then answers FALSE.
BOOL CMergedEventList::Next()
{
    if (m_nPosition >= m_nTotal)
        return FALSE;
    const bool bHeapWasValid = m_bHeapValid;
    if (m_nCurrent >= 0) {
        CCursor& cursor = m_pCursors[m_nCurrent];
        if (cursor.nNext < cursor.pStream->GetEventCount())
            cursor.nNext = FirstListedFrom(cursor, cursor.nNext + 1);
    }
    ++m_nPosition;
    if (m_nPosition >= m_nTotal) {
        m_nCurrent = -1;
        m_bHeapValid = false;
        return TRUE;
    }
    if (!bHeapWasValid) {
        BuildHeap();
    } else if (m_nCurrent >= 0) {
        // The cursor that moved is on top: take its new tick down to its place.
        CCursor& cursor = m_pCursors[m_nCurrent];
        if (cursor.nNext < cursor.pStream->GetEventCount()) {
            m_heap.front() = HeapKey(NextTicks(cursor), m_nCurrent);
            SiftDownTop();
        } else {
            // This stream has run out: the last entry fills the top and sinks to its place. A
            // single entry is simply dropped.
            m_heap.front() = m_heap.back();
            m_heap.pop_back();
            SiftDownTop();
        }
    }
    // A stream that lost events since the walk began has nothing left to give.
    while (!m_heap.empty() && m_pCursors[CursorOf(m_heap.front())].nNext >=
                                  m_pCursors[CursorOf(m_heap.front())].pStream->GetEventCount()) {
        m_heap.front() = m_heap.back();
        m_heap.pop_back();
        SiftDownTop();
    }
    m_nCurrent = m_heap.empty() ? -1 : CursorOf(m_heap.front());
    return TRUE;
}

BOOL CMergedEventList::Prev()
{
    if (m_nPosition <= 0)
        return FALSE;
    // A cursor is about to go back to a smaller key, which SiftDownTop cannot repair.
    m_bHeapValid = false;
    int nChosen = -1;
    int nChosenIndex = -1;
    int nBest = INT_MIN;
    // Counting up with >= gives a tie to the highest cursor, the reverse of Next: where streams 0
    // and 1 both have an event at tick 96, Next passes 0 and then 1, so Prev must return to 1
    // first.
    for (int i = 0; i < m_nCount; ++i) {
        CCursor& cursor = m_pCursors[i];
        // A stream that lost events since the build: its cursor goes back to its end.
        const int nEvents = cursor.pStream->GetEventCount();
        if (cursor.nNext > nEvents)
            cursor.nNext = nEvents;
        const int nPrevious = std::min(LastListedBefore(cursor, cursor.nNext), nEvents - 1);
        if (nPrevious >= 0) {
            const int nTicks = EventTicks(cursor.pStream, nPrevious);
            if (nTicks >= nBest) {
                nChosen = i;
                nChosenIndex = nPrevious;
                nBest = nTicks;
            }
        }
    }
    if (nChosen < 0) {
        // Nothing to step back to although the position says otherwise: the streams changed
        // since the build. Every cursor is at its stream's start, and so is the position.
        m_nPosition = 0;
        m_nCurrent = FindEarliestCursor();
        return FALSE;
    }
    --m_nPosition;
    m_pCursors[nChosen].nNext = nChosenIndex;
    m_nCurrent = nChosen;
    return TRUE;
}

int CMergedEventList::Seek(int nMode, int n)
{
    switch (nMode) {
    case kSeekIndex:
        if (n == 0) {
            SeekStart();
            break;
        }
        // Walks from the present position, so a neighbouring index is cheap and a far one costs
        // its distance.
        while (m_nPosition < n && Next()) {}
        while (m_nPosition > n && Prev()) {}
        break;
    case kSeekStep:
        for (; n > 0 && Next(); --n) {}
        for (; n < 0 && Prev(); ++n) {}
        break;
    case kSeekFromEnd:
        // Already there: nothing to do (the walk there would end where it started).
        if (m_nTotal - n == m_nPosition)
            break;
        // The end is the starting point: with 10 events and n 3, three steps back reach position
        // 7.
        SeekTick(INT_MAX);
        for (; n > 0 && Prev(); --n) {}
        break;
    default:
        break;
    }
    return m_nPosition;
}

BOOL CMergedEventList::GetCurrent(CStream** ppStream, int* pnIndex) const
{
    if (m_nPosition >= m_nTotal || m_nCurrent < 0)
        return FALSE;
    const CCursor& cursor = m_pCursors[m_nCurrent];
    if (cursor.nNext >= cursor.pStream->GetEventCount())
        return FALSE;
    if (ppStream)
        *ppStream = cursor.pStream;
    if (pnIndex)
        *pnIndex = cursor.nNext;
    return TRUE;
}

// Moves the list's position rather than merely looking up, and so do CopyEventAt and
// GetEventTicksAt, which call it. A negative index ends at 0.
BOOL CMergedEventList::GetAt(int nIndex, CStream** ppStream, int* pnIndex)
{
    Seek(kSeekIndex, nIndex);
    return GetCurrent(ppStream, pnIndex);
}

CEvent& CMergedEventList::CopyEventAt(CEvent& event, int nIndex)
{
    CStream* pStream = nullptr;
    int nEvent = 0;
    if (GetAt(nIndex, &pStream, &nEvent))
        pStream->GetEventAbs(event, nEvent);
    return event;
}

const CEvent* CMergedEventList::GetEventTicksAt(int nIndex, int* pnTicks)
{
    CStream* pStream = nullptr;
    int nEvent = 0;
    if (!GetAt(nIndex, &pStream, &nEvent))
        return nullptr;
    if (pnTicks)
        *pnTicks = EventTicks(pStream, nEvent);
    return pStream->GetChild(nEvent);
}

int CMergedEventList::FindIndexAfterTick(int nTick)
{
    SeekTick(nTick);
    CStream* pStream = nullptr;
    int nEvent = 0;
    // With events at 0, 96, 96 and 192, tick 96 starts at index 1 and ends at 3; tick 50 matches
    // none and returns 1.
    while (GetCurrent(&pStream, &nEvent) && EventTicks(pStream, nEvent) == nTick)
        Next();
    return m_nPosition;
}

// A binary search works because the counts do not fall; i must not be negative. For counts 0, 1,
// 1, 2, 2 and i 1, the first count of 2 is at 3, so event 2 is the answer. From 3 the count rises
// no more, and the result is the event count, 4.
int CMergedEventList::FirstListedFrom(const CCursor& cursor, int i)
{
    const std::vector<int>& before = cursor.listedBefore;
    if (before.empty() || i >= static_cast<int>(before.size()) - 1)
        return i;
    // The listed event after which the count first passes the count before i.
    const auto it = std::lower_bound(before.begin() + i + 1, before.end(), before[i] + 1);
    return it == before.end() ? static_cast<int>(before.size()) - 1 : static_cast<int>(it - before.begin()) - 1;
}

// For counts 0, 1, 1, 2, 2 and i 4, the count 2 first appears at 3, so event 2 is the last listed.
int CMergedEventList::LastListedBefore(const CCursor& cursor, int i)
{
    const std::vector<int>& before = cursor.listedBefore;
    if (before.empty())
        return i - 1;
    i = std::min(i, static_cast<int>(before.size()) - 1);
    if (i <= 0 || before[i] == 0)
        return -1;
    // The first index whose count equals the count before i follows the last listed event.
    const auto it = std::lower_bound(before.begin(), before.begin() + i, before[i]);
    return static_cast<int>(it - before.begin()) - 1;
}

int CMergedEventList::ListedBefore(const CCursor& cursor, int i)
{
    const std::vector<int>& before = cursor.listedBefore;
    if (before.empty())
        return i;
    return before[std::min(std::max(i, 0), static_cast<int>(before.size()) - 1)];
}

void CMergedEventList::SeekStart()
{
    m_bHeapValid = false;
    for (int i = 0; i < m_nCount; ++i)
        m_pCursors[i].nNext = FirstListedFrom(m_pCursors[i], 0);
    m_nPosition = 0;
    m_nCurrent = FindEarliestCursor();
}

// Has to break ties as the heap does, or events at one tick would come in a different order after
// a seek.
int CMergedEventList::FindEarliestCursor() const
{
    int nChosen = -1;
    int nBest = INT_MAX;
    for (int i = m_nCount - 1; i >= 0; --i) {
        const CCursor& cursor = m_pCursors[i];
        if (cursor.nNext < cursor.pStream->GetEventCount()) {
            const int nTicks = EventTicks(cursor.pStream, cursor.nNext);
            if (nTicks <= nBest) {
                nChosen = i;
                nBest = nTicks;
            }
        }
    }
    return nChosen;
}

void CMergedEventList::BuildHeap()
{
    m_heap.clear();
    for (int i = 0; i < m_nCount; ++i) {
        CCursor& cursor = m_pCursors[i];
        if (cursor.nNext < cursor.pStream->GetEventCount()) {
            cursor.nStartUTicks = cursor.pStream->GetStart().GetTicks();
            m_heap.push_back(HeapKey(NextTicks(cursor), i));
        }
    }
    std::make_heap(m_heap.begin(), m_heap.end(), std::greater<>());
    m_bHeapValid = true;
}

std::uint64_t CMergedEventList::HeapKey(int nTicks, int nCursor)
{
    // The sign bit flipped keeps negative ticks before positive ones as unsigned numbers.
    const std::uint64_t nOrderedTicks = static_cast<std::uint32_t>(nTicks) ^ 0x80000000u;
    // Tick -1 becomes 0x7FFFFFFF and tick 0 becomes 0x80000000, so -1 sorts first; at equal ticks
    // the lower cursor number decides.
    return nOrderedTicks << 32 | static_cast<std::uint32_t>(nCursor);
}

// Needs nStartUTicks from BuildHeap and nNext below the event count. The start is added before
// rounding, so the sum is rounded once.
int CMergedEventList::NextTicks(const CCursor& cursor)
{
    const CEvent* pEvent = cursor.pStream->GetChild(cursor.nNext);
    return RoundUTicksToTicks(cursor.nStartUTicks + pEvent->GetTimeUTicksFrom(cursor.nStartUTicks));
}

// Expects a heap in order but for its top. The moving key is held aside while smaller children
// rise, and is written once, where no child is smaller. The children of entry i are 2i + 1 and 2i
// + 2.
void CMergedEventList::SiftDownTop()
{
    const size_t nSize = m_heap.size();
    if (nSize < 2)
        return;
    const std::uint64_t nMoving = m_heap.front();
    size_t i = 0;
    for (;;) {
        size_t nChild = 2 * i + 1;
        if (nChild >= nSize)
            break;
        if (nChild + 1 < nSize && m_heap[nChild + 1] < m_heap[nChild])
            ++nChild;
        if (nMoving <= m_heap[nChild])
            break;
        m_heap[i] = m_heap[nChild];
        i = nChild;
    }
    m_heap[i] = nMoving;
}

// Needed after a rebuild that changes which events are listed, since m_nScanFloor is a merged
// index. Bank and patch keep their last values until the next Update.
void CPatchTracker::Reset()
{
    m_bFound = FALSE;
    m_bFresh = TRUE;
}

void CPatchTracker::Update(const CTrackProps& props, CMergedEventList& list, int nTick)
{
    if (list.GetTotal() == 0) {
        m_nBank = props.GetBank();
        m_nPatch = props.GetPatch();
        return;
    }
    if (m_bFresh) {
        m_bFresh = FALSE;
        m_bFound = FALSE;
        m_nBank = -1;
        m_nPatch = -1;
        m_nScanFloor = 0;
    } else if (nTick == m_nLastTick) {
        // The same tick keeps its answer without a scan, so an edited patch event calls for a
        // Reset.
        return;
    } else if (nTick < m_nLastTick) {
        // Going back, the patch found before may lie after the new tick, so the scan reaches down
        // to 0 again.
        m_nScanFloor = 0;
        m_bFound = FALSE;
    }
    m_nLastTick = nTick;
    int nIndex = list.FindIndexAfterTick(nTick);
    if (nIndex == list.GetTotal())
        --nIndex;
    const int nFloor = m_nScanFloor;
    m_nScanFloor = nIndex;
    CEvent event;
    // The floor itself is scanned again, as its event may have been later than the previous tick.
    // With events at 0, 96 and 192, tick 50 starts at index 1 and sets the floor to 1; tick 100
    // starts at 2 and goes down to 1, where 96 now counts.
    for (int i = nIndex; i >= nFloor; --i) {
        list.CopyEventAt(event, i);
        if (event.GetKind() == CEvent::Patch && event.GetTickTime() <= nTick) {
            m_nBank = event.GetBank();
            m_nPatch = event.GetPatch();
            m_bFound = TRUE;
            return;
        }
    }
    // An earlier find stays in force when the new stretch holds no patch event. Without one the
    // props are read again, so a change there is followed.
    if (!m_bFound) {
        m_nBank = props.GetBank();
        m_nPatch = props.GetPatch();
    }
}
