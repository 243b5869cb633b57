#pragma once
// The splitter of the multi-pane views (track view, piano roll, tempo view). Beyond the static
// splitter it resizes the panes while a bar is dragged, keeps the panes of a column scrolling
// together, scrolls the pane under the mouse with the wheel, lets its owner
// adjust the layout after every recalculation and widen the shared scroll bars, tells the owner
// of double-clicks on bars, keeps the bars along the first row and column from being dragged
// where a ruler row would be torn, and paints chosen cells as blank button-face areas.
// Thread: user-interface thread. The hooks belong to the owner and must outlive the window.
#include <cstdint>
#include <vector>

#include "platform/ui/SplitterWnd.h"

class CSplitterWndEx : public CSplitterWnd
{
public:
    // Implemented by the frame that owns the splitter.
    class IRecalcLayoutHook
    {
    public:
        // After every layout: the owner may place panes and shared bars its own way.
        virtual void OnRecalcLayout(CSplitterWndEx* pSplitter) = 0;
        // The shared bars' sizes the owner wants; the system's size is the least they get.
        virtual int GetHScrollHeight() = 0;
        virtual int GetVScrollWidth() = 0;

    protected:
        ~IRecalcLayoutHook() = default;
    };
    class IDoubleClickHook
    {
    public:
        // nHitCode is the splitter's hit code of the clicked point (CSplitterWnd::HitTestValue).
        virtual void OnSplitterDoubleClick(int nHitCode) = 0;

    protected:
        ~IDoubleClickHook() = default;
    };

    // Either hook may be null; nValue is kept for the owner.
    explicit CSplitterWndEx(IRecalcLayoutHook* pLayoutHook = nullptr, IDoubleClickHook* pDoubleClickHook = nullptr,
                            intptr_t nValue = 0);

    intptr_t GetValue() const { return m_nValue; }

    // A blank cell shows the button face wherever its pane does not cover it.
    void AddBlankCell(int col, int row);
    BOOL IsBlankCell(int col, int row) const;

    // With nBar SB_HORZ, sets the horizontal scroll position of every pane in pPane's column
    // to nPos without redrawing; nothing for another bar or a window that is no pane.
    void SyncColumnScroll(CWnd* pPane, int nBar, int nPos);

    // Scrolls pViewFrom, then the other views of its column with the same codes (each given
    // the position the source's bar had as the thumb position). TRUE when any of them scrolled.
    BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll = TRUE) override;
    // With a layout hook the shared bars of rows and columns 1 onward are hidden while the
    // layout and the hook run.
    void RecalcLayout() override;

    int GetVScrollBarWidth() const override;
    int GetHScrollBarHeight() const override;

protected:
    int HitTest(CPoint point) const override;
    void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) override;

    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    // Shows or hides the shared bars of rows and columns 1 onward.
    void ShowLaterScrollBars(BOOL bShow);
    // The client corner where the two shared bars meet (empty without both).
    CRect GetScrollCorner() const;

    IRecalcLayoutHook* m_pLayoutHook;
    IDoubleClickHook* m_pDoubleClickHook;
    intptr_t m_nValue;
    CPoint m_ptLastTrack{-1, -1};       // where the dragged bar was last applied
    std::vector<CPoint> m_blankCells;   // x the column, y the row
};
