/*
 * Extends the static splitter with live dragging, scrolling shared by the panes of a column, wheel
 * routing and painting of blank cells. Wheel input is turned into a scroll code for the view under
 * the mouse and goes through DoScroll, which passes the same code to the other views of that
 * column. A drag passes through HitTest, which refuses some places, then OnMouseMove, which moves
 * the bar and lays out and repaints the panes at each new position. Every layout ends in
 * RecalcLayout, where an owner's hook runs after the base layout.
 */
#include "uikit/ui/SplitterWndEx.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"

namespace {

// A window's scroll position on nBar, from the bar it shares in a splitter when it has one;
// for a thumb that is dragged or let go (nCode SB_THUMBTRACK or SB_THUMBPOSITION), where the
// thumb is, which the bar's position does not follow until a view sets it.
int ScrollPosOf(CView* pView, int nBar, BYTE nCode)
{
    CScrollBar* pShared = pView->GetScrollBarCtrl(nBar);
    if (nCode == SB_THUMBTRACK || nCode == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // When the thumb position cannot be read, control falls through to the settled position
        // below.
        if (pShared ? pShared->GetScrollInfo(&info, SIF_TRACKPOS) : pView->GetScrollInfo(nBar, &info, SIF_TRACKPOS))
            return info.nTrackPos;
    }
    return pShared ? pShared->GetScrollPos() : pView->GetScrollPos(nBar);
}

// Fills rcCell with the button face except where rcPane covers it.
void FillOutside(CDC* pDC, const CRect& rcCell, const CRect& rcPane)
{
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    CRect rcCover;
    // No overlap, which includes an empty rcPane, means that the whole cell is filled.
    if (!rcCover.IntersectRect(&rcCell, &rcPane)) {
        pDC->FillSolidRect(&rcCell, crFace);
        return;
    }
    // The top and bottom strips take the cell's full width, the side strips only the height of the
    // covered part, so no pixel is filled twice. A cell of (0, 0, 100, 50) with a pane over (0, 0,
    // 100, 40) leaves one strip that is not empty, from y 40 to 50.
    const CRect strips[] = {
        CRect(rcCell.left, rcCell.top, rcCell.right, rcCover.top),
        CRect(rcCell.left, rcCover.bottom, rcCell.right, rcCell.bottom),
        CRect(rcCell.left, rcCover.top, rcCover.left, rcCover.bottom),
        CRect(rcCover.right, rcCover.top, rcCell.right, rcCover.bottom),
    };
    for (const CRect& rc : strips)
        if (!rc.IsRectEmpty())
            pDC->FillSolidRect(&rc, crFace);
}

} // namespace

CSplitterWndEx::CSplitterWndEx(IRecalcLayoutHook* pLayoutHook, IDoubleClickHook* pDoubleClickHook, intptr_t nValue)
    : m_pLayoutHook(pLayoutHook)
    , m_pDoubleClickHook(pDoubleClickHook)
    , m_nValue(nValue)
{
}

void CSplitterWndEx::AddBlankCell(int col, int row)
{
    // The point holds the column first, while GetPane and GetCellRect take the row first. A cell
    // added twice is stored twice, which does not change the lookup.
    m_blankCells.emplace_back(col, row);
}

BOOL CSplitterWndEx::IsBlankCell(int col, int row) const
{
    return std::find(m_blankCells.begin(), m_blankCells.end(), CPoint(col, row)) != m_blankCells.end();
}

void CSplitterWndEx::SyncColumnScroll(CWnd* pPane, int nBar, int nPos)
{
    int col = 0;
    if (nBar != SB_HORZ || !IsChildPane(pPane, nullptr, &col))
        return;
    for (int row = 0; row < GetRowCount(); ++row) {
        // The shared bar holds the position where there is one; a pane's own position is set only
        // without it.
        if (CScrollBar* pShared = GetSharedScrollBar(SB_HORZ, row, col))
            pShared->SetScrollPos(nPos, FALSE);
        else if (CWnd* pOther = GetPane(row, col))
            pOther->SetScrollPos(SB_HORZ, nPos, FALSE);
    }
}

