#pragma once
// A static splitter: a window divided into rows and columns of panes (usually views) with bars
// between them. Each row and column has an ideal and a minimum size; the last row and column
// take what is left, and one below its minimum is collapsed to nothing. Dragging a bar with
// the mouse sets the ideal size of the row or column before it (the change shows when the
// button goes up; where a row bar crosses a column bar both move); RecalcLayout places the
// panes. Pane (row, col) is the child with id IdFromRowCol(row, col). A frame splits its area
// by making the splitter as its pane AFX_IDW_PANE_FIRST.
// With WS_HSCROLL or WS_VSCROLL in its style the splitter keeps shared scroll bars instead of
// its own: one under each column (id AFX_IDW_HSCROLL_FIRST + column) and one beside each row
// (AFX_IDW_VSCROLL_FIRST + row). The views of a column scroll with the bar under it, those of
// a row with the bar beside it.
// Derived splitters change the look and the drag through the protected virtuals.
// Thread: user-interface thread.
#include <functional>
#include <vector>

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"

class CScrollBar;

constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;

class CSplitterWnd : public CWnd
{
public:
    // What lies under a point (HitTest): a row bar is the one below the row, a column bar the
    // one right of the column, an intersection splitterIntersection1 + row * 15 + col.
    enum HitTestValue { noHit = 0, vSplitterBar1 = 101, hSplitterBar1 = 201, splitterIntersection1 = 301 };
    enum ESplitType { splitBar, splitIntersection, splitBorder };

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
    // Whether pWnd is one of the panes; its row and column go to *pRow and *pCol (either may
    // be null).
    BOOL IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const;
    // The shared scroll bar of pane (row, col) on nBar (SB_HORZ the one under its column,
    // SB_VERT the one beside its row); null when the splitter has none on that side.
    CScrollBar* GetSharedScrollBar(int nBar, int row, int col) const;
    virtual void RecalcLayout();
    // Scrolls pViewFrom by nScrollCode: the low byte is the horizontal SB_ code and the high
    // byte the vertical one, 0xFF for none. Without bDoScroll it only answers whether it
    // could. The base scrolls the view alone.
    virtual BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll = TRUE);

    // Width of a bar between panes.
    static constexpr int kSplitterSize = 6;

protected:
    // The part of the client area the panes and bars share: all of it less the shared scroll
    // bars.
    virtual void GetInsideRect(CRect& rect) const;
    // The width of the shared vertical bars and the height of the horizontal ones: the
    // system's.
    virtual int GetVScrollBarWidth() const;
    virtual int GetHScrollBarHeight() const;
    virtual int HitTest(CPoint point) const;
    // Draws the bars and intersections through OnDrawSplitter; cxInside and cyInside are the
    // inside rectangle's size.
    virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);
    // splitBar and splitIntersection fill rect with the button face; splitBorder draws a
    // sunken frame on rect's edge. Without a DC the rectangle is invalidated.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

    // Pane (row, col)'s place, whether or not the pane exists.
    CRect GetCellRect(int row, int col) const;
    // A bar's place: below row (bRowBar) or right of the column, across the inside rectangle.
    CRect GetBarRect(int nIndex, bool bRowBar) const;
    // The drag of a bar: the hit code being dragged, or noHit.
    int GetTrackingHit() const { return m_htTrack; }
    void StopTracking();
    // Sets the ideal sizes of the row and column the dragged bar closes so that the bar lies
    // at point (splitter coordinates, within GetTrackLimits); the caller lays out again.
    void TrackTo(CPoint point);
    CRect GetTrackLimits() const;
    // The resize cursor for the hit code; nothing for noHit.
    static void SetSplitCursor(int nHit);

    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    // A shared bar's request goes to every view of its column or row.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // What the splitter's child controls report and it does not handle goes on to its frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    struct CRowColInfo
    {
        int nIdealSize = 0;
        int nMinSize = 0;
        int nCurSize = 0;
    };
    std::vector<CRowColInfo> m_rows;
    std::vector<CRowColInfo> m_cols;

private:
    // Sizes the rows or columns within nTotal: ideal sizes in order, the last one the rest.
    static void Layout(std::vector<CRowColInfo>& infos, int nTotal);
    // Where row or column nIndex starts within the inside rectangle.
    static int StartOf(const std::vector<CRowColInfo>& infos, int nIndex);
    void ForwardSharedScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    bool m_bHasHScroll = false;
    bool m_bHasVScroll = false;
    int m_htTrack = noHit;              // the bar or intersection being dragged
    CPoint m_ptTrackOffset;             // from the bar's start to the mouse when pressed
};
