/*
 * Keeps a grid of child windows sized and placed from two tables, m_rows and m_cols, which the
 * whole class shares. CreateStatic has to come first, because it fills the tables that the other
 * methods check their indexes against. Setters and a finished drag write only ideal and minimum
 * sizes; RecalcLayout then turns these into current sizes through Layout and moves the panes and
 * shared bars. Drawing, hit testing and dragging derive their rectangles from those current sizes,
 * so they agree with the last layout. A drag runs from OnLButtonDown, which keeps the hit code, to
 * OnLButtonUp, which applies it.
 */
#include "platform/ui/SplitterWnd.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // The limit of 16 comes from the numbering: a pane's id is row * 16 + col, and an
    // intersection's hit code has room for 15 column bars. More columns would give two panes the
    // same id.
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || !pParentWnd)
        return FALSE;
    // The tables are filled before the window is created, so a layout run from then on already
    // finds the right counts.
    m_rows.assign(static_cast<size_t>(nRows), CRowColInfo());
    m_cols.assign(static_cast<size_t>(nCols), CRowColInfo());
    // The scroll-bar styles ask for shared bars, not the splitter's own.
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    CRect rcParent;
    pParentWnd->GetClientRect(&rcParent);
    if (!Create(nullptr, "", (dwStyle & ~(WS_HSCROLL | WS_VSCROLL)) | WS_CHILD, rcParent, pParentWnd, nID))
        return FALSE;
    // Shared bars belong to the splitter's window and go with it; the objects delete
    // themselves then.
    class CSharedScrollBar : public CScrollBar
    {
    protected:
        void PostNcDestroy() override { delete this; }
    };
    // The bars start with an empty rectangle; RecalcLayout below gives them their place. Without
    // the matching style the loop condition is false at once and none are made.
    const CRect rcEmpty(0, 0, 0, 0);
    for (int col = 0; m_bHasHScroll && col < nCols; ++col)
        (new CSharedScrollBar)->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rcEmpty, this, AFX_IDW_HSCROLL_FIRST + col);
    for (int row = 0; m_bHasVScroll && row < nRows; ++row)
        (new CSharedScrollBar)->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rcEmpty, this, AFX_IDW_VSCROLL_FIRST + row);
    RecalcLayout();
    return TRUE;
}

// Sizes belong to a whole row or column, so the last view made in it decides: 200 wide at (0, 0),
// then 150 wide at (1, 0), leaves column 0 with an ideal width of 150. A cell that already has a
// pane is refused before any size changes.
BOOL CSplitterWnd::CreateView(int row, int col, std::function<CView*()> newView, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || GetPane(row, col) || !newView)
        return FALSE;
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    CView* pView = newView();
    if (!pView)
        return FALSE;
    // A view that fails to be made has deleted itself.
    if (!pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                       static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

// Negative sizes count as 0. Nothing moves until the next RecalcLayout, so several rows can be set
// before one layout. SetColumnInfo works the same way.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows[static_cast<size_t>(row)].nIdealSize = std::max(cyIdeal, 0);
    m_rows[static_cast<size_t>(row)].nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    m_cols[static_cast<size_t>(col)].nIdealSize = std::max(cxIdeal, 0);
    m_cols[static_cast<size_t>(col)].nMinSize = std::max(cxMin, 0);
}

// A row out of range gives 0 for both values. The current size is the one the last layout worked
// out, so it does not yet reflect a later SetRowInfo.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row >= 0 && row < GetRowCount()) {
        cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
        cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
    }
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col >= 0 && col < GetColumnCount()) {
        cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
        cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
    }
}

// The indexes are not checked here and must be in range: column 16 of row 0 would have the same id
// as column 0 of row 1. An empty cell gives null.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const
{
    if (!pWnd || pWnd->GetParent() != this)
        return FALSE;
    // This undoes IdFromRowCol: an offset of 35 is row 2, column 3.
    const int nOffset = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    const int row = nOffset / 16;
    const int col = nOffset % 16;
    if (nOffset < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return FALSE;
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return TRUE;
}

// Both indexes must be in range even though a horizontal bar depends only on the column and a
// vertical one only on the row.
CScrollBar* CSplitterWnd::GetSharedScrollBar(int nBar, int row, int col) const
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return nullptr;
    if (nBar == SB_HORZ && m_bHasHScroll)
        return dynamic_cast<CScrollBar*>(GetDlgItem(static_cast<int>(AFX_IDW_HSCROLL_FIRST) + col));
    if (nBar == SB_VERT && m_bHasVScroll)
        return dynamic_cast<CScrollBar*>(GetDlgItem(static_cast<int>(AFX_IDW_VSCROLL_FIRST) + row));
    return nullptr;
}

