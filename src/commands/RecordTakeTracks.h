#pragma once
// Loop recording with each take in a track of its own: the tracks after the one recorded on
// that receive the later takes, and the takes moved onto them.
// Thread: user-interface thread.
// Ownership: an action belongs to its creator until a composite or the undo list takes it.
#include "commands/TrackRenumbering.h"
#include "foundation/Set.h"

class CStream;
class CUndoComposite;

// Inserts tracks after track nTrack, each with nTrack's properties and output; the tracks above
// move up. nTrack ends disarmed and flagged as recorded over, the last new track armed.
class CCmdInsertRecTracks final : public CUndoAction
{
public:
    CCmdInsertRecTracks(CBaseDocument* pDoc, int nTrack, int nExtraTracks);
    CString GetName() override;
    // A positive count inserts that many tracks (done); zero or less removes -nCount of them
    // (undone). FALSE, nothing changed, when there is no track nTrack or the tracks above
    // cannot move.
    BOOL Apply(int nCount);
    BOOL Undo() override { return Apply(-m_nExtraTracks); }
    BOOL Redo() override { return Apply(m_nExtraTracks); }

private:
    CBaseDocument* m_pDoc;   // borrowed
    int m_nTrack;
    int m_nExtraTracks;
    CCmdTrackShift m_shift;
};

// For each track the pass's takes were recorded on, from the highest down, the tracks for its
// later takes, into step; then take k of track T moves to track T + k.
void InsertTakeTracks(CBaseDocument* pDoc, const CSet<CStream*>& recorded, int nTakes, CUndoComposite& step);