BOOL CSplitterWndEx::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll)
{
    int rowFrom = 0;
    int colFrom = 0;
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return FALSE;
    // The low byte is the horizontal code and the high byte the vertical one; 0xFF means no
    // scrolling on that axis.
    const BYTE nHorzCode = LOBYTE(nScrollCode);
    const BYTE nVertCode = HIBYTE(nScrollCode);
    // Both positions are read before any view scrolls, because the source's OnScroll may move the
    // bar, and the followers must get the position the source got.
    const int nHorzPos = ScrollPosOf(pViewFrom, SB_HORZ, nHorzCode);
    const int nVertPos = ScrollPosOf(pViewFrom, SB_VERT, nVertCode);
    // OnScroll takes a single position, so with codes on both axes the horizontal one is passed.
    // The followers below get a separate call for each axis, each with its own position.
    BOOL bResult = pViewFrom->OnScroll(nScrollCode, static_cast<UINT>(nHorzCode != 0xFF ? nHorzPos : nVertPos), bDoScroll);
    // The panes above and below follow: they share the column's horizontal bar and its time
    // axis (a ruler over its content). The panes beside it keep their rows in step themselves.
    for (int row = 0; row < GetRowCount(); ++row) {
        // A pane that is missing or is not a CView gives null here and is skipped.
        auto* pView = dynamic_cast<CView*>(GetPane(row, colFrom));
        if (row == rowFrom || !pView)
            continue;
        if (nHorzCode != 0xFF && pView->OnScroll(MAKEWORD(nHorzCode, 0xFF), static_cast<UINT>(nHorzPos), bDoScroll))
            bResult = TRUE;
        if (nVertCode != 0xFF && pView->OnScroll(MAKEWORD(0xFF, nVertCode), static_cast<UINT>(nVertPos), bDoScroll))
            bResult = TRUE;
    }
    return bResult;
}