BOOL CSplitterWnd::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll)
{
    // IsChildPane also refuses a null view, so it has to be tested before the view is called.
    return IsChildPane(pViewFrom, nullptr, nullptr) && pViewFrom->OnScroll(nScrollCode, 0, bDoScroll);
}

int CSplitterWnd::GetVScrollBarWidth() const
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

int CSplitterWnd::GetHScrollBarHeight() const
{
    return GetSystemMetrics(SM_CYHSCROLL);
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    if (m_bHasVScroll)
        rect.right -= GetVScrollBarWidth();
    if (m_bHasHScroll)
        rect.bottom -= GetHScrollBarHeight();
    // A window smaller than its shared bars gives an empty rectangle, not one with a negative
    // width or height.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
}

void CSplitterWnd::Layout(std::vector<CRowColInfo>& infos, int nTotal)
{
    // Every bar between panes keeps its 6 pixels, even beside a collapsed pane. Three columns in
    // 412 pixels share 412 - 2 * 6 = 400.
    int nLeft = std::max(nTotal - kSplitterSize * (static_cast<int>(infos.size()) - 1), 0);
    for (size_t n = 0; n < infos.size(); ++n) {
        CRowColInfo& info = infos[n];
        // Earlier entries are served first and the last takes the rest. With 400 to share and
        // ideals of 150 and 300, the first gets 150 and the second could have 250. If its minimum
        // is 260 it collapses to 0, and the last one gets the 250.
        const int nWanted = n + 1 == infos.size() ? nLeft : std::min(info.nIdealSize, nLeft);
        info.nCurSize = nWanted < info.nMinSize ? 0 : nWanted;
        nLeft -= info.nCurSize;
    }
}

// With current sizes 150 and 100, index 2 starts at 150 + 6 + 100 + 6 = 262. A collapsed entry
// still adds its bar, which therefore stays visible and can be dragged open again.
int CSplitterWnd::StartOf(const std::vector<CRowColInfo>& infos, int nIndex)
{
    int nStart = 0;
    for (int n = 0; n < nIndex; ++n)
        nStart += infos[static_cast<size_t>(n)].nCurSize + kSplitterSize;
    return nStart;
}

CRect CSplitterWnd::GetCellRect(int row, int col) const
{
    CRect rcInside;
    GetInsideRect(rcInside);
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return CRect(0, 0, 0, 0);
    const int x = rcInside.left + StartOf(m_cols, col);
    const int y = rcInside.top + StartOf(m_rows, row);
    return CRect(x, y, x + m_cols[static_cast<size_t>(col)].nCurSize, y + m_rows[static_cast<size_t>(row)].nCurSize);
}

CRect CSplitterWnd::GetBarRect(int nIndex, bool bRowBar) const
{
    CRect rcInside;
    GetInsideRect(rcInside);
    // The other index can be 0, since the bottom of a row is the same in every column and the
    // right edge of a column the same in every row.
    const CRect rcCell = GetCellRect(bRowBar ? nIndex : 0, bRowBar ? 0 : nIndex);
    if (bRowBar)
        return CRect(rcInside.left, rcCell.bottom, rcInside.right, rcCell.bottom + kSplitterSize);
    return CRect(rcCell.right, rcInside.top, rcCell.right + kSplitterSize, rcInside.bottom);
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect rcInside;
    GetInsideRect(rcInside);
    // Both tables must be sized before any pane is placed, because GetCellRect reads the current
    // sizes.
    Layout(m_rows, rcInside.Height());
    Layout(m_cols, rcInside.Width());
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            if (CWnd* pPane = GetPane(row, col)) {
                const CRect rc = GetCellRect(row, col);
                pPane->MoveWindow(&rc);
                // A collapsed pane is hidden, not destroyed, so it comes back when its row and
                // column have room. SW_SHOWNA shows it without activating it.
                pPane->ShowWindow(rc.Width() > 0 && rc.Height() > 0 ? SW_SHOWNA : SW_HIDE);
            }
        }
    }
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (CScrollBar* pBar = GetSharedScrollBar(SB_HORZ, 0, col)) {
            const CRect rc = GetCellRect(0, col);
            // The bar lies in the strip that GetInsideRect left free below the panes, as wide as
            // its column; a collapsed column gives it no width.
            pBar->MoveWindow(rc.left, rcInside.bottom, rc.Width(), GetHScrollBarHeight());
        }
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        if (CScrollBar* pBar = GetSharedScrollBar(SB_VERT, row, 0)) {
            const CRect rc = GetCellRect(row, 0);
            pBar->MoveWindow(rcInside.right, rc.top, GetVScrollBarWidth(), rc.Height());
        }
    }
    Invalidate();
}

