/*
 * Undo and redo are one call with the two indices swapped: both go through Move, which looks the
 * pane up again from its handle each time before it touches the sequence or the pane.
 */
#include "trackview/ui/CmdMoveStrip.h"

#include "commands/resources.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"

CCmdMoveStrip::CCmdMoveStrip(const CMainsView::CHandle& pane, CSeq* pSeq, int nFrom, int nTo)
    : m_pane(pane), m_pSeq(pSeq), m_nFrom(nFrom), m_nTo(nTo)
{
}

CString CCmdMoveStrip::GetName()
{
    return LoadResString(nullptr, IDS_DRAG_MOVE);
}

void CCmdMoveStrip::Move(int nFrom, int nTo)
{
    CMainsView* pPane = CMainsView::FromHandle(m_pane);
    if (!pPane)
        return;
    // Made only after the pane is found: the sequence belongs to the pane's document, so without a
    // pane the pointer must not be used. The guard lasts to the end of the function and so spans
    // the whole move.
    CPauseEngine guard(m_pSeq);
    pPane->MoveStrip(nFrom, nTo);
}

BOOL CCmdMoveStrip::Undo()
{
    Move(m_nTo, m_nFrom);
    m_nState = kUndone;
    return TRUE;
}

BOOL CCmdMoveStrip::Redo()
{
    Move(m_nFrom, m_nTo);
    m_nState = kDone;
    return TRUE;
}
