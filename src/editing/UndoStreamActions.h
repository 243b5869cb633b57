#pragma once
// Undoable actions over whole streams and groups of actions: a clip created or destroyed in a
// track, several actions kept as one history entry, command-style undo data taken around a
// change made by code that is not a command (a track, the whole song, the tempo or meter
// map), an overwrite recording, and a recording take.
// A stream out of the song waits in a parking song of the action's own, in a copy of its track,
// so the stream object keeps its identity for the views and the selection.
// Thread: user-interface thread; stream moves and swaps run under the edit guard.
// Ownership: each action owns its parking song (and a stream parked there), its undo data and
// its parts; streams and tracks of the song are borrowed.
#include <functional>
#include <vector>

#include "editing/Command.h"
#include "editing/WipeRanges.h"
#include "foundation/Set.h"
#include "foundation/WArray.h"

class CBaseDocument;
class CMeterMap;
class CSelection;
class CSeq;
class CStream;
class CTempoMap;
class CTrack;
class CView;

// What CCreateStream and CDestroyStream share: moving the stream between its track and a copy
// of that track in the parking song.
class CStreamParkingAction : public CUndoAction
{
public:
    ~CStreamParkingAction() override;
    CString GetName() override { return CString(); }

protected:
    explicit CStreamParkingAction(CStream* pStream);
    // Makes the parking song and track; 0 when either cannot be made.
    BOOL MakeParking();
    void Park(CView* pSender);
    void Unpark(CView* pSender);
    // Undo (bUndo) or redo of a creation (bCreation) or a destruction, which mirror each other:
    // undoing a creation and redoing a destruction park the stream, the other two bring it
    // back. 0, nothing changed, when the action is not in the state the step starts from.
    BOOL Step(bool bUndo, bool bCreation);

    CStream* m_pStream;               // borrowed
    CTrack* m_pTrack;                 // borrowed
    CSeq* m_pSeq;                     // borrowed
    CTrack* m_pParkTrack = nullptr;   // owned by the parking song
    CSeq* m_pParkSeq = nullptr;       // owned
};

// The caller created the stream in its track just before.
class CCreateStream final : public CStreamParkingAction
{
public:
    explicit CCreateStream(CStream* pStream) : CStreamParkingAction(pStream) {}
    BOOL Perform(CView* pSender);
    BOOL Undo() override { return Step(true, true); }
    BOOL Redo() override { return Step(false, true); }
};

class CDestroyStream final : public CStreamParkingAction
{
public:
    explicit CDestroyStream(CStream* pStream) : CStreamParkingAction(pStream) {}
    BOOL Perform(CView* pSender);
    BOOL Undo() override { return Step(true, false); }
    BOOL Redo() override { return Step(false, false); }
};

// Parts already performed, undone last first and redone first first. When a part fails, the
// parts this pass already handled are taken back, the composite stays as it was and the call
// answers 0, so the history never holds a half-undone group.
class CUndoComposite : public CUndoAction
{
public:
    // The name is the text of string nNameId after its first line feed (all of it without one).
    explicit CUndoComposite(UINT nNameId) : m_nNameId(nNameId) {}
    ~CUndoComposite() override;

    CString GetName() override;
    BOOL IsDone() override { return !m_bUndone; }
    BOOL IsUndone() override { return m_bUndone; }
    BOOL Undo() override;
    BOOL Redo() override;

    // Takes pAction; 0, the caller keeping it, when memory fails.
    BOOL Add(CUndoAction* pAction);
    // Undoes the parts from the last to the first and deletes them: for a builder that could
    // not complete the group.
    void Rollback();
    int GetCount() const { return m_parts.GetCount(); }

private:
    UINT m_nNameId;
    BOOL m_bUndone = FALSE;
    CWArray<CUndoAction*> m_parts{16};   // owned
};

// A composite that tells the tracks of a stream (and of the streams linked to it in its song)
// that their events changed, after every undo and redo.
class CUndoCompositeNotify final : public CUndoComposite
{
public:
    CUndoCompositeNotify(UINT nNameId, CStream* pStream);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    void Notify();

    CSet<int> m_tracks;
    CSeq* m_pSeq;   // borrowed
};

