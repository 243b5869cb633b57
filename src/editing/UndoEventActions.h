#pragma once
// Small undoable actions for views, tools and dialogs that change one event of a stream: each
// keeps just what reverses it (the event, its place, the clip windows it may have widened),
// performs the change once and then toggles it. The Undoable... functions perform an action
// and put it on the undo list of the song's document in one call; the Create functions
// perform one without adding it, for callers that gather several into a composite.
// Thread: user-interface thread; changes of audio events run under the edit guard.
// Ownership: an action owns its events' payloads and its crop snapshot; it belongs to its
// creator until an undo list or a composite takes it.
#include <vector>

#include "editing/Command.h"
#include "foundation/Dict.h"
#include "foundation/XTime.h"
#include "model/Event.h"

class CBaseDocument;
class CSelection;
class CSeq;
class CStream;
class CView;

// The clip windows (start, trim offset, length) of a stream and of every stream of its song
// sharing its events, read at construction and written back by Restore.
class CCropSnapshot
{
public:
    explicit CCropSnapshot(CStream* pStream);
    ~CCropSnapshot();
    CCropSnapshot(const CCropSnapshot&) = delete;
    CCropSnapshot& operator=(const CCropSnapshot&) = delete;

    void Restore();

private:
    struct StmBounds
    {
        CXTime start;
        CXTime offset;
        CXTime length;
    };
    CStream* m_pStream;                        // borrowed
    CDict<CStream*, StmBounds*> m_bounds;      // owned records
};

// Hint 14 for every track of the stream's song holding the stream or a stream sharing its
// events, ascending. With such a linked stream in the song the hints carry no sender, so the
// sending view refreshes too.
void NotifyTracksOfStream(CView* pSender, CStream* pStream);

// Puts a performed action on pDoc's undo list. When there is no document or the list refuses
// it, the action is undone, so no change escapes the history; either way the caller no longer
// owns it (refused actions are deleted). 1 when the list took it.
BOOL AddPerformedAction(CBaseDocument* pDoc, CUndoAction* pAction);

// An audio event (kind 4), whatever else its kind word carries.
bool IsAudioEvent(const CEvent& event);

class CInsertEvent final : public CUndoAction
{
public:
    // event is in song time; the crop snapshot is taken here.
    CInsertEvent(CStream* pStream, int nIndex, const CEvent& event);
    CString GetName() override;
    // 0, nothing changed, when the stream refuses the event.
    BOOL Perform(CView* pSender);
    // Takes the event as it now is at the index (a later redo inserts that), removes it and
    // puts every linked clip window back as it was before the insertion.
    BOOL Undo() override;
    BOOL Redo() override;

private:
    BOOL Insert(CView* pSender);

    CStream* m_pStream;        // borrowed
    int m_nIndex;
    CEvent m_event;
    LONGLONG m_nOffset = 0;    // uticks: the event's time minus the stream start, at insertion
    CCropSnapshot m_crop;
    BOOL m_bNotify = TRUE;
};

// Removes one event. When it is the last event of its clip and the clip is to go with it, the
// removal takes the command road, so that the clip and every clip of the track with its id
// leave the song with full undo data.
class CRemoveEvent final : public CCommand
{
public:
    CRemoveEvent(CStream* pStream, int nIndex, BOOL bDeleteEmptyClip, BOOL bNotify);
    // A performed removal, or null (nothing changed).
    static CRemoveEvent* Create(CStream* pStream, int nIndex, CSelection* pSelection,
                                BOOL bDeleteEmptyClip, BOOL bNotify);

    CString GetName() override;
    UINT GetCommandId() override { return 0; }
    BOOL Execute(CSelection* pSelection) override;
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    BOOL Undo() override;
    BOOL Redo() override;

private:
    BOOL RemoveDirectly();

    CStream* m_pStream;          // borrowed; the duplicate between Prepare and DoIt
    CStream* m_pOriginal;        // borrowed
    int m_nIndex;
    CEvent m_event;
    BOOL m_bNotify;
    BOOL m_bDeleteEmptyClip;
    BOOL m_bCommandRoad = FALSE;
};

// Replaces one event, possibly moving it to another time or stream.
class CModifyEvent final : public CUndoAction
{
public:
    // pszName null or empty: the default name. The crop snapshot of pNewStream is taken here.
    CModifyEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream, const CEvent& newEvent,
                 BOOL bPlaceAfter, const char* pszName);
    // A performed change with the event's new index in *pNewIndex, or null (nothing changed).
    static CModifyEvent* Create(CStream* pOldStream, int nOldIndex, CStream* pNewStream,
                                const CEvent& newEvent, CView* pSender, BOOL bPlaceAfter,
                                int* pNewIndex, const char* pszName);

    CString GetName() override;
    BOOL Perform(CView* pSender, int* pNewIndex);
    BOOL Undo() override;
    BOOL Redo() override;

private:
    // Takes pFrom's event at nFromIndex out of pFromStream and puts pTo in pToStream at
    // nToIndex, or replaces in place when bInPlace. A failed insertion puts the removed event
    // back; 0 then, nothing changed.
    static BOOL Exchange(CStream* pFromStream, int nFromIndex, const CEvent& from,
                         CStream* pToStream, int nToIndex, const CEvent& to, BOOL bInPlace);
    BOOL InPlace() const { return m_pOldStream == m_pNewStream && m_nOldIndex == m_nNewIndex; }
    void NotifyBoth(CView* pSender);

    CStream* m_pOldStream;     // borrowed
    int m_nOldIndex;
    CEvent m_oldEvent;
    CStream* m_pNewStream;     // borrowed
    int m_nNewIndex = -1;
    CEvent m_newEvent;
    BOOL m_bPlaceAfter;
    BOOL m_bNotify = TRUE;
    CString m_strName;
    LONGLONG m_nOffset = 0;    // uticks: the new event's time minus the new stream's start
    CCropSnapshot m_crop;
};

// Perform and add to the undo list of the song's document; 1 on success. On failure, or when
// the list refuses, a performed action is undone; the action is deleted and 0 returned.
BOOL UndoableInsertEvent(CStream* pStream, int nIndex, const CEvent& event, CView* pSender);
// Several events (song time) into one stream, each at the index its time finds, as one undo
// step named as an insertion; on failure nothing of them stays and 0 is returned.
BOOL UndoableInsertEvents(CStream* pStream, const std::vector<CEvent>& events, CView* pSender);
// The same for a stream the caller has just created for the event: the creation and the
// insertion are one undo step named nNameId, so that one undo leaves the track as it was. On
// failure the stream is deleted and nothing is left changed.
BOOL UndoableInsertEventInNewClip(CStream* pNewStream, int nIndex, const CEvent& event, UINT nNameId,
                                  CView* pSender);
BOOL UndoableRemoveEvent(CStream* pStream, int nIndex, CSelection* pSelection);
BOOL UndoableModifyEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream,
                         const CEvent& newEvent, CView* pSender, BOOL bPlaceAfter,
                         int* pNewIndex, const char* pszName);

// Registers the names of the undo actions; the program and the tests call it once.
void RegisterUndoActionResources();
