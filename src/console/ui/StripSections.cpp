/*
 * Turns a band's position and width into rectangles and window moves for the parts of a console
 * strip. SetWidth and MoveTo change the base state and then call the virtual Recalc, which settles
 * the minimum width, sets the right and bottom edges and places the child windows or button
 * rectangles from the band's top-left corner. The base class settles widths for all sections
 * through ApplyMinWidth and WidthInUse, where -1 means not set. Rectangles read from a section
 * hold until its next Recalc.
 */
#include "console/ui/StripSections.h"

#include <algorithm>

#include "uikit/ui/SharedBitmaps.h"

namespace {

// A button of width w centred on x.
CRect CentredButton(int x, int nTop, int w, int h)
{
    // Adding w back to the left edge keeps the full width when w is odd: x = 50 and w = 21 give 40
    // to 61, where x + w / 2 would end at 60.
    return CRect(x - w / 2, nTop, x - w / 2 + w, nTop + h);
}

void MoveWindowTo(CWnd* pWnd, int x, int y, int cx, int cy)
{
    if (pWnd && pWnd->GetSafeHwnd())
        pWnd->MoveWindow(x, y, cx, cy);
}

void ShowIfWindow(CWnd* pWnd, int nCmdShow)
{
    if (pWnd && pWnd->GetSafeHwnd())
        pWnd->ShowWindow(nCmdShow);
}

} // namespace

CBaseSection::CBaseSection(int nRequestedWidth, int nMinWidth)
    : m_nRequestedWidth(nRequestedWidth)
    , m_nMinWidth(nMinWidth)
{
}

void CBaseSection::SetWidth(int nWidth)
{
    m_nRequestedWidth = m_nMinWidth == -1 ? nWidth : std::max(nWidth, m_nMinWidth);
    m_rect.right = m_rect.left + m_nRequestedWidth;
    Recalc();
}

void CBaseSection::MoveTo(CPoint point)
{
    // The anchor's corner is read at the time of the call, so an anchor has to be moved before the
    // sections placed against it; they do not follow it later.
    if (m_pAnchor)
        point.Offset(m_pAnchor->m_rect.left, m_pAnchor->m_rect.top);
    m_rect.OffsetRect(point.x - m_rect.left, point.y - m_rect.top);
    Recalc();
}

void CBaseSection::GetRect(LPRECT lpRect)
{
    *lpRect = m_rect;
    // Just the caller's copy is flattened; m_rect keeps its height for when the section is shown
    // again.
    if (!m_bVisible)
        lpRect->bottom = lpRect->top;
}

void CBaseSection::ApplyMinWidth(int nMinWidth)
{
    m_nMinWidth = nMinWidth;
    if (m_nRequestedWidth != -1 && m_nRequestedWidth < nMinWidth)
        m_nRequestedWidth = nMinWidth;
}

int CBaseSection::LayOutButtonRow(int nMinWidth, int nButtonHeight)
{
    // The minimum has to be settled before WidthInUse, which would give -1 if neither width were
    // set. Two buttons 20 wide ask for 40: a band starting at 10 with no requested width then runs
    // to 50, and its centre is 30.
    ApplyMinWidth(nMinWidth);
    const int nWidth = WidthInUse();
    m_rect.right = m_rect.left + nWidth;
    m_rect.bottom = m_rect.top + nButtonHeight;
    return m_rect.left + nWidth / 2;
}

CPatchSection::CPatchSection(CWnd* pWnd, int nRequestedWidth, int nMinWidth)
    : CBaseSection(nRequestedWidth, nMinWidth)
    , m_pWnd(pWnd)
{
    // Within a constructor the virtual call reaches this class's own Recalc, so the band has its
    // size from the start; a class derived from this one would need a call of its own.
    Recalc();
}

void CPatchSection::Show()
{
    CBaseSection::Show();
    ShowIfWindow(m_pWnd, SW_SHOW);
}

void CPatchSection::Hide()
{
    CBaseSection::Hide();
    ShowIfWindow(m_pWnd, SW_HIDE);
}

void CPatchSection::Recalc()
{
    if (!IsComplete())
        return;
    // A minimum set before is left to SetWidth.
    if (m_nMinWidth == -1) {
        // With neither width set, WidthInUse would give -1 and put the right edge left of the
        // band; a minimum of 0 makes the band empty instead.
        m_nMinWidth = 0;
        if (m_nRequestedWidth < -1)
            m_nRequestedWidth = 0;
    }
    const int w = WidthInUse();
    m_rect.right = m_rect.left + w;
    if (m_pWnd) {
        m_rect.bottom = m_rect.top + kHeight;
        MoveWindowTo(m_pWnd, m_rect.left, m_rect.top, w, kHeight);
    } else {
        // No window, no height: the strip then gives the band no room even while the section is
        // visible.
        m_rect.bottom = m_rect.top;
    }
}

