/*
 * Turns a mouse drag on a bar into docking or floating. StartDrag notes the screen positions of
 * pointer and bar and takes the capture, Track only records whether the pointer went far enough,
 * and EndDrag picks the place; the bar itself stays put until then.
 */
#include "platform/ui/DockContext.h"

#include <cstdlib>

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/SystemMetrics.h"

void CDockContext::StartDrag(CPoint point)
{
    m_pBar->ClientToScreen(&point);
    m_ptStart = point;
    CRect rcBar;
    m_pBar->GetWindowRect(&rcBar);
    m_ptBarOrigin = rcBar.TopLeft();
    m_bMoved = false;
    m_bTracking = true;
    m_pBar->SetCapture();
}

void CDockContext::Track(CPoint point)
{
    m_pBar->ClientToScreen(&point);
    // Once set, the flag stays set, so a drag that returns to its start still counts as a move.
    if (std::abs(point.x - m_ptStart.x) >= GetSystemMetrics(SM_CXDRAG)
        || std::abs(point.y - m_ptStart.y) >= GetSystemMetrics(SM_CYDRAG))
        m_bMoved = true;
}

CRect CDockContext::DraggedRect(CPoint ptScreen, bool bHorz) const
{
    const CSize size = m_pBar->CalcFixedLayout(FALSE, bHorz ? TRUE : FALSE);
    const CPoint ptOrigin = m_ptBarOrigin + (ptScreen - m_ptStart);
    return CRect(ptOrigin, size);
}

void CDockContext::EndDrag(CPoint point)
{
    Track(point);
    const bool bMoved = m_bMoved;
    // Gives up the capture before the bar is docked or floated.
    CancelDrag();
    CFrameWnd* pFrame = m_pBar->m_pDockSite;
    if (!bMoved || !pFrame)
        return;
    m_pBar->ClientToScreen(&point);
    for (int i = 0; i < 4; ++i) {
        if (!(m_pBar->m_dwDockStyle & kDockSideAligns[i]))
            continue;
        CWnd* pDockBar = dynamic_cast<CDockBar*>(pFrame->GetControlBar(kDockSideIDs[i]));
        if (!pDockBar)
            continue;
        // An empty side is a line along the frame's edge.
        CRect rcDock;
        pDockBar->GetWindowRect(&rcDock);
        if (rcDock.Width() == 0)
            ++rcDock.right;
        if (rcDock.Height() == 0)
            ++rcDock.bottom;
        // The first two sides are top and bottom, so the bar is measured horizontally for them and
        // vertically for the others. The first allowed side it overlaps wins.
        const CRect rcDragged = DraggedRect(point, i < 2);
        CRect rcMeet;
        if (rcMeet.IntersectRect(&rcDock, &rcDragged)) {
            pFrame->DockControlBar(m_pBar, kDockSideIDs[i], &rcDragged);
            return;
        }
    }
    const bool bHorz = m_pBar->IsHorz() != FALSE;
    pFrame->FloatControlBar(m_pBar, DraggedRect(point, bHorz).TopLeft(), bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
}

void CDockContext::CancelDrag()
{
    if (!m_bTracking)
        return;
    // Cleared before the release, so a nested call returns at once.
    m_bTracking = false;
    if (CWnd::GetCapture() == m_pBar)
        ReleaseCapture();
}
