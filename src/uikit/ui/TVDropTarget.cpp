/*
 * Turns OLE drag callbacks into questions to the target control: entering settles once whether the
 * data is acceptable, and each later move asks about the point and reads Ctrl afresh.
 */
#include "uikit/ui/TVDropTarget.h"

#include "automation/StripControl.h"

DROPEFFECT CTVDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    m_bAccepting = m_pTarget && m_pTarget->CanAcceptData(point.x, point.y, pDataObject);
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CTVDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_bAccepting || !m_pTarget || !m_pTarget->CanDropAt(point.x, point.y, pDataObject))
        return DROPEFFECT_NONE;
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CTVDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    // Without a target control the drop is refused with 0.
    return m_pTarget ? m_pTarget->OnDrop(point.x, point.y, pDataObject, dropEffect) : 0;
}
