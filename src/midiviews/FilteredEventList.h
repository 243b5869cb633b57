#pragma once
// The rows of an event list: the events of the shown tracks merged into one time-ordered walk
// (CMergedEventList), leaving out the kinds the user hid, events before time 0 (audio events
// are listed at any time) and, unless everything is shown, events outside their clip's window.
// Of events at one tick the earlier stream (lower track number, then the track's stream order)
// comes first. The list never copies events: a row is reached by stepping the walk from the
// current position, so drawing rows in order costs one step each.
// Thread: user-interface thread, like the tracks it walks.
// Ownership: the track dictionary is the view's. After tracks, clips, events or the filter
// changed, Rebuild (or RebuildAt) before reading rows again.
#include <bitset>

#include "foundation/Dict.h"
#include "model/MergedEventList.h"
#include "platform/base/Types.h"

class CEvent;
class CStream;
class CTrack;

class CFilteredEventList
{
public:
    // Modes of SeekRow.
    static constexpr int kSeekRow = CMergedEventList::kSeekIndex;       // to an absolute row
    static constexpr int kSeekStep = CMergedEventList::kSeekStep;       // n rows on (or back)
    static constexpr int kSeekFromEnd = CMergedEventList::kSeekFromEnd; // n rows before the end

    // Empty until built; every kind shown, events outside clip windows left out.
    explicit CFilteredEventList(CDict<int, CTrack*>& tracks);

    // Cursors over every clip of the shown tracks, the listed events counted.
    void Rebuild();
    // Rebuild, then SeekTime; the row reached.
    int RebuildAt(int nTicks);
    // The row of the first listed event at or after nTicks (the count when none is).
    int SeekTime(int nTicks);
    // Moves by mode and returns the row reached; row 0 starts afresh.
    int SeekRow(int nRow, int nMode = kSeekRow);
    // The stream and index of the row's event; FALSE at or beyond the count.
    BOOL GetAt(int nRow, CStream** ppStream, int* pnIndex);
    // A copy of the row's event in song time; kind none at or beyond the count.
    CEvent CopyAt(int nRow);
    // The row of the event at nIndex of pStream; -1 when the list does not hold it.
    int RowOf(CStream* pStream, int nIndex);

    int GetCount() const { return m_list.GetTotal(); }
    int GetPosition() const { return m_list.GetPosition(); }

    // Kinds are channel kinds without their channel, or the other kind bytes.
    BOOL IsKindShown(int nKind) const;
    void SetKindShown(int nKind, BOOL bShow);
    void ToggleKind(int nKind);
    // Whether events outside their clip's window are listed too.
    BOOL IsShowingAll() const { return m_bShowAll; }
    void SetShowAll(BOOL bShowAll) { m_bShowAll = bShowAll ? 1 : 0; }

private:
    bool IsListed(CStream* pStream, int nIndex) const;

    std::bitset<256> m_hidden;   // by kind byte
    DWORD m_bShowAll = 0;
    CMergedEventList m_list;
};
