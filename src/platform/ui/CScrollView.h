#pragma once
// A view larger than its window: it keeps a scroll position within a total size, draws
// through a DC in its mapping mode whose origin follows the position, and scrolls by moving
// its retained image (ScrollWindow) so only the uncovered strip is painted again. Its own
// scroll bars show while the total size is larger than the client area on their axis, and
// their requests (WM_HSCROLL, WM_VSCROLL) move it by a line, a page, to a thumb position or to
// an end; a notch of the wheel moves it three lines down or up (across when it cannot scroll
// down). In the fixed mapping modes y grows upward, so the document's rows lie at negative y.
// A pane of a splitter with shared scroll bars shows its position on those bars instead of its
// own, and offers the wheel to the splitter first.
// Thread: user-interface thread.
#include "platform/ui/CView.h"
#include "platform/ui/GdiDefs.h"

class CScrollView : public CView
{
public:
    // Asks for the defaults: a page is a tenth of the total size, a line a tenth of a page.
    static const SIZE sizeDefault;

    // Sizes in the logical units of nMapMode (any mode but MM_ISOTROPIC / MM_ANISOTROPIC).
    // The position is kept within the new sizes.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // In logical units, and in device pixels.
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const { return m_ptPos; }
    CSize GetTotalSize() const { return m_sizeTotalLog; }
    int GetMapMode() const { return m_nMapMode; }
    // Scrolls so pt (logical units) is at the top left, as far as the total size allows.
    void ScrollToPosition(POINT pt);
    // Scrolls by the amounts, within the limits; FALSE when the position could not change.
    // Without bDoScroll it only answers whether it could.
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    // A line, a page, a thumb position (nPos) or an end on each axis the code names.
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;

protected:
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    // The largest position on each axis for the current client size.
    CPoint MaxPosition() const;
    void ScrollTo(CPoint pt);
    // Shows the bars the sizes need and gives them the position.
    void UpdateBars();

    int m_nMapMode = MM_TEXT;
    CSize m_sizeTotalLog;           // as given
    CSize m_sizeTotal;              // device pixels from here on
    CSize m_sizePage;
    CSize m_sizeLine;
    CPoint m_ptPos;
    bool m_bUpdatingBars = false;
};
