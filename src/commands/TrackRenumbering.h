#pragma once
// The actions that change which tracks exist or which numbers they carry: deleting tracks with
// their clips, wiping a track's clips, shifting every track from a number on, and applying a
// table of new numbers (a track dragged to another place, the tracks sorted). Ordinary tracks
// are numbered 0..2046; 2047 is the bus pseudo-track, which never moves.
// Thread: user-interface thread.
// Ownership: an action belongs to its creator until a composite or the undo list takes it.
#include <array>

#include "editing/Command.h"
#include "editing/ForEach.h"

class CBaseDocument;
class CTrack;

// The last number an ordinary track may carry.
constexpr int kLastOrdinaryTrack = 2046;
// A table of new numbers indexed by the old number (2048 entries; T[i] = i: track i stays).
using CTrackNumberTable = std::array<WORD, 2048>;

// Deletes the selected tracks (by number, or with selected events) or else the current track,
// with all their clips. Sends no hint of its own; the caller refreshes.
class CCmdTrackKill final : public CCommand, public IForEachTrack
{
public:
    static constexpr UINT kCommandId = 32930;
    UINT GetCommandId() override { return kCommandId; }
    // Keeps every clip of the selected and current tracks with the clips linked to them.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // FALSE when neither a selected nor a current track exists.
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CTrack* pTrack) override;
};

// Deletes every clip of the selected tracks (or the current track) and keeps the tracks; the
// clips linked to them on other tracks stay. Hint 14 for each track it touched.
class CCmdTrackWipe final : public CCommand, public IForEachTrack
{
public:
    static constexpr UINT kCommandId = 32931;
    UINT GetCommandId() override { return kCommandId; }
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CTrack* pTrack) override;
};

// Enabling of the wipe: not while recording; when the selection touches a track, or else when
// the current track has a clip.
BOOL CanWipeTracks(CSelection* pSelection);

// Moves every ordinary track numbered nFirst or more by nShift (hint 18). Done when Shift
// succeeded; the creator adds it to a composite.
class CCmdTrackShift final : public CUndoAction
{
public:
    CCmdTrackShift(CBaseDocument* pDoc, int nFirst, int nShift)
        : m_pDoc(pDoc), m_nFirst(nFirst), m_nShift(nShift) {}
    CString GetName() override;
    // 0, nothing moved, when a track would leave 0..2046 or land on a track that stays.
    BOOL Shift(int nFirst, int nShift);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    CBaseDocument* m_pDoc;   // borrowed
    int m_nFirst;
    int m_nShift;
};

// Gives the tracks the numbers of a table through temporary numbers above the real ones, so
// that no two tracks ever hold one number (hint 19 with the table). The table must be a
// renumbering of existing ordinary tracks onto numbers 0..2046 that no staying track holds.
class CTrackRenumbering : public CUndoAction
{
public:
    // 0, nothing moved, for a table that is no such renumbering.
    BOOL Apply(const CTrackNumberTable& table);
    // Apply the inverse table / the table again.
    BOOL Undo() override;
    BOOL Redo() override;
    const CTrackNumberTable& GetTable() const { return m_table; }

protected:
    CTrackRenumbering(CBaseDocument* pDoc, const CTrackNumberTable& table) : m_pDoc(pDoc), m_table(table) {}

private:
    CBaseDocument* m_pDoc;   // borrowed
    CTrackNumberTable m_table;
};

// The track view's drag of a track to another place ("Drag Move").
class CCmdMoveTrack final : public CTrackRenumbering
{
public:
    CCmdMoveTrack(CBaseDocument* pDoc, const CTrackNumberTable& table) : CTrackRenumbering(pDoc, table) {}
    CString GetName() override;
};

// The table that moves track s to d, the tracks between moving by one to make room; the
// identity when d equals s or lies outside 0..2046.
CTrackNumberTable MakeDragTable(int s, int d);
// Applies a move and adds it to pDoc's undo list; 0 when either fails (nothing changed).
BOOL MoveTrack(CBaseDocument* pDoc, const CTrackNumberTable& table);

// The identity table.
CTrackNumberTable IdentityTrackTable();