void CSplitterWndEx::ShowLaterScrollBars(BOOL bShow)
{
    for (int col = 1; col < GetColumnCount(); ++col)
        if (CScrollBar* pBar = GetSharedScrollBar(SB_HORZ, 0, col))
            pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    for (int row = 1; row < GetRowCount(); ++row)
        if (CScrollBar* pBar = GetSharedScrollBar(SB_VERT, row, 0))
            pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CSplitterWndEx::RecalcLayout()
{
    // Without a hook nothing moves the bars after the base layout, so they need not be hidden.
    if (!m_pLayoutHook) {
        CSplitterWnd::RecalcLayout();
        return;
    }
    ShowLaterScrollBars(FALSE);
    CSplitterWnd::RecalcLayout();
    // The hook must run after the base layout, or its placements would be overwritten. A hook that
    // calls RecalcLayout from here enters this method again.
    m_pLayoutHook->OnRecalcLayout(this);
    // The bars are shown whatever state the hook left them in, so hiding one of them in the hook
    // does not last.
    ShowLaterScrollBars(TRUE);
}

int CSplitterWndEx::GetVScrollBarWidth() const
{
    // The larger width wins: if the base gives 17, a hook asking for 20 gets 20, and one asking
    // for 10 gets 17.
    return std::max(m_pLayoutHook ? m_pLayoutHook->GetVScrollWidth() : 0, CSplitterWnd::GetVScrollBarWidth());
}

int CSplitterWndEx::GetHScrollBarHeight() const
{
    return std::max(m_pLayoutHook ? m_pLayoutHook->GetHScrollHeight() : 0, CSplitterWnd::GetHScrollBarHeight());
}

int CSplitterWndEx::HitTest(CPoint point) const
{
    const int nHit = CSplitterWnd::HitTest(point);
    // The bar below the first row and its crossing never move: the first row is a ruler.
    if (nHit == vSplitterBar1 || nHit == splitterIntersection1)
        return noHit;
    // The bar after the first column can be grabbed only below the ruler row. With the inside
    // starting at y 0 and a first row of 24 pixels, y 25 is refused and y 26 is accepted.
    if (nHit == hSplitterBar1) {
        CRect rcInside;
        GetInsideRect(rcInside);
        if (point.y < rcInside.top + m_rows[0].nCurSize + 2)
            return noHit;
        // A collapsed third row leaves its minimum height at the bottom to a control there.
        if (GetRowCount() > 2 && m_rows[2].nCurSize == 0 && point.y >= rcInside.bottom - m_rows[2].nMinSize)
            return noHit;
    }
    return nHit;
}

CRect CSplitterWndEx::GetScrollCorner() const
{
    // Without both bars there is no corner, and the empty rectangle tells the caller to paint
    // nothing.
    if (!GetSharedScrollBar(SB_HORZ, 0, 0) || !GetSharedScrollBar(SB_VERT, 0, 0))
        return CRect(0, 0, 0, 0);
    CRect rcInside;
    GetInsideRect(rcInside);
    CRect rcClient;
    GetClientRect(&rcClient);
    return CRect(rcInside.right, rcInside.bottom, rcClient.right, rcClient.bottom);
}

// Runs with a DC to paint, or with a null pDC to invalidate instead, so each step that fills
// directly has to test pDC first.
void CSplitterWndEx::DrawAllSplitBars(CDC* pDC, int, int)
{
    for (int col = 0; col + 1 < GetColumnCount(); ++col)
        OnDrawSplitter(pDC, splitBar, GetBarRect(col, false));
    for (int row = 0; row + 1 < GetRowCount(); ++row) {
        CRect rcBar = GetBarRect(row, true);
        // Above a collapsed third row the bar leaves room for what the owner puts there.
        if (row == 1 && GetRowCount() > 2 && m_rows[2].nIdealSize == 0)
            rcBar.right -= 2;
        OnDrawSplitter(pDC, splitBar, rcBar);
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            const CRect rcCell = GetCellRect(row, col);
            if (pDC && IsBlankCell(col, row)) {
                CRect rcPane(0, 0, 0, 0);
                CWnd* pPane = GetPane(row, col);
                // A hidden pane leaves rcPane empty, so its whole blank cell is filled.
                if (pPane && pPane->IsWindowVisible()) {
                    pPane->GetWindowRect(&rcPane);
                    ScreenToClient(&rcPane);
                }
                FillOutside(pDC, rcCell, rcPane);
            }
            // A collapsed row must be left out: its cell has no height, but inflating it by one
            // pixel on each side would still draw a frame two pixels high.
            if (m_rows[static_cast<size_t>(row)].nCurSize > 0) {
                CRect rcBorder = rcCell;
                rcBorder.InflateRect(1, 1);
                OnDrawSplitter(pDC, splitBorder, rcBorder);
            }
        }
    }
    const CRect rcCorner = GetScrollCorner();
    if (rcCorner.IsRectEmpty())
        return;
    if (pDC)
        pDC->FillSolidRect(&rcCorner, GetSysColor(COLOR_BTNFACE));
    else
        InvalidateRect(&rcCorner);
}

