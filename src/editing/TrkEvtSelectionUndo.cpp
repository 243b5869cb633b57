// The selection's part in an edit: the undo data and the working selection a command changes.
#include <memory>
#include <new>

#include "editing/EvtSel.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "model/Stream.h"

BOOL CTrkEvtSelection::CreateUndoData(CDuperSwapper** ppUndoData, CSelection** ppWorking)
{
    // Entries left on streams that moved to another song have nothing to do with this edit.
    for (int i = m_streams.GetCount() - 1; i >= 0; --i)
        if (GetSelectedStream(i)->GetSeq() != GetSeq())
            DeleteEntryAt(i, TRUE);

    CDuperSwapper* pUndo = CDuperSwapper::Create(GetSeq(), this);
    if (!pUndo)
        return FALSE;
    std::unique_ptr<CTrkEvtSelection> pWorking(
        new (std::nothrow) CTrkEvtSelection(pUndo->GetDuplicateSeq(), GetDocument()));
    BOOL bMade = pWorking != nullptr;
    for (int i = 0; bMade && i < m_tracks.GetCount(); ++i) {
        CTrack* pCopy = nullptr;
        bMade = pWorking->m_tracks.Add(m_tracks.GetAt(i))
                && pUndo->DuplicateTrack(m_tracks.GetAt(i), &pCopy);
    }
    for (int i = 0; bMade && i < m_streams.GetCount(); ++i) {
        CEvtSel* pEntry = m_streams.GetAt(i);
        if (!pEntry->HasRanges())
            continue;
        CStream* pCopy = nullptr;
        bMade = pUndo->DuplicateLinkedStreams(GetSelectedStream(i), &pCopy)
                && pWorking->AddEvtSel(pCopy, &pEntry->GetRanges());
    }
    if (!bMade) {
        pWorking.reset();
        CDuperSwapper::Free(pUndo);
        return FALSE;
    }
    pWorking->m_fromBase.Assign(m_fromBase);
    pWorking->m_fromOffset.Assign(m_fromOffset);
    pWorking->m_thruBase.Assign(m_thruBase);
    pWorking->m_thruOffset.Assign(m_thruOffset);
    *ppUndoData = pUndo;
    *ppWorking = pWorking.release();
    return TRUE;
}
