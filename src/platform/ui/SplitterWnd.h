#pragma once
// A static splitter: a window divided into rows and columns of panes (usually views) with bars
// between them. Each row and column has an ideal and a minimum size; the last row and column
// take what is left, and one below its minimum is collapsed to nothing. Dragging a bar with
// the mouse sets the ideal size of the row or column before it (the change shows when the
// button goes up); RecalcLayout places the panes. Pane (row, col) is the child with id
// IdFromRowCol(row, col). A frame splits its area by making the splitter as its pane
// AFX_IDW_PANE_FIRST.
// Thread: user-interface thread.
#include <functional>
#include <vector>

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"

class CSplitterWnd : public CWnd
{
public:
    // At most 16 rows and 16 columns.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // Makes pane (row, col) a view newView makes, joined to pContext's document (pContext
    // may be null); sizeInit is the pane's ideal size. FALSE when the view was not made.
    BOOL CreateView(int row, int col, std::function<CView*()> newView, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    // cxCur is the size the pane has now.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    virtual void RecalcLayout();

    // Width of a bar between panes.
    static constexpr int kSplitterSize = 6;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    struct CRowColInfo
    {
        int nIdealSize = 0;
        int nMinSize = 0;
        int nCurSize = 0;
    };
    // Sizes the rows or columns within nTotal: ideal sizes in order, the last one the rest.
    static void Layout(std::vector<CRowColInfo>& infos, int nTotal);
    // Which bar is under point: the row (bVertical false) or column before it, or -1.
    int BarAt(CPoint point, bool& bVertical) const;

    std::vector<CRowColInfo> m_rows;
    std::vector<CRowColInfo> m_cols;
    int m_nTrack = -1;                  // the bar being dragged
    bool m_bTrackVertical = false;      // a bar between columns
    int m_nTrackOffset = 0;             // from the bar's start to the mouse when pressed
    CPoint m_ptTrack;
};