void CSplitterWndEx::OnPaint()
{
    CSplitterWnd::OnPaint();
    // This DC is taken after the base has painted, so the fills lie over its output. It is not
    // clipped to the update region, so the strips are filled whole at each paint.
    CClientDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    CRect rcInside;
    GetInsideRect(rcInside);
    // Beside the shared bars (the bars themselves are child windows over this).
    if (GetSharedScrollBar(SB_HORZ, 0, 0))
        dc.FillSolidRect(CRect(rcClient.left, rcInside.bottom, rcClient.right, rcClient.bottom), crFace);
    if (GetSharedScrollBar(SB_VERT, 0, 0))
        dc.FillSolidRect(CRect(rcInside.right, rcClient.top, rcClient.right, rcClient.bottom), crFace);
    // A maximised frame has no edge of its own above the panes.
    WINDOWPLACEMENT placement{};
    const CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMAXIMIZED) {
        dc.FillSolidRect(rcClient.left, rcClient.top, rcClient.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
        dc.FillSolidRect(rcClient.left, rcClient.top + 1, rcClient.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

void CSplitterWndEx::OnMouseMove(UINT, CPoint point)
{
    // A drag ends here if another window has taken the capture. The tracking state is then read
    // again below.
    if (GetTrackingHit() != noHit && GetCapture() != this)
        StopTracking();
    if (GetTrackingHit() == noHit) {
        SetSplitCursor(HitTest(point));
        return;
    }
    const CRect rcLimits = GetTrackLimits();
    // The limits exclude their right and bottom edges, hence the minus one: with limits 10 to 200,
    // x 250 becomes 199. The inner max keeps the upper bound from falling below the lower one when
    // the range is empty, as std::clamp requires.
    point.x = std::clamp<LONG>(point.x, rcLimits.left, std::max(rcLimits.left, rcLimits.right - 1));
    point.y = std::clamp<LONG>(point.y, rcLimits.top, std::max(rcLimits.top, rcLimits.bottom - 1));
    SetSplitCursor(GetTrackingHit());
    // The clamped point is compared, so moving the mouse further beyond a limit costs no new
    // layout.
    if (point == m_ptLastTrack)
        return;
    m_ptLastTrack = point;
    // The panes follow the bar at once, not only when the button goes up.
    TrackTo(point);
    RecalcLayout();
    UpdateWindow();
    // The children are repainted at once, after the splitter itself, so that their contents keep
    // up with the bar during the drag.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        pChild->Invalidate();
        pChild->UpdateWindow();
    }
}

void CSplitterWndEx::OnLButtonUp(UINT nFlags, CPoint point)
{
    CSplitterWnd::OnLButtonUp(nFlags, point);
    // Forgets the last position, so that the next drag is applied even if its first point is where
    // this one ended.
    m_ptLastTrack = CPoint(-1, -1);
}

void CSplitterWndEx::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CSplitterWnd::OnLButtonDblClk(nFlags, point);
    // The hit code comes from this class's HitTest, so a bar that may not be dragged is reported
    // as noHit. The hook is called in that case too.
    if (m_pDoubleClickHook)
        m_pDoubleClickHook->OnSplitterDoubleClick(HitTest(point));
}

BOOL CSplitterWndEx::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The wheel position arrives in screen coordinates, while the cell rectangles are in client
    // coordinates.
    CPoint ptClient = pt;
    ScreenToClient(&ptClient);
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            auto* pView = dynamic_cast<CView*>(GetPane(row, col));
            if (!pView || !GetCellRect(row, col).PtInRect(ptClient))
                continue;
            // Shift scrolls by pages and Control turns the scroll horizontal. Only the sign of
            // zDelta counts: 120 and 240 both give one step up. Control and Shift with a positive
            // delta give MAKEWORD(SB_PAGEUP, 0xFF).
            const bool bPage = (nFlags & MK_SHIFT) != 0;
            const BYTE nCode = static_cast<BYTE>(zDelta > 0 ? (bPage ? SB_PAGEUP : SB_LINEUP) : (bPage ? SB_PAGEDOWN : SB_LINEDOWN));
            DoScroll(pView, (nFlags & MK_CONTROL) ? MAKEWORD(nCode, 0xFF) : MAKEWORD(0xFF, nCode), TRUE);
            // The message counts as handled even if no view could scroll further.
            return TRUE;
        }
    }
    return FALSE;
}
