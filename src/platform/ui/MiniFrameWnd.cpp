/*
 * Keeps a floating frame's client area equal to its dock bar's fixed layout. RecalcLayout measures
 * the dock bar, and PlaceClient turns the wanted client rectangle into the outer one that
 * MoveWindow takes. A resize from outside arrives in OnSize, which wraps the dynamic tool bars to
 * the new width before the base class handles the size. m_bInLayout marks sizes set by the layout
 * itself, so that they do not wrap the bars again.
 */
#include "platform/ui/MiniFrameWnd.h"

#include <QWidget>

#include <vector>

#include "platform/ui/CToolBar.h"
#include "platform/ui/DockBar.h"

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CFrameWnd::Create(nullptr, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, CRect(0, 0, 0, 0), pParent, 0))
        return FALSE;
    GetSafeWidget()->setWindowFlag(Qt::Tool);
    // The dock bar deletes itself when its window ends, with the mini frame's.
    m_pDockBar = new CDockBar(TRUE);
    if (!m_pDockBar->Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
        // Cleared before DestroyWindow, so that a size or layout call on the way out finds no dock
        // bar.
        m_pDockBar = nullptr;
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd || !m_pDockBar || !m_pDockBar->m_hWnd || m_bInLayout)
        return;
    m_bInLayout = true;
    const BOOL bHorz = (m_pDockBar->GetBarStyle() & CBRS_ORIENT_HORZ) ? TRUE : FALSE;
    const CSize size = m_pDockBar->CalcFixedLayout(FALSE, bHorz);
    m_pDockBar->MoveWindow(0, 0, size.cx, size.cy);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.Size() != size) {
        CPoint ptOrigin(0, 0);
        ClientToScreen(&ptOrigin);
        PlaceClient(ptOrigin, size);
    }
    const bool bShown = m_pDockBar->GetDockedVisibleCount() > 0;
    // ShowWindow runs only on a change, and SW_SHOWNA shows the frame without activating it.
    if (bShown != (IsWindowVisible() != FALSE))
        ShowWindow(bShown ? SW_SHOWNA : SW_HIDE);
    m_bInLayout = false;
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    if (!m_bInLayout && m_pDockBar && cx > 0) {
        for (CControlBar* pBar : m_pDockBar->m_arrBars) {
            auto* pToolBar = dynamic_cast<CToolBar*>(pBar);
            if (pToolBar && (pToolBar->GetBarStyle() & CBRS_SIZE_DYNAMIC) && pToolBar->IsHorz())
                pToolBar->WrapToWidth(cx);
        }
    }
    // The frame takes its bar's size again.
    CFrameWnd::OnSize(nType, cx, cy);
}

void CMiniDockFrameWnd::MoveClientTo(CPoint ptClient)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    PlaceClient(ptClient, rcClient.Size());
}

void CMiniDockFrameWnd::PlaceClient(CPoint ptClient, CSize size)
{
    // The window's rectangle is its outer one once the frame shows decorations.
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // Each edge moves with the client's origin, and the right and bottom also take the change in
    // size. With a window from 100 to 300, its client from 104 to 296, ptClient.x 104 and size.cx
    // 250, the right edge becomes 300 + 0 + 250 - 192 = 358.
    const CRect rcNew(rcWindow.left + ptClient.x - rcClient.left, rcWindow.top + ptClient.y - rcClient.top,
                      rcWindow.right + ptClient.x - rcClient.left + size.cx - rcClient.Width(),
                      rcWindow.bottom + ptClient.y - rcClient.top + size.cy - rcClient.Height());
    MoveWindow(&rcNew);
}

void CMiniDockFrameWnd::OnClose()
{
    if (!m_pDockBar || m_pDockBar->m_arrBars.empty()) {
        DestroyWindow();
        return;
    }
    // A copy, so the loop holds even if hiding a bar changes the dock bar's list.
    const std::vector<CControlBar*> bars = m_pDockBar->m_arrBars;
    for (CControlBar* pBar : bars) {
        if (pBar && pBar->GetDockingFrame())
            pBar->GetDockingFrame()->ShowControlBar(pBar, FALSE, FALSE);
    }
}
