/*
 * Keeps one device-pixel position, m_ptPos, which only ScrollTo changes: it clamps the new value,
 * moves the bars and shifts the window image. A scroll code becomes a distance per axis in
 * OnScroll, passes through OnScrollBy and ends in ScrollTo; the wheel enters at OnScrollBy.
 * Logical units appear only at the public edge, converted through a temporary DC in the map mode.
 * A change of the sizes or of the window runs UpdateBars first and ScrollTo after it, because the
 * bars can alter the client area that limits the position.
 */
#include "platform/ui/CScrollView.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "platform/ui/CDC.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/SystemMetrics.h"

namespace {

// The change a scroll request asks for on one axis.
int ScrollDelta(UINT nSBCode, UINT nPos, int nPos0, int nMax, int nPage, int nLine)
{
    switch (nSBCode) {
    case SB_LINEUP: return -nLine;
    case SB_LINEDOWN: return nLine;
    case SB_PAGEUP: return -nPage;
    case SB_PAGEDOWN: return nPage;
    // The thumb codes give an absolute place, so the current position is taken off: a thumb at 120
    // with the view at 100 gives 20.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return static_cast<int>(nPos) - nPos0;
    case SB_TOP: return -nPos0;
    case SB_BOTTOM: return nMax - nPos0;
    default: return 0;
    }
}

} // namespace

const SIZE CScrollView::sizeDefault = {0, 0};

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    assert(nMapMode != MM_ISOTROPIC && nMapMode != MM_ANISOTROPIC && "scroll views keep a fixed scale");
    m_nMapMode = nMapMode;
    m_sizeTotalLog = sizeTotal;
    // Logical sizes to device pixels on a DC in the view's mode (the display's resolution).
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(nMapMode);
    auto toDevice = [&dc](SIZE size) {
        SIZE device{std::abs(size.cx), std::abs(size.cy)};
        dc.LPtoDP(&device);
        return CSize(device.cx, device.cy);
    };
    // A zero size becomes a tenth of the next larger one, so total, page and line must be set in
    // this order: a total of 1000 pixels gives a page of 100 and a line of 10.
    m_sizeTotal = toDevice(sizeTotal);
    m_sizePage = toDevice(sizePage);
    if (m_sizePage.cx == 0)
        m_sizePage.cx = m_sizeTotal.cx / 10;
    if (m_sizePage.cy == 0)
        m_sizePage.cy = m_sizeTotal.cy / 10;
    m_sizeLine = toDevice(sizeLine);
    if (m_sizeLine.cx == 0)
        m_sizeLine.cx = m_sizePage.cx / 10;
    if (m_sizeLine.cy == 0)
        m_sizeLine.cy = m_sizePage.cy / 10;
    UpdateBars();
    ScrollTo(m_ptPos);
}

// MM_TEXT units are pixels and need no conversion. In MM_LOENGLISH on a 96 dpi display, 96 pixels
// down is returned as y -100.
CPoint CScrollView::GetScrollPosition() const
{
    if (m_nMapMode == MM_TEXT)
        return m_ptPos;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(m_nMapMode);
    SIZE size{m_ptPos.x, m_ptPos.y};
    dc.DPtoLP(&size);
    // The fixed modes grow upward: the document lies below y 0.
    return CPoint(size.cx, -size.cy);
}

CPoint CScrollView::MaxPosition() const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // Never below zero, which also keeps the bounds given to std::clamp in order when the document
    // is smaller than the window.
    return CPoint(std::max<LONG>(m_sizeTotal.cx - rcClient.Width(), 0),
                  std::max<LONG>(m_sizeTotal.cy - rcClient.Height(), 0));
}

