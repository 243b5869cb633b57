#pragma once
// A time-ordered walk over every event of a set of tracks without copying them: each stream of
// the tracks gets a cursor, and the cursors are merged by absolute tick, so that the events are
// reached by one running index (the merged index) from 0 to the total count. Of events at the
// same tick, the stream that comes first (lower track number, then track stream order) comes
// first. Walking forwards keeps the cursors in a heap by (tick, stream order), so a step costs
// the logarithm of the stream count rather than a look at every stream; songs of hundreds of
// tracks are walked whole by views, playback and export. The heap holds each cursor's tick and
// number in one integer and each stream's start as the walk began, so that a step reads no
// more than the event it reaches. CPatchTracker uses the walk to tell
// which bank and patch are in effect at a tick.
// Thread: user-interface thread, like the tracks it walks.
// Ownership: owns its cursors; the track dictionary and the streams stay their owners'. The
// list holds plain stream pointers: after streams were added to or removed from the tracks it
// must be rebuilt (ResetAt) before walking again. Next keeps the ticks it read of each
// stream's next event and each stream's start: after event times or clip starts were edited,
// seek (SeekTick, Seek) before Next.
// A filter, when set, leaves events out of the walk: positions and the total count only the
// events it lists. It is asked once per event at each Rebuild, which remembers the answers.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/Dict.h"
#include "platform/base/Types.h"

class CEvent;
class CStream;
class CTrack;
class CTrackProps;

class CMergedEventList
{
public:
    // Seek modes.
    static constexpr int kSeekIndex = 0;     // to a merged index
    static constexpr int kSeekStep = 1;      // n steps forwards (n > 0) or backwards (n < 0)
    static constexpr int kSeekFromEnd = 2;   // to n events before the end

    // Empty until built: no cursors, position and total 0.
    explicit CMergedEventList(CDict<int, CTrack*>& tracks);
    ~CMergedEventList();
    CMergedEventList(const CMergedEventList&) = delete;
    CMergedEventList& operator=(const CMergedEventList&) = delete;

    // Which events the walk lists (the stream and the event's index); an empty filter lists
    // every event. Takes effect at the next Rebuild.
    using CEventFilter = std::function<bool(CStream* pStream, int nIndex)>;
    void SetFilter(CEventFilter filter) { m_filter = std::move(filter); }

    // One cursor per stream of the tracks, all at the very start. When memory fails the list
    // is empty (no cursors, total 0) and every walk ends at once.
    void Rebuild();
    // Rebuild, then SeekTick. Returns the merged index reached.
    int ResetAt(int nTick);
    // SeekTick without rebuilding.
    int MoveToTick(int nTick);
    // Puts the position on the first event at or after nTick (absolute ticks); the position is
    // then the number of events, over all streams, before the tick.
    int SeekTick(int nTick);

    // One event forwards; FALSE at the end.
    BOOL Next();
    // One event backwards; FALSE at the start. When the streams lost events since the list was
    // built, no cursor is ever moved before its stream's first event or past its last: a Prev
    // that finds nothing left to step back to puts the position at 0 and answers FALSE.
    BOOL Prev();
    // Moves by mode (see above) and returns the merged index reached; stepping stops early at
    // either end. Any other mode leaves the position.
    int Seek(int nMode, int n);

    // The stream and event index of the event at the position. FALSE, outputs unchanged, at the
    // end or without a current event. Either output may be null.
    BOOL GetCurrent(CStream** ppStream, int* pnIndex) const;
    // Seeks to nIndex, then GetCurrent.
    BOOL GetAt(int nIndex, CStream** ppStream, int* pnIndex);
    // A copy of the event at nIndex in song time (absolute). Past the end event is unchanged.
    CEvent& CopyEventAt(CEvent& event, int nIndex);
    CEvent& CopyEvent(CEvent& event, int nIndex) { return CopyEventAt(event, nIndex); }
    // The event record at nIndex (stored, not a copy) and its absolute tick; null past the end,
    // *pnTicks unchanged. pnTicks may be null.
    const CEvent* GetEventTicksAt(int nIndex, int* pnTicks);
    // The merged index past every event at exactly nTick.
    int FindIndexAfterTick(int nTick);

    int GetPosition() const { return m_nPosition; }
    int GetTotal() const { return m_nTotal; }

private:
    struct CCursor
    {
        CStream* pStream;
        int nNext;       // index of the stream's next listed event
        LONGLONG nStartUTicks = 0;   // the stream's start, while the cursor is in the heap
        // With a filter: entry i counts the listed events before index i, for every index up
        // to the stream's event count at the build.
        std::vector<int> listedBefore;
    };

    // The first listed event at or after index i of the cursor's stream; past the listed ones,
    // the event count the filter saw.
    static int FirstListedFrom(const CCursor& cursor, int i);
    // The last listed event before index i; -1 when none is.
    static int LastListedBefore(const CCursor& cursor, int i);
    // The listed events before index i.
    static int ListedBefore(const CCursor& cursor, int i);

    // All cursors at their streams' first events, the position 0.
    void SeekStart();
    // The cursor whose next event has the smallest tick (the lowest cursor of equal ticks);
    // -1 when every cursor is past its stream's end.
    int FindEarliestCursor() const;
    // Next's heap: every cursor before its stream's end, the earliest (as FindEarliestCursor
    // tells it) on top. Made on the first Next after any other move.
    void BuildHeap();
    // A heap entry: the cursor's next tick above its number, so that one comparison orders
    // by tick, then stream order.
    static std::uint64_t HeapKey(int nTicks, int nCursor);
    static int CursorOf(std::uint64_t nKey) { return static_cast<int>(nKey & 0xFFFFFFFFu); }
    // The absolute tick of the cursor's next event, from the start read by BuildHeap.
    static int NextTicks(const CCursor& cursor);
    // Restores the heap after the top entry's key grew.
    void SiftDownTop();

    int m_nPosition = 0;
    int m_nTotal = 0;
    CCursor* m_pCursors = nullptr;   // owned, m_nCount records
    int m_nCount = 0;
    int m_nCurrent = -1;             // cursor holding the event at the position, -1 none
    std::vector<std::uint64_t> m_heap;   // HeapKey entries; top m_nCurrent while m_bHeapValid
    bool m_bHeapValid = false;
    CDict<int, CTrack*>& m_tracks;   // not owned
    CEventFilter m_filter;
};

// The bank and patch in effect at a tick on one track: the last patch event at or before the
// tick among the walked events, else the track's own bank and patch. Walking forwards, each
// update scans only the events the previous one had not reached.
class CPatchTracker
{
public:
    // The next Update starts afresh.
    void Reset();
    // Leaves the answer in GetBank and GetPatch. props are the track's properties, answered
    // while no patch event lies at or before the tick.
    void Update(const CTrackProps& props, CMergedEventList& list, int nTick);

    // -1 none. A patch event gives its 16-bit bank as stored (0xFFFF when it names none).
    int GetBank() const { return m_nBank; }
    int GetPatch() const { return m_nPatch; }

private:
    BOOL m_bFound = FALSE;
    BOOL m_bFresh = TRUE;
    int m_nScanFloor = 0;   // merged index below which the last scan started
    int m_nLastTick = 0;
    int m_nBank = -1;
    int m_nPatch = -1;
};
