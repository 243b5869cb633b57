/*
 * Gives a bar its window life cycle, its border geometry, its drag handling and the routing of its
 * messages. When the window is created, OnCreate looks for a frame as parent and registers the bar
 * with it; relayouts, commands and notifications then go through that m_pDockSite pointer until
 * OnDestroy clears it. Size and drawing both rest on CalcInsideRect, so space that a derived bar
 * reserves there counts in both. The mouse handlers feed the drag context, which exists only after
 * EnableDocking.
 */
#include "platform/ui/CControlBar.h"

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/DockContext.h"
#include "platform/ui/SystemMetrics.h"

CControlBar::CControlBar() = default;

// Overrides in derived classes are out of reach by now, so the OnDestroy that runs from here is
// this class's own.
CControlBar::~CControlBar()
{
    // The window ends here, before CWnd's destructor, while the object is still a bar, so
    // the frame forgets it.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CControlBar::CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
    // The bar style must be in place before Create, because OnCreate hands the bar to the frame
    // while Create is still running.
    m_dwStyle = dwStyle & CBRS_ALL;
    // Bar bits are stripped since they mean other things to a window: CBRS_GRIPPER has the same
    // value as WS_DLGFRAME.
    const DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    return Create(nullptr, lpszWindowName, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    m_dwStyle = dwStyle;
    if (m_hWnd)
        Invalidate();
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    // A second call only replaces the allowed sides; the drag context made by the first call
    // stays.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (!m_pDockContext)
        m_pDockContext = std::make_unique<CDockContext>(this);
}

BOOL CControlBar::IsFloating() const
{
    // A bar docked on a side has a dock bar too, so the pointer alone does not tell floating from
    // docked.
    return m_pDockBar && m_pDockBar->m_bFloating ? TRUE : FALSE;
}

BOOL CControlBar::IsVisible() const
{
    return m_hWnd && (GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite;
}

BOOL CControlBar::IsHorz() const
{
    // The docked side wins over the alignment bits. Without one, the bar is vertical only if it
    // has left or right bits and neither top nor bottom; CBRS_ALIGN_ANY and no alignment at all
    // both give horizontal.
    switch (m_nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: case AFX_IDW_DOCKBAR_BOTTOM: return TRUE;
    case AFX_IDW_DOCKBAR_LEFT: case AFX_IDW_DOCKBAR_RIGHT: return FALSE;
    default: return (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ) ? FALSE : TRUE;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    if (bStretch)
        size = bHorz ? CSize(32767, 0) : CSize(0, 32767);
    // Insetting an empty rectangle leaves a negative extent equal to the borders. With
    // CBRS_BORDER_BOTTOM and the default gaps, top becomes 2 and bottom -3, so Height() is -5 and
    // cy is 5.
    CRect rcInside;
    CalcInsideRect(rcInside, bHorz);
    // The borders alone: a derived bar adds its contents.
    if (bHorz)
        size.cy = -rcInside.Height();
    else
        size.cx = -rcInside.Width();
    return size;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= 1;
    // The gap before the first item runs along the bar.
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.right -= m_cxRightBorder;
        rect.top += m_cyTopBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // The gaps turn with the bar: with the defaults a vertical bar has 6 above its first item,
        // 0 below the last and 2 on either side.
        rect.left += m_cyTopBorder;
        rect.right -= m_cyBottomBorder;
        rect.top += m_cxLeftBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

// On return rect is the inside area, ready for the contents. It is shrunk last because the lines
// are placed from its outer edges.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Each border is a shadow line, with the highlight inside it on the top and left, so
    // the bar looks raised against its neighbours.
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, crShadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, crHighlight);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, crShadow);
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), crShadow);
        pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), crHighlight);
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), crShadow);
    CalcInsideRect(rect, IsHorz());
}

void CControlBar::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        const int nID = pChild->GetDlgCtrlID();
        if (nID == 0)
            continue;
        // A fresh item for each child keeps the flags set by one control's handler from reaching
        // the next.
        CCmdUI state;
        state.m_nID = static_cast<UINT>(nID);
        state.m_pOther = pChild;
        // The qualified call bypasses overrides of OnCmdMsg, so only the bar's own handlers are
        // asked here. If one takes the item, pTarget never sees it.
        if (CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler && IsPushButton(pChild));
    }
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // With a parent that is not a frame this stays null, and the bar then works without layout,
    // docking or command forwarding.
    m_pDockSite = dynamic_cast<CFrameWnd*>(GetParent());
    if (m_pDockSite)
        m_pDockSite->AddControlBar(this);
    return 0;
}

void CControlBar::OnDestroy()
{
    // The drag ends first, while the dock bar and frame pointers it may need are still set. Each
    // pointer is cleared after its owner has dropped the bar.
    if (m_pDockContext)
        m_pDockContext->CancelDrag();
    if (m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    m_pDockBar = nullptr;
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

void CControlBar::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // The style changes after this message; the frame lays out once it has.
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
    // A mini frame shows and hides with its bar.
    if (IsFloating()) {
        if (CFrameWnd* pMiniFrame = m_pDockBar->GetParentFrame())
            pMiniFrame->DelayRecalcLayout();
    }
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IDLEUPDATECMDUI:
        // Hidden bars are skipped; wParam carries bDisableIfNoHndler.
        if (IsVisible() && m_pDockSite)
            OnUpdateCmdUI(m_pDockSite, static_cast<BOOL>(wParam));
        return 0;
    case WM_COMMAND:
        // The bar's own handlers first, then the frame's route.
        if (OnCommand(wParam, lParam))
            return 0;
        return m_pDockSite ? m_pDockSite->SendMessage(message, wParam, lParam) : 0;
    case WM_NOTIFY: {
        LRESULT lResult = 0;
        if (OnNotify(wParam, lParam, &lResult))
            return lResult;
        return m_pDockSite ? m_pDockSite->SendMessage(message, wParam, lParam) : 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockContext && m_pDockSite)
        m_pDockContext->StartDrag(point);
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moves also arrive when no drag is running, so the context must be tracking, not merely
    // exist.
    if (m_pDockContext && m_pDockContext->IsTracking())
        m_pDockContext->Track(point);
    else
        CWnd::OnMouseMove(nFlags, point);
}

void CControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pDockContext && m_pDockContext->IsTracking())
        m_pDockContext->EndDrag(point);
    else
        CWnd::OnLButtonUp(nFlags, point);
}

void CControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Capture going to another window, or to none, cancels a running drag; the bar gaining capture
    // itself does not.
    if (m_pDockContext && m_pDockContext->IsTracking() && pWnd != this)
        m_pDockContext->CancelDrag();
    CWnd::OnCaptureChanged(pWnd);
}