// Command-style undo for code that changes the song directly: the creating function hands out
// duplicates, the caller changes them, and Commit swaps them in.
class CUndoDupeAndSwap : public CUndoAction
{
public:
    ~CUndoDupeAndSwap() override;
    // Null, with nothing left, on failure. The track, with every stream of it and the streams
    // linked to them.
    static CUndoDupeAndSwap* Create(UINT nNameId, CSelection* pSelection, CTrack* pTrack,
                                    CTrack** ppDuplicate);
    // Every track with its streams.
    static CUndoDupeAndSwap* CreateForSequence(UINT nNameId, CSelection* pSelection, CSeq* pSeq,
                                               CSeq** ppDuplicate);
    static CUndoDupeAndSwap* CreateForTempoMap(UINT nNameId, CSelection* pSelection, CSeq* pSeq,
                                               CTempoMap** ppDuplicate);
    static CUndoDupeAndSwap* CreateForMeterMap(UINT nNameId, CSelection* pSelection, CSeq* pSeq,
                                               CMeterMap** ppDuplicate);

    CString GetName() override;
    // Swaps the duplicates in and adds the action to the document's undo list. 0 when it was
    // committed already, or there is no document (nothing swapped), or the list refuses it
    // (swapped back). The caller deletes an action not committed.
    BOOL Commit();
    // Swaps without adding, for callers that add it to a composite; 0 when committed already.
    BOOL CommitWithoutAdding();
    BOOL Undo() override;
    BOOL Redo() override;

protected:
    // Takes pUndoData, state new: the wipe of an overwrite recording.
    CUndoDupeAndSwap(UINT nNameId, CDuperSwapper* pUndoData);
    CDuperSwapper* GetUndoData() const { return m_pUndoData; }

private:
    static CUndoDupeAndSwap* Begin(UINT nNameId, CSelection* pSelection, CSeq* pSeq);
    // Begin with the song's time server duplicated; null when either fails.
    static CUndoDupeAndSwap* BeginWithTimeServer(UINT nNameId, CSelection* pSelection, CSeq* pSeq);
    BOOL DuplicateTrackWithStreams(CTrack* pTrack, CTrack** ppDuplicate);
    // Every step of this action swaps the song with its duplicate: from state nFrom to nTo.
    // 0, nothing changed, in another state or without undo data.
    BOOL SwapFromTo(int nFrom, int nTo);

    CDuperSwapper* m_pUndoData;        // owned
    CBaseDocument* m_pDoc = nullptr;   // borrowed
    UINT m_nNameId;
};

// The undo entry of a recording in overwrite mode: the recorded ranges wiped out of the old
// clips.
class CUndoWipe final : public CUndoDupeAndSwap
{
public:
    // State new; null when memory fails.
    static CUndoWipe* Create(CSeq* pSeq, CSelection* pSelection);
    // Wipes every range out of the clips of the tracks that take part, the recorded streams
    // excepted: with armed tracks in the song, the tracks isRecording accepts, each range on
    // each; without, every track, with the ranges of its own number and, when isRecording
    // accepts it, all of them. 1 when something was wiped (the action is then swapped in and
    // done); 0 when nothing was or memory failed, the song unchanged.
    BOOL Wipe(const std::vector<CWipeRecRange>& ranges, const CSet<CStream*>& recorded,
              const std::function<bool(CTrack*)>& isRecording);

private:
    explicit CUndoWipe(CDuperSwapper* pUndoData);
};

// What WipeStreamRange did to a clip.
constexpr int kWipeFailed = -1;      // memory failed; the clip is as it was
constexpr int kWipeChanged = 0;      // cropped, or split around the range
constexpr int kWipeUntouched = 1;    // the clip does not meet the range
constexpr int kWipeRemoved = 2;      // wholly inside the range: deleted

// Wipes [nStart, nEnd) (uticks) out of pClip's window, pClip a stream of pHolder's duplicate
// song (a duplicate, or a stream made there). A split leaves the head in pClip and the tail in
// a new stream of its track, handed out through ppTail when given.
int WipeStreamRange(CDuperSwapper* pHolder, CStream* pClip, LONGLONG nStart, LONGLONG nEnd,
                    CStream** ppTail = nullptr);

// The undo entry of a recording take: undo parks the recorded streams, redo brings them back.
class CUndoRecording final : public CUndoAction
{
public:
    CUndoRecording(CBaseDocument* pDoc, const CSet<CStream*>& streams);
    ~CUndoRecording() override;
    CString GetName() override;
    BOOL IsDone() override { return !m_bUndone; }
    BOOL IsUndone() override { return m_bUndone; }
    // 0, every stream back where it was, when a track copy cannot be made.
    BOOL Undo() override;
    // 0, nothing moved, when a target track is missing from the song.
    BOOL Redo() override;

private:
    void MoveBack(int nCount);

    CBaseDocument* m_pDoc;            // borrowed
    CSeq* m_pParkSeq = nullptr;       // owned, made on the first undo
    CSet<CStream*> m_streams;
    BOOL m_bUndone = FALSE;
};