int CSplitterWnd::HitTest(CPoint point) const
{
    CRect rcInside;
    GetInsideRect(rcInside);
    if (!rcInside.PtInRect(point))
        return noHit;
    int nRowBar = -1;
    for (int row = 0; row + 1 < GetRowCount() && nRowBar < 0; ++row)
        if (GetBarRect(row, true).PtInRect(point))
            nRowBar = row;
    int nColBar = -1;
    for (int col = 0; col + 1 < GetColumnCount() && nColBar < 0; ++col)
        if (GetBarRect(col, false).PtInRect(point))
            nColBar = col;
    // Row bar 1 crossing column bar 2 gives 301 + 1 * 15 + 2 = 318. The crossing has to be tested
    // first, as the point lies on both bars there.
    if (nRowBar >= 0 && nColBar >= 0)
        return splitterIntersection1 + nRowBar * 15 + nColBar;
    if (nRowBar >= 0)
        return vSplitterBar1 + nRowBar;
    if (nColBar >= 0)
        return hSplitterBar1 + nColBar;
    return noHit;
}

void CSplitterWnd::SetSplitCursor(int nHit)
{
    // The code ranges rise from row bars (101) over column bars (201) to intersections (301), so
    // the tests must go from the highest down.
    if (nHit >= splitterIntersection1)
        ::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    else if (nHit >= hSplitterBar1)
        ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    else if (nHit >= vSplitterBar1)
        ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int, int)
{
    // The rectangles come from the current layout, so the size arguments are not needed. Row bars
    // are drawn last and cover the crossings.
    for (int col = 0; col + 1 < GetColumnCount(); ++col)
        OnDrawSplitter(pDC, splitBar, GetBarRect(col, false));
    for (int row = 0; row + 1 < GetRowCount(); ++row)
        OnDrawSplitter(pDC, splitBar, GetBarRect(row, true));
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC) {
        InvalidateRect(&rect);
        return;
    }
    if (nType == splitBorder)
        pDC->Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rcInside;
    GetInsideRect(rcInside);
    DrawAllSplitBars(&dc, rcInside.Width(), rcInside.Height());
    // Where the shared bars meet.
    if (m_bHasHScroll && m_bHasVScroll) {
        // The shared bars end at the edges of the inside rectangle, so the splitter fills the
        // corner between them itself.
        CRect rcClient;
        GetClientRect(&rcClient);
        dc.FillSolidRect(CRect(rcInside.right, rcInside.bottom, rcClient.right, rcClient.bottom),
                         GetSysColor(COLOR_BTNFACE));
    }
}

CRect CSplitterWnd::GetTrackLimits() const
{
    CRect rcInside;
    GetInsideRect(rcInside);
    return rcInside;
}

