#pragma once
// Small undoable actions that add or change one tempo entry or one marker of a song, for the
// rulers, the tempo and marker views and their dialogs.
//
// A tempo edit is made on a new copy of the song's time server, which is then given to the
// song (and its selection) at once: undo data made earlier keep the map they were made with,
// and the engine's threads, which read the song's tempo map while it plays, only ever see a
// finished map. An engine thread holds its own reference to the server it works with, so the
// previous server outlives the change for as long as a reader needs it.
// Thread: user-interface thread. Adding a tempo pauses playback (edit guard); changing one
// pauses it only when the song is not on the internal clock, and otherwise holds only the play
// thread while the song's tracks and streams are rebound to the new server.
// Ownership: an action belongs to its creator until an undo list or a composite takes it.
#include "editing/Command.h"
#include "foundation/WComPtr.h"
#include "model/MarkerList.h"
#include "model/TempoMap.h"

class CSeq;
class CView;
struct ITimeServer;

class CAddTempo final : public CUndoAction
{
public:
    CAddTempo(CSeq* pSeq, const CTempoEntry& entry);
    CString GetName() override;
    // Refused (0) while the transport records.
    BOOL Perform(CView* pSender);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    CSeq* m_pSeq;                          // borrowed
    int m_nIndex = -1;
    CTempoEntry m_entry;
    // The entry the addition replaced at the same tick; undo puts it back.
    BOOL m_bReplacedEntry = FALSE;
    CTempoEntry m_replacedEntry;
    CWComPtr<ITimeServer> m_pReplaced;     // the server the song had before Perform
};

class CModifyTempo final : public CUndoAction
{
public:
    CModifyTempo(CSeq* pSeq, int nIndex, const CTempoEntry& entry);
    CString GetName() override;
    // Refused (0) while the transport records, and for an index outside the map.
    BOOL Perform(CView* pSender);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    // Publishes a copy of the song's time server with entry m_nIndex set to put; the entry
    // there before goes to *pTaken. 0, the song unchanged, on failure.
    BOOL Exchange(CView* pSender, CTempoEntry* pTaken, const CTempoEntry& put);

    CSeq* m_pSeq;                          // borrowed
    int m_nIndex;
    CTempoEntry m_oldEntry;
    CTempoEntry m_newEntry;
    CWComPtr<ITimeServer> m_pReplaced;     // the server replaced last
};

class CAddMarker final : public CUndoAction
{
public:
    CAddMarker(CSeq* pSeq, const CMarkerList::Marker& marker);
    CString GetName() override;
    BOOL Perform(CView* pSender);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    BOOL Add(CView* pSender);
    void Notify(CView* pSender);

    CSeq* m_pSeq;   // borrowed
    CMarkerList::Marker m_marker;
    BOOL m_bNotify = TRUE;
};

class CRemoveMarker final : public CUndoAction
{
public:
    CRemoveMarker(CSeq* pSeq, int nIndex);
    // A performed removal, or null.
    static CRemoveMarker* Create(CSeq* pSeq, int nIndex, CView* pSender);
    CString GetName() override;
    BOOL Perform(CView* pSender);
    BOOL Undo() override;
    // Finds the removed marker by its contents when the list changed meanwhile.
    BOOL Redo() override;

private:
    CSeq* m_pSeq;   // borrowed
    CMarkerList::Marker m_marker;
    int m_nIndex;
    BOOL m_bNotify = TRUE;
};

class CModifyMarker final : public CUndoAction
{
public:
    CModifyMarker(CSeq* pSeq, int nIndex, const CMarkerList::Marker& marker);
    // A performed change, or null.
    static CModifyMarker* Create(CSeq* pSeq, int nIndex, const CMarkerList::Marker& marker,
                                 CView* pSender);
    CString GetName() override;
    BOOL Perform(CView* pSender);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    // Puts put in place of find (at m_nIndex, else wherever the list now holds it).
    BOOL Exchange(const CMarkerList::Marker& find, const CMarkerList::Marker& put);

    CSeq* m_pSeq;   // borrowed
    CMarkerList::Marker m_newMarker;
    CMarkerList::Marker m_oldMarker;
    int m_nIndex;
    BOOL m_bNotify = TRUE;
};

// Perform and add to the undo list of the song's document; 1 on success. On failure, or when
// the list refuses, a performed action is undone; the action is deleted and 0 returned.
BOOL UndoableAddTempo(CSeq* pSeq, const CTempoEntry& entry, CView* pSender);
BOOL UndoableModifyTempo(CSeq* pSeq, int nIndex, const CTempoEntry& entry, CView* pSender);
BOOL UndoableAddMarker(CSeq* pSeq, const CMarkerList::Marker& marker, CView* pSender);
BOOL UndoableRemoveMarker(CSeq* pSeq, int nIndex, CView* pSender);
BOOL UndoableModifyMarker(CSeq* pSeq, int nIndex, const CMarkerList::Marker& marker,
                          CView* pSender);