void CScrollView::UpdateBars()
{
    // Showing a bar resizes the client area, whose WM_SIZE comes back here.
    if (m_bUpdatingBars || !m_hWnd)
        return;
    m_bUpdatingBars = true;
    for (int nBar : {SB_VERT, SB_HORZ}) {
        // Read again for each bar, since showing the vertical one can narrow the room for the
        // horizontal one.
        CRect rcClient;
        GetClientRect(&rcClient);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // The range is inclusive, so 1000 pixels are 0 to 999; with a page of 300 the thumb stops
        // at 999 - 300 + 1 = 700, the limit MaxPosition gives.
        si.nMax = std::max<int>((nBar == SB_VERT ? m_sizeTotal.cy : m_sizeTotal.cx) - 1, 0);
        si.nPage = static_cast<UINT>(std::max<LONG>(nBar == SB_VERT ? rcClient.Height() : rcClient.Width(), 0));
        si.nPos = nBar == SB_VERT ? m_ptPos.y : m_ptPos.x;
        if (CScrollBar* pShared = GetScrollBarCtrl(nBar))
            pShared->SetScrollInfo(&si);
        else
            SetScrollInfo(nBar, &si);
    }
    m_bUpdatingBars = false;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode == MM_TEXT) {
        ScrollTo(CPoint(pt.x, pt.y));
        return;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(m_nMapMode);
    SIZE size{pt.x, -pt.y};
    dc.LPtoDP(&size);
    ScrollTo(CPoint(size.cx, size.cy));
}

void CScrollView::ScrollTo(CPoint pt)
{
    const CPoint ptMax = MaxPosition();
    const CPoint ptNew(std::clamp<LONG>(pt.x, 0, ptMax.x), std::clamp<LONG>(pt.y, 0, ptMax.y));
    if (ptNew == m_ptPos)
        return;
    const CPoint ptOld = m_ptPos;
    // Stored before ScrollWindow, because painting the uncovered strip reads it in OnPrepareDC.
    m_ptPos = ptNew;
    for (int nBar : {SB_HORZ, SB_VERT}) {
        const LONG nPos = nBar == SB_HORZ ? ptNew.x : ptNew.y;
        if (nPos == (nBar == SB_HORZ ? ptOld.x : ptOld.y))
            continue;
        if (CScrollBar* pShared = GetScrollBarCtrl(nBar))
            pShared->SetScrollPos(nPos);
        else
            SetScrollPos(nBar, nPos);
    }
    // Scrolling down from 0 to 50 gives -50, which moves the image up.
    ScrollWindow(ptOld.x - ptNew.x, ptOld.y - ptNew.y);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const CPoint ptMax = MaxPosition();
    const CPoint ptNew(std::clamp<LONG>(m_ptPos.x + sizeScroll.cx, 0, ptMax.x),
                       std::clamp<LONG>(m_ptPos.y + sizeScroll.cy, 0, ptMax.y));
    if (ptNew == m_ptPos)
        return FALSE;
    if (bDoScroll)
        ScrollTo(ptNew);
    return TRUE;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode);
    // A printed page starts at the document's origin, wherever the window is scrolled.
    if (!pInfo)
        pDC->SetViewportOrg(-m_ptPos.x, -m_ptPos.y);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
    // A larger window lowers the limit: with a total of 1000 at position 700, a client height
    // growing from 300 to 500 pulls the position back to 500.
    ScrollTo(m_ptPos);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const CPoint ptMax = MaxPosition();
    // Each byte holds the code of one axis, and 0xFF leaves that axis alone.
    const BYTE nHorz = LOBYTE(nScrollCode);
    const BYTE nVert = HIBYTE(nScrollCode);
    const CSize sizeScroll(
        nHorz == 0xFF ? 0 : ScrollDelta(nHorz, nPos, m_ptPos.x, ptMax.x, m_sizePage.cx, m_sizeLine.cx),
        nVert == 0xFF ? 0 : ScrollDelta(nVert, nPos, m_ptPos.y, ptMax.y, m_sizePage.cy, m_sizeLine.cy));
    return OnScrollBy(sizeScroll, bDoScroll);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_HORZ, nSBCode, nPos, pScrollBar);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_VERT, nSBCode, nPos, pScrollBar);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // A splitter may scroll its panes together.
    if (CWnd* pParent = GetParent(); dynamic_cast<CSplitterWnd*>(pParent)
        && pParent->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(nFlags), zDelta), MAKELPARAM(pt.x, pt.y)))
        return TRUE;
    const CPoint ptMax = MaxPosition();
    const bool bVertical = ptMax.y > 0;
    const int nLine = bVertical ? m_sizeLine.cy : m_sizeLine.cx;
    // Multiplied before the division so a partial turn still counts: at three lines of 20 pixels a
    // notch, a delta of 30 gives -15. A positive delta scrolls back towards the start.
    const int nDisplacement = -zDelta * kWheelScrollLines * nLine / WHEEL_DELTA;
    return OnScrollBy(bVertical ? CSize(0, nDisplacement) : CSize(nDisplacement, 0));
}