CMutePhaseSection::CMutePhaseSection(int nButtonWidth, int nButtonHeight, int nRequestedWidth, BOOL bFirst,
                                     BOOL bSecond)
    : CBaseSection(nRequestedWidth, -1)
    , m_nButtonWidth(nButtonWidth)
    , m_nButtonHeight(nButtonHeight)
    , m_bFirst(bFirst)
    , m_bSecond(bSecond)
{
    Recalc();
}

void CMutePhaseSection::Recalc()
{
    if (!IsComplete())
        return;
    const int w = m_nButtonWidth;
    const int h = m_nButtonHeight;
    const int x = LayOutButtonRow(2 * w, h);
    // The rectangle of a missing button stays empty, as constructed. The minimum width still has
    // room for two.
    if (m_bFirst && m_bSecond) {
        m_rcFirst.SetRect(x - w, m_rect.top, x, m_rect.top + h);
        m_rcSecond.SetRect(x, m_rect.top, x + w, m_rect.top + h);
    } else if (m_bFirst) {
        m_rcFirst = CentredButton(x, m_rect.top, w, h);
    } else if (m_bSecond) {
        m_rcSecond = CentredButton(x, m_rect.top, w, h);
    }
}

CMutePhaseSoloSection::CMutePhaseSoloSection(int nButtonWidth, int nButtonHeight, int nRequestedWidth,
                                             BOOL bFirst, BOOL bSecond, BOOL bThird)
    : CBaseSection(nRequestedWidth, -1)
    , m_bFirst(bFirst)
    , m_bSecond(bSecond)
    , m_bThird(bThird)
    , m_nButtonWidth(nButtonWidth)
    , m_nButtonHeight(nButtonHeight)
{
    Recalc();
}

void CMutePhaseSoloSection::Recalc()
{
    if (!IsComplete())
        return;
    const int w = m_nButtonWidth;
    const int h = m_nButtonHeight;
    const int x = LayOutButtonRow(3 * w, h);
    const int nTop = m_rect.top;
    if (m_bFirst && m_bSecond && m_bThird) {
        // Three buttons 20 wide about x = 50 start at 20, 40 and 60, with the third between the
        // first and the second.
        const int xFirst = x - 3 * w / 2;
        const int xThird = x - w / 2;
        const int xSecond = x + w / 2;
        m_rcFirst.SetRect(xFirst, nTop, xFirst + w, nTop + h);
        m_rcThird.SetRect(xThird, nTop, xThird + w, nTop + h);
        m_rcSecond.SetRect(xSecond, nTop, xSecond + w, nTop + h);
    } else if (m_bFirst && m_bSecond) {
        m_rcFirst.SetRect(x - w, nTop, x, nTop + h);
        m_rcSecond.SetRect(x, nTop, x + w, nTop + h);
    } else if (m_bFirst) {
        m_rcFirst = CentredButton(x, nTop, w, h);
    } else if (m_bSecond) {
        m_rcSecond = CentredButton(x, nTop, w, h);
    } else if (m_bThird) {
        m_rcThird = CentredButton(x, nTop, w, h);
    }
}

CZoomFaderLabelPairSection::CZoomFaderLabelPairSection(CWnd* pLeft, CWnd* pRight, int nLabelHeight,
                                                       int nWindowHeight, int nRequestedWidth, int nMinWidth)
    : CBaseSection(nRequestedWidth, nMinWidth)
    , m_pLeft(pLeft)
    , m_pRight(pRight)
    , m_nLabelHeight(nLabelHeight)
    , m_nWindowHeight(nWindowHeight)
{
    if (pLeft && pRight)
        Recalc();
}

void CZoomFaderLabelPairSection::Show()
{
    CBaseSection::Show();
    ShowIfWindow(m_pLeft, SW_SHOW);
    ShowIfWindow(m_pRight, SW_SHOW);
}

void CZoomFaderLabelPairSection::Hide()
{
    CBaseSection::Hide();
    ShowIfWindow(m_pLeft, SW_HIDE);
    ShowIfWindow(m_pRight, SW_HIDE);
}

void CZoomFaderLabelPairSection::Recalc()
{
    if (!IsComplete())
        return;
    if (m_nMinWidth != -1)
        ApplyMinWidth(m_nMinWidth);
    const int nWidth = WidthInUse();
    m_rect.right = m_rect.left + nWidth;
    m_rect.bottom = m_rect.top + m_nLabelHeight + m_nWindowHeight + 1;
    // Both halves are rounded down: a band 61 wide gives two windows of 30 and leaves its last
    // pixel column free.
    const int nHalf = nWidth / 2;
    // The labels go under the windows as tall as they were before this move.
    CRect rcLeft(0, 0, 0, 0);
    if (m_pLeft->GetSafeHwnd())
        m_pLeft->GetWindowRect(&rcLeft);
    // Just the height is taken from the window rectangle, whose position is in screen coordinates
    // while the band is in client coordinates. The 1 is a gap of one pixel.
    const int nLabelTop = m_rect.top + rcLeft.Height() + 1;
    MoveWindowTo(m_pLeft, m_rect.left, m_rect.top, nHalf, m_nWindowHeight);
    MoveWindowTo(m_pRight, m_rect.left + nHalf, m_rect.top, nHalf, m_nWindowHeight);
    m_rcLeftLabel.SetRect(m_rect.left, nLabelTop, m_rect.left + nHalf, nLabelTop + m_nLabelHeight);
    m_rcRightLabel.SetRect(m_rect.left + nHalf, nLabelTop, m_rect.left + 2 * nHalf, nLabelTop + m_nLabelHeight);
}

