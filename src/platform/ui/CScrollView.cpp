#include "platform/ui/CScrollView.h"

#include <algorithm>
#include <cassert>

#include "platform/ui/CDC.h"
#include "platform/ui/GdiDefs.h"

namespace {

// The change a scroll request asks for on one axis.
int ScrollDelta(UINT nSBCode, UINT nPos, int nPos0, int nMax, int nPage, int nLine)
{
    switch (nSBCode) {
    case SB_LINEUP: return -nLine;
    case SB_LINEDOWN: return nLine;
    case SB_PAGEUP: return -nPage;
    case SB_PAGEDOWN: return nPage;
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
    assert(nMapMode == MM_TEXT && "only device pixels");
    (void)nMapMode;
    m_sizeTotal = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
    m_sizePage = sizePage;
    if (m_sizePage.cx == 0)
        m_sizePage.cx = m_sizeTotal.cx / 10;
    if (m_sizePage.cy == 0)
        m_sizePage.cy = m_sizeTotal.cy / 10;
    m_sizeLine = sizeLine;
    if (m_sizeLine.cx == 0)
        m_sizeLine.cx = m_sizePage.cx / 10;
    if (m_sizeLine.cy == 0)
        m_sizeLine.cy = m_sizePage.cy / 10;
    ScrollTo(m_ptPos);
}

CPoint CScrollView::MaxPosition() const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    return CPoint(std::max<LONG>(m_sizeTotal.cx - rcClient.Width(), 0),
                  std::max<LONG>(m_sizeTotal.cy - rcClient.Height(), 0));
}

void CScrollView::ScrollToPosition(POINT pt)
{
    ScrollTo(CPoint(pt.x, pt.y));
}

void CScrollView::ScrollTo(CPoint pt)
{
    const CPoint ptMax = MaxPosition();
    const CPoint ptNew(std::clamp<LONG>(pt.x, 0, ptMax.x), std::clamp<LONG>(pt.y, 0, ptMax.y));
    if (ptNew == m_ptPos)
        return;
    const CPoint ptOld = m_ptPos;
    m_ptPos = ptNew;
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

void CScrollView::OnPrepareDC(CDC* pDC)
{
    pDC->SetViewportOrg(-m_ptPos.x, -m_ptPos.y);
    CView::OnPrepareDC(pDC);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    ScrollTo(m_ptPos);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const CPoint ptMax = MaxPosition();
    OnScrollBy(CSize(ScrollDelta(nSBCode, nPos, m_ptPos.x, ptMax.x, m_sizePage.cx, m_sizeLine.cx), 0));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const CPoint ptMax = MaxPosition();
    OnScrollBy(CSize(0, ScrollDelta(nSBCode, nPos, m_ptPos.y, ptMax.y, m_sizePage.cy, m_sizeLine.cy)));
}
