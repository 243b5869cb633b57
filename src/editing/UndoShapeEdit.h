#pragma once
// Undoable edits of one node of an automation envelope by the envelope tools. Inserting or
// changing a node may merge it with its neighbours, so these actions keep the whole envelope:
// undo and redo exchange the stream's events (and its clip windows) with the copy taken
// before, which also takes back node edits made meanwhile without undo.
// Thread: user-interface thread; the envelope is changed under the edit guard.
// Ownership: an action owns its copy of the events; it belongs to its creator until an undo
// list or a composite takes it.
#include <memory>

#include "editing/Command.h"
#include "foundation/WArray.h"
#include "model/Event.h"

class CBaseDocument;
class CCropSnapshot;
class CStream;
class CView;

class CUndoShapeEdit : public CUndoAction
{
public:
    ~CUndoShapeEdit() override;
    // Copies the envelope, then applies the edit under the edit guard. 0, nothing changed,
    // when the copy cannot be made or the edit fails.
    BOOL Perform(CView* pSender);
    BOOL Undo() override;
    BOOL Redo() override;

protected:
    CUndoShapeEdit(CBaseDocument* pDoc, CStream* pStream, BOOL bNotify);
    // The edit itself.
    virtual BOOL Apply() = 0;

    CStream* m_pStream;   // borrowed

private:
    // Puts the kept events and windows in place of the stream's, keeping those instead.
    BOOL Exchange();
    BOOL TakeSnapshot(CWArray<CEvent*>& events);
    static void FreeSnapshot(CWArray<CEvent*>& events);

    CBaseDocument* m_pDoc;                   // borrowed
    CWArray<CEvent*> m_snapshot{16};         // owned copies, stream-relative times
    std::unique_ptr<CCropSnapshot> m_pCrop;
    BOOL m_bNotify;
};

class CInsertShapeEvent final : public CUndoShapeEdit
{
public:
    // A performed insertion of event (song time) at nIndex, or null.
    static CInsertShapeEvent* Create(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                                     const CEvent& event, CView* pSender, BOOL bNotify);
    CString GetName() override;

private:
    CInsertShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex, const CEvent& event,
                      BOOL bNotify);
    BOOL Apply() override;

    int m_nIndex;
    CEvent m_event;
};

class CModifyShapeEvent final : public CUndoShapeEdit
{
public:
    // A performed replacement of the node at nIndex by event (song time), or null.
    static CModifyShapeEvent* Create(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                                     const CEvent& event, CView* pSender);
    CString GetName() override;

private:
    CModifyShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex, const CEvent& event);
    BOOL Apply() override;

    int m_nIndex;
    CEvent m_event;
};

// Perform and add to pDoc's undo list; 1 on success. A performed action the list refuses is
// undone; a failed or refused action is deleted and 0 returned.
BOOL UndoableInsertShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                              const CEvent& event, CView* pSender);
BOOL UndoableModifyShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                              const CEvent& event, CView* pSender);
