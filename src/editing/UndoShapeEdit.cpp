/*
 * Undoes edits of a stream by keeping copies of its whole event list instead of the one changed
 * event. Perform copies the events and clip windows, then calls the derived class's Apply for the
 * actual change; Undo and Redo both go through Exchange, which swaps the stream's contents with
 * the kept copy. The state runs from created to done and then alternates between undone and done,
 * and a call in the wrong state returns 0. The two derived classes supply just a name and an
 * Apply.
 */
#include "editing/UndoShapeEdit.h"

#include <new>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoEventNames.h"
#include "foundation/ResString.h"
#include "model/Stream.h"
#include "model/Track.h"

CUndoShapeEdit::CUndoShapeEdit(CBaseDocument* pDoc, CStream* pStream, BOOL bNotify)
    : m_pStream(pStream), m_pDoc(pDoc), m_bNotify(bNotify)
{
}

CUndoShapeEdit::~CUndoShapeEdit()
{
    FreeSnapshot(m_snapshot);
}

void CUndoShapeEdit::FreeSnapshot(CWArray<CEvent*>& events)
{
    for (int i = 0; i < events.GetCount(); ++i)
        delete events.GetAt(i);
    events.RemoveAll();
}

// Appends a heap copy of each event in stream order; the caller owns them. If a copy cannot be
// made or stored, those already gathered are freed, so a failure leaves the array empty.
BOOL CUndoShapeEdit::TakeSnapshot(CWArray<CEvent*>& events)
{
    for (int i = 0; i < m_pStream->GetEventCount(); ++i) {
        CEvent* pCopy = new (std::nothrow) CEvent(*m_pStream->GetChild(i));
        if (!pCopy || !events.InsertAt(-1, pCopy)) {
            delete pCopy;
            FreeSnapshot(events);
            return FALSE;
        }
    }
    return TRUE;
}

// Runs once per action, as it needs the created state. The copies are taken before Apply because
// they are what Undo puts back. A failing Apply must itself leave the stream as it found it: here
// its copies are just dropped, not written back.
BOOL CUndoShapeEdit::Perform(CView* pSender)
{
    if (m_nState != kCreated || !TakeSnapshot(m_snapshot))
        return FALSE;
    m_pCrop = std::make_unique<CCropSnapshot>(m_pStream);
    {
        // The inner block ends the guard before the views are notified.
        CPauseEngine guard(m_pStream->GetSeq());
        if (!Apply()) {
            FreeSnapshot(m_snapshot);
            return FALSE;
        }
    }
    m_nState = kDone;
    if (m_bNotify)
        NotifyTracksOfStream(pSender, m_pStream);
    return TRUE;
}

// One swap serves both directions. After an insertion into 3 events the copy holds 3 and the
// stream 4; Undo leaves 3 in the stream and 4 in the copy, and Redo swaps them again. The current
// contents are copied first, so that they can become the next copy or be put back.
BOOL CUndoShapeEdit::Exchange()
{
    CWArray<CEvent*> current{16};
    if (!TakeSnapshot(current))
        return FALSE;
    auto pCurrentCrop = std::make_unique<CCropSnapshot>(m_pStream);
    {
        CPauseEngine guard(m_pStream->GetSeq());
        m_pStream->RemoveAllEvents();
        if (m_pStream->GetEventCount() != 0) {
            FreeSnapshot(current);
            return FALSE;
        }
        for (int i = 0; i < m_snapshot.GetCount(); ++i) {
            if (m_pStream->InsertEvent(i, *m_snapshot.GetAt(i)))
                continue;
            // Put back what the stream held, so a failure changes nothing.
            m_pStream->RemoveAllEvents();
            for (int j = 0; j < current.GetCount(); ++j)
                m_pStream->InsertEvent(j, *current.GetAt(j));
            FreeSnapshot(current);
            return FALSE;
        }
        // Comes after the insertions, because inserting events may widen the clip windows.
        m_pCrop->Restore();
    }
    FreeSnapshot(m_snapshot);
    // The pointers themselves change hands here, so current must not be freed after this loop.
    for (int i = 0; i < current.GetCount(); ++i)
        m_snapshot.InsertAt(-1, current.GetAt(i));
    m_pCrop = std::move(pCurrentCrop);
    if (m_pDoc && m_bNotify)
        if (CTrack* pTrack = m_pStream->GetTrack())
            m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents,
                                CBaseDocument::NumberHint(pTrack->GetNumber()));
    return TRUE;
}

