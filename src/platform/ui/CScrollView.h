#pragma once
// A view larger than its window: it keeps a scroll position within a total size in device
// pixels, draws through a DC whose origin follows the position, and scrolls by moving its
// retained image (ScrollWindow) so only the uncovered strip is painted again. WM_HSCROLL and
// WM_VSCROLL requests move it by a line, a page, to a thumb position or to an end.
// Thread: user-interface thread.
#include "platform/ui/CView.h"

class CScrollView : public CView
{
public:
    // Asks for the defaults: a page is a tenth of the total size, a line a tenth of a page.
    static const SIZE sizeDefault;

    // Only MM_TEXT (device pixels). The position is kept within the new sizes.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const { return m_ptPos; }
    CSize GetTotalSize() const { return m_sizeTotal; }
    // Scrolls so pt (in document pixels) is at the top left, as far as the total size allows.
    void ScrollToPosition(POINT pt);
    // Scrolls by the amounts, within the limits; FALSE when the position could not change.
    // Without bDoScroll it only answers whether it could.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
    void OnPrepareDC(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    // The largest position on each axis for the current client size.
    CPoint MaxPosition() const;
    void ScrollTo(CPoint pt);

    CSize m_sizeTotal;
    CSize m_sizePage;
    CSize m_sizeLine;
    CPoint m_ptPos;
};