CTrackMainSection::CTrackMainSection(CWnd* pFader, CWnd* pMeter, CWnd* pLeftPeak, CWnd* pRightPeak,
                                     int nRequestedWidth, int nMinWidth, int nSizeCode)
    : CBaseSection(nRequestedWidth, nMinWidth)
    , m_pFader(pFader)
    , m_pMeter(pMeter)
    , m_pLeftPeak(pLeftPeak)
    , m_pRightPeak(pRightPeak)
    , m_nSizeCode(nSizeCode)
{
    Recalc();
}

void CTrackMainSection::Hide()
{
    m_bVisible = FALSE;
    ShowIfWindow(m_pFader, SW_HIDE);
    ShowIfWindow(m_pMeter, SW_HIDE);
    if (m_pLeftPeak && m_pRightPeak) {
        ShowIfWindow(m_pLeftPeak, SW_HIDE);
        ShowIfWindow(m_pRightPeak, SW_HIDE);
    }
}

void CTrackMainSection::Recalc()
{
    if (!IsComplete())
        return;
    if (m_nMinWidth == -1)
        m_nMinWidth = m_nSizeCode == -37 ? 16 : 30;
    ApplyMinWidth(m_nMinWidth);
    m_rect.right = m_rect.left + WidthInUse();
    m_rect.bottom = m_rect.top + kHeight;
    // The offsets count from the left edge and do not stretch with the band. The meter covers 37
    // to 53 and the two lights 36 to 56, which is the same place, because ShowWithMeters shows one
    // or the other.
    MoveWindowTo(m_pFader, m_rect.left + 2, m_rect.top, 33, kHeight);
    MoveWindowTo(m_pMeter, m_rect.left + 37, m_rect.top, 16, kHeight);
    MoveWindowTo(m_pLeftPeak, m_rect.left + 36, m_rect.top, 10, 16);
    MoveWindowTo(m_pRightPeak, m_rect.left + 46, m_rect.top, 10, 16);
}

// Asking without meters leaves meters that are already showing as they are; Hide is what takes
// them away.
void CTrackMainSection::ShowWithMeters(BOOL bWithMeters)
{
    m_bVisible = TRUE;
    ShowIfWindow(m_pFader, SW_SHOW);
    if (!bWithMeters)
        return;
    if (m_pMeter) {
        ShowIfWindow(m_pMeter, SW_SHOW);
    } else if (m_pLeftPeak && m_pRightPeak) {
        ShowIfWindow(m_pLeftPeak, SW_SHOW);
        ShowIfWindow(m_pRightPeak, SW_SHOW);
    }
}

void CTrackMainSection::SetMeter(CWnd* pMeter)
{
    m_pMeter = pMeter;
    if (pMeter)
        Recalc();
}

void CTrackMainSection::SetPeakIndicators(CWnd* pLeft, CWnd* pRight)
{
    m_pLeftPeak = pLeft;
    m_pRightPeak = pRight;
    if (pLeft || pRight)
        Recalc();
}

void CTrackMainSection::ShowMeters()
{
    if (m_pMeter) {
        ShowIfWindow(m_pMeter, SW_SHOW);
        return;
    }
    ShowIfWindow(m_pLeftPeak, SW_SHOW);
    ShowIfWindow(m_pRightPeak, SW_SHOW);
}

CTrackAuxSection::CTrackAuxSection(BOOL bHasIndicator, int nTextHeight, int nRequestedWidth, int nMinWidth)
    : CBaseSection(nRequestedWidth, nMinWidth)
    , m_bHasIndicator(bHasIndicator)
    , m_nTextHeight(nTextHeight)
{
    Recalc();
}

void CTrackAuxSection::Recalc()
{
    if (!IsComplete())
        return;
    // Replaces the minimum given to the constructor. At 55 the band just holds the indicator,
    // which ends 54 from the left edge.
    ApplyMinWidth(kMinWidth);
    m_rect.right = m_rect.left + WidthInUse();
    m_rect.bottom = m_rect.top + kHeight;
    BITMAP info{};
    CBitmap& button = GetSharedBitmaps().auxPreButton;
    // If the picture is missing or cannot be measured, its size counts as 0 by 0 and the button
    // rectangle is empty.
    if (!button.GetSafeHandle() || !button.GetBitmap(&info))
        info = BITMAP{};
    m_rcButton.SetRect(m_rect.left + 14, m_rect.top + 11, m_rect.left + 14 + info.bmWidth,
                       m_rect.top + 11 + info.bmHeight);
    if (m_bHasIndicator)
        m_rcIndicator.SetRect(m_rect.left + 38, m_rect.top + 17, m_rect.left + 54, m_rect.top + 22);
}