void CSplitterWnd::TrackTo(CPoint point)
{
    if (m_htTrack == noHit)
        return;
    const CRect rcLimits = GetTrackLimits();
    // The inner maximum keeps the upper bound from falling below the lower one in an empty
    // rectangle, which std::clamp does not allow.
    point.x = std::clamp<LONG>(point.x, rcLimits.left, std::max(rcLimits.left, rcLimits.right - 1));
    point.y = std::clamp<LONG>(point.y, rcLimits.top, std::max(rcLimits.top, rcLimits.bottom - 1));
    CRect rcInside;
    GetInsideRect(rcInside);
    int row = -1;
    int col = -1;
    if (m_htTrack >= splitterIntersection1) {
        // Undoes the code HitTest made: 318 - 301 = 17 gives row 17 / 15 = 1 and column 17 % 15 =
        // 2.
        row = (m_htTrack - splitterIntersection1) / 15;
        col = (m_htTrack - splitterIntersection1) % 15;
    } else if (m_htTrack >= hSplitterBar1) {
        col = m_htTrack - hSplitterBar1;
    } else {
        row = m_htTrack - vSplitterBar1;
    }
    if (col >= 0) {
        const int nStart = rcInside.left + StartOf(m_cols, col);
        // The offset keeps the bar under the same point of the mouse. A bar at 150 pressed at 153
        // has offset 3; released at 203, a column starting at 0 gets the ideal width 200. Layout
        // may still cut this to the room left or collapse it below its minimum.
        m_cols[static_cast<size_t>(col)].nIdealSize = std::max<int>(point.x - m_ptTrackOffset.x - nStart, 0);
    }
    if (row >= 0) {
        const int nStart = rcInside.top + StartOf(m_rows, row);
        m_rows[static_cast<size_t>(row)].nIdealSize = std::max<int>(point.y - m_ptTrackOffset.y - nStart, 0);
    }
}

void CSplitterWnd::StopTracking()
{
    // The code is cleared before the capture is released, so the drag is already over when
    // OnCaptureChanged runs. Capture held by another window is left alone.
    m_htTrack = noHit;
    if (GetCapture() == this)
        ::ReleaseCapture();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    const int nHit = HitTest(point);
    if (nHit == noHit)
        return;
    m_htTrack = nHit;
    const bool bIntersection = nHit >= splitterIntersection1;
    const bool bColumn = bIntersection || nHit >= hSplitterBar1;
    const bool bRow = bIntersection || nHit < hSplitterBar1;
    m_ptTrackOffset = CPoint(0, 0);
    // Only the direction the bar moves in gets an offset; an intersection gets both, each measured
    // from its own bar.
    if (bColumn)
        m_ptTrackOffset.x = point.x - GetBarRect(bIntersection ? (nHit - splitterIntersection1) % 15 : nHit - hSplitterBar1, false).left;
    if (bRow)
        m_ptTrackOffset.y = point.y - GetBarRect(bIntersection ? (nHit - splitterIntersection1) / 15 : nHit - vSplitterBar1, true).top;
    SetSplitCursor(nHit);
    // With the capture the button's release arrives here even when the mouse has left the window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    // During a drag the cursor stays that of the dragged bar, wherever the mouse is.
    SetSplitCursor(m_htTrack != noHit ? m_htTrack : HitTest(point));
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point)
{
    if (m_htTrack == noHit)
        return;
    // TrackTo needs the hit code that StopTracking clears, and the layout needs the ideal sizes
    // TrackTo sets, so the order matters.
    TrackTo(point);
    StopTracking();
    RecalcLayout();
}

// Sizes are written only when the button goes up, so a cancelled drag leaves them as they were.
void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the mouse cancels the drag.
    if (pWnd != this)
        m_htTrack = noHit;
    CWnd::OnCaptureChanged(pWnd);
}

void CSplitterWnd::ForwardSharedScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!pScrollBar)
        return;
    const bool bHorz = message == WM_HSCROLL;
    // The bar's id tells which column or row it serves; an id outside the shared range is ignored.
    const int nIndex = pScrollBar->GetDlgCtrlID() - static_cast<int>(bHorz ? AFX_IDW_HSCROLL_FIRST : AFX_IDW_VSCROLL_FIRST);
    if (nIndex < 0 || nIndex >= (bHorz ? GetColumnCount() : GetRowCount()))
        return;
    const int nCount = bHorz ? GetRowCount() : GetColumnCount();
    // A horizontal bar reaches the panes of its column row by row, a vertical one those of its
    // row; empty cells are skipped. The bar's handle goes along, as in the original message, and
    // nPos travels in 16 bits.
    for (int n = 0; n < nCount; ++n)
        if (CWnd* pPane = bHorz ? GetPane(n, nIndex) : GetPane(nIndex, n))
            pPane->SendMessage(message, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pScrollBar->GetSafeHwnd()));
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ForwardSharedScroll(WM_HSCROLL, nSBCode, nPos, pScrollBar);
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // The frame is asked only after the base class has declined, and its answer becomes the
    // result; without a frame the command counts as not handled.
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame && pFrame->SendMessage(WM_COMMAND, wParam, lParam);
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ForwardSharedScroll(WM_VSCROLL, nSBCode, nPos, pScrollBar);
}
