#include "platform/ui/SplitterWnd.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || !pParentWnd)
        return FALSE;
    m_rows.assign(static_cast<size_t>(nRows), CRowColInfo());
    m_cols.assign(static_cast<size_t>(nCols), CRowColInfo());
    CRect rcParent;
    pParentWnd->GetClientRect(&rcParent);
    return Create(nullptr, "", dwStyle | WS_CHILD, rcParent, pParentWnd, nID);
}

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

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    return GetDlgItem(IdFromRowCol(row, col));
}

void CSplitterWnd::Layout(std::vector<CRowColInfo>& infos, int nTotal)
{
    int nLeft = std::max(nTotal - kSplitterSize * (static_cast<int>(infos.size()) - 1), 0);
    for (size_t n = 0; n < infos.size(); ++n) {
        CRowColInfo& info = infos[n];
        const int nWanted = n + 1 == infos.size() ? nLeft : std::min(info.nIdealSize, nLeft);
        info.nCurSize = nWanted < info.nMinSize ? 0 : nWanted;
        nLeft -= info.nCurSize;
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    Layout(m_rows, rcClient.Height());
    Layout(m_cols, rcClient.Width());
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        int x = 0;
        const int cy = m_rows[static_cast<size_t>(row)].nCurSize;
        for (int col = 0; col < GetColumnCount(); ++col) {
            const int cx = m_cols[static_cast<size_t>(col)].nCurSize;
            if (CWnd* pPane = GetPane(row, col)) {
                pPane->MoveWindow(x, y, cx, cy);
                pPane->ShowWindow(cx > 0 && cy > 0 ? SW_SHOWNA : SW_HIDE);
            }
            x += cx + kSplitterSize;
        }
        y += cy + kSplitterSize;
    }
    Invalidate();
}

int CSplitterWnd::BarAt(CPoint point, bool& bVertical) const
{
    int x = 0;
    for (int col = 0; col + 1 < GetColumnCount(); ++col) {
        x += m_cols[static_cast<size_t>(col)].nCurSize;
        if (point.x >= x && point.x < x + kSplitterSize) {
            bVertical = true;
            return col;
        }
        x += kSplitterSize;
    }
    int y = 0;
    for (int row = 0; row + 1 < GetRowCount(); ++row) {
        y += m_rows[static_cast<size_t>(row)].nCurSize;
        if (point.y >= y && point.y < y + kSplitterSize) {
            bVertical = false;
            return row;
        }
        y += kSplitterSize;
    }
    return -1;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The panes cover the rest; what shows is the bars.
    dc.FillSolidRect(&rcClient, GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    bool bVertical = false;
    const int nBar = BarAt(point, bVertical);
    if (nBar < 0)
        return;
    int nStart = 0;
    const auto& infos = bVertical ? m_cols : m_rows;
    for (int n = 0; n <= nBar; ++n)
        nStart += infos[static_cast<size_t>(n)].nCurSize + (n < nBar ? kSplitterSize : 0);
    m_nTrack = nBar;
    m_bTrackVertical = bVertical;
    m_nTrackOffset = (bVertical ? point.x : point.y) - nStart;
    m_ptTrack = point;
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_nTrack >= 0)
        m_ptTrack = point;
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point)
{
    if (m_nTrack < 0)
        return;
    const int nBar = std::exchange(m_nTrack, -1);
    auto& infos = m_bTrackVertical ? m_cols : m_rows;
    int nBefore = 0;
    for (int n = 0; n < nBar; ++n)
        nBefore += infos[static_cast<size_t>(n)].nCurSize + kSplitterSize;
    const int nPos = (m_bTrackVertical ? point.x : point.y) - m_nTrackOffset;
    infos[static_cast<size_t>(nBar)].nIdealSize = std::max(nPos - nBefore, 0);
    if (GetCapture() == this)
        ::ReleaseCapture();
    RecalcLayout();
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the mouse cancels the drag.
    if (pWnd != this)
        m_nTrack = -1;
    CWnd::OnCaptureChanged(pWnd);
}