BOOL CUndoShapeEdit::Undo()
{
    if (m_nState != kDone || !Exchange())
        return FALSE;
    m_nState = kUndone;
    return TRUE;
}

BOOL CUndoShapeEdit::Redo()
{
    if (m_nState != kUndone || !Exchange())
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

// CInsertShapeEvent

CInsertShapeEvent::CInsertShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                                     const CEvent& event, BOOL bNotify)
    : CUndoShapeEdit(pDoc, pStream, bNotify), m_nIndex(nIndex), m_event(event)
{
}

CInsertShapeEvent* CInsertShapeEvent::Create(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                                             const CEvent& event, CView* pSender, BOOL bNotify)
{
    auto* pAction = new CInsertShapeEvent(pDoc, pStream, nIndex, event, bNotify);
    if (pAction->Perform(pSender))
        return pAction;
    delete pAction;
    return nullptr;
}

CString CInsertShapeEvent::GetName()
{
    return CString(LoadResString(nullptr, IDS_INSERT_EVENT));
}

BOOL CInsertShapeEvent::Apply()
{
    // An index equal to the count is allowed and appends: with 4 events, 0 to 4 are valid.
    return m_nIndex >= 0 && m_nIndex <= m_pStream->GetEventCount()
           && m_pStream->InsertEventAt(m_nIndex, m_event);
}

// CModifyShapeEvent

CModifyShapeEvent::CModifyShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                                     const CEvent& event)
    : CUndoShapeEdit(pDoc, pStream, TRUE), m_nIndex(nIndex), m_event(event)
{
}

CModifyShapeEvent* CModifyShapeEvent::Create(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                                             const CEvent& event, CView* pSender)
{
    auto* pAction = new CModifyShapeEvent(pDoc, pStream, nIndex, event);
    if (pAction->Perform(pSender))
        return pAction;
    delete pAction;
    return nullptr;
}

CString CModifyShapeEvent::GetName()
{
    return CString(LoadResString(nullptr, IDS_MODIFY_EVENT));
}

// Replaces by removing and inserting at the same index, so the index must name an existing event:
// with 4 events, 0 to 3.
BOOL CModifyShapeEvent::Apply()
{
    if (m_nIndex < 0 || m_nIndex >= m_pStream->GetEventCount())
        return FALSE;
    CEvent removed(*m_pStream->GetChild(m_nIndex));
    if (!m_pStream->RemoveEvents(m_nIndex, 1))
        return FALSE;
    if (m_pStream->InsertEventAt(m_nIndex, m_event))
        return TRUE;
    // The old event was read with GetChild, so it returns through InsertEvent, as the snapshot
    // copies do, and not through InsertEventAt.
    m_pStream->InsertEvent(m_nIndex, removed);
    return FALSE;
}

BOOL UndoableInsertShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                              const CEvent& event, CView* pSender)
{
    CInsertShapeEvent* pAction = CInsertShapeEvent::Create(pDoc, pStream, nIndex, event, pSender, TRUE);
    // A null action means that nothing was changed. Otherwise ownership passes on with this call,
    // and the action must not be used afterwards because a refused one is deleted.
    return pAction && AddPerformedAction(pDoc, pAction);
}

BOOL UndoableModifyShapeEvent(CBaseDocument* pDoc, CStream* pStream, int nIndex,
                              const CEvent& event, CView* pSender)
{
    CModifyShapeEvent* pAction = CModifyShapeEvent::Create(pDoc, pStream, nIndex, event, pSender);
    return pAction && AddPerformedAction(pDoc, pAction);
}
