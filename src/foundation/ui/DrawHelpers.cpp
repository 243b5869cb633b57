/*
 * Turns colours, rectangles and text into GDI calls that put back the DC's background colour or
 * text alignment where they change it for a moment. Both gradient fills share one strip loop,
 * which takes its colours from BlendColor and falls back to a solid fill depending on the gradient
 * switch and the cached colour count. Both 3-D edges share one frame routine and differ in the
 * order of their two colours. The gradient switch and palette are process-wide state, read afresh
 * at each fill.
 */
#include "foundation/ui/DrawHelpers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"

BOOL g_bGradientBackgrounds = TRUE;

namespace {

// Used only as a yes or no: when set, FillGradient passes its colours as PALETTERGB values. The
// handle is neither selected nor deleted here, so it stays the caller's to manage.
HPALETTE g_hGradientPalette = nullptr;

// a x b / c rounded to nearest, halves away from zero; -1 for a zero divisor, as the
// platform's MulDiv answers.
LONGLONG MulDivRound(LONGLONG a, LONGLONG b, LONGLONG c)
{
    if (c == 0)
        return -1;
    const LONGLONG product = a * b;
    // Adding half the divisor before the truncating division gives the rounding, done on
    // magnitudes so both signs behave alike: 5 x 1 / 2 is (5 + 1) / 2 = 3, and -5 x 1 / 2 gives
    // -3.
    const LONGLONG half = std::llabs(c) / 2;
    const bool bNegative = (product < 0) != (c < 0);
    const LONGLONG magnitude = (std::llabs(product) + half) / std::llabs(c);
    return bNegative ? -magnitude : magnitude;
}

BYTE ClampChannel(LONGLONG value)
{
    return static_cast<BYTE>(std::clamp<LONGLONG>(value, 0, 255));
}

BYTE BlendChannel(int nFrom, int nTo, LONGLONG nNumerator, LONGLONG nDenominator)
{
    // The 64-bit numerator widens the product before the division, so large step counts do not
    // overflow. From 200 to 100 at 1/3 this is 200 + (-100 / 3) = 200 - 33 = 167.
    return ClampChannel(nFrom + (nTo - nFrom) * nNumerator / nDenominator);
}

// The fills of both gradient directions: nSteps strips, strip i drawn by fillStrip.
template <class TFillStrip>
void FillGradient(CDC* pDC, LPCRECT lpRect, COLORREF crFrom, COLORREF crTo, COLORREF crSolid,
                  int nSteps, TFillStrip fillStrip)
{
    if (!pDC || !lpRect)
        return;
    // FillSolidRect leaves its colour behind as the DC's background colour, hence the save here
    // and the restore after both branches.
    const COLORREF crBkOld = pDC->GetBkColor();
    if (g_bGradientBackgrounds && DisplayHasManyColors()) {
        // The display is true colour: a palette, when set, needs no selecting, and its
        // palette-relative colours are the colours themselves.
        for (int i = 0; i < nSteps; ++i) {
            // Dividing by nSteps - 1 makes the last strip land exactly on crTo: five strips from 0
            // to 100 get 0, 25, 50, 75, 100. A single strip would make that divisor zero, so it
            // takes crFrom directly.
            const COLORREF cr = nSteps == 1 ? crFrom : BlendColor(crFrom, crTo, i, nSteps - 1);
            fillStrip(i, g_hGradientPalette ? PALETTERGB(GetRValue(cr), GetGValue(cr), GetBValue(cr)) : cr);
        }
    } else {
        pDC->FillSolidRect(lpRect, crSolid == static_cast<COLORREF>(-1) ? crFrom : crSolid);
    }
    pDC->SetBkColor(crBkOld);
}

// LineTo leaves out its end point, so lines run to rect.right or rect.bottom to cover the last
// pixel inside. The second colour is drawn later and so wins the two corners the sides share. Each
// pen is replaced by the stock pen before its destructor runs, because a GDI object must not be
// deleted while selected.
void DrawEdge(CDC* pDC, LPCRECT lpRect, COLORREF crTopLeft, COLORREF crBottomRight)
{
    if (!pDC || !lpRect || IsRectEmpty(lpRect))
        return;
    const CRect rect(*lpRect);
    {
        CPen pen(PS_SOLID, 1, crTopLeft);
        pDC->SelectObject(&pen);
        pDC->MoveTo(rect.left, rect.bottom - 1);
        pDC->LineTo(rect.left, rect.top);
        pDC->LineTo(rect.right, rect.top);
        pDC->SelectStockObject(BLACK_PEN);
    }
    CPen pen(PS_SOLID, 1, crBottomRight);
    pDC->SelectObject(&pen);
    pDC->MoveTo(rect.right - 1, rect.top);
    pDC->LineTo(rect.right - 1, rect.bottom);
    pDC->MoveTo(rect.left, rect.bottom - 1);
    pDC->LineTo(rect.right, rect.bottom - 1);
    pDC->SelectStockObject(BLACK_PEN);
}

} // namespace

DWORD GetDisplayColorCount()
{
    static const DWORD s_dwCount = [] {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // Shifting a 32-bit DWORD by 32 would be undefined, so a display of one plane and 32 bits
        // is counted as 2 to the 31st.
        const int nBits = std::min(dc.GetDeviceCaps(PLANES) * dc.GetDeviceCaps(BITSPIXEL), 31);
        return DWORD{1} << std::max(nBits, 0);
    }();
    return s_dwCount;
}

BOOL DisplayHasManyColors()
{
    return GetDisplayColorCount() >= 256;
}

BOOL IsHighColorDisplay()
{
    return GetDisplayColorCount() > 256;
}

void GetWorkArea(RECT* pRect)
{
    // A successful call has already filled pRect; only its failure goes on to the whole screen.
    if (!pRect || SystemParametersInfo(SPI_GETWORKAREA, 0, pRect, 0))
        return;
    SetRect(pRect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

COLORREF ScaleColor(COLORREF cr, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return RGB(0, 0, 0);
    return RGB(ClampChannel(MulDivRound(GetRValue(cr), nNumerator, nDenominator)),
               ClampChannel(MulDivRound(GetGValue(cr), nNumerator, nDenominator)),
               ClampChannel(MulDivRound(GetBValue(cr), nNumerator, nDenominator)));
}

COLORREF BlendColor(COLORREF crFrom, COLORREF crTo, int nNumerator, int nDenominator)
{
    // The mask drops the high byte, which may carry a palette flag, so the result is a plain RGB
    // value as in the normal case.
    if (nDenominator == 0)
        return crFrom & 0x00FFFFFF;
    return RGB(BlendChannel(GetRValue(crFrom), GetRValue(crTo), nNumerator, nDenominator),
               BlendChannel(GetGValue(crFrom), GetGValue(crTo), nNumerator, nDenominator),
               BlendChannel(GetBValue(crFrom), GetBValue(crTo), nNumerator, nDenominator));
}

void SetGradientPalette(HPALETTE hPalette)
{
    g_hGradientPalette = hPalette;
}

void FillGradientRect(CDC* pDC, LPCRECT lpRect, COLORREF crFrom, COLORREF crTo, COLORREF crSolid)
{
    // The null test keeps this count from reading a missing rectangle. FillGradient then returns
    // before it calls the lambda, which may therefore use pDC and lpRect unchecked.
    const int nRows = lpRect ? lpRect->bottom - lpRect->top : 0;
    FillGradient(pDC, lpRect, crFrom, crTo, crSolid, nRows, [&](int i, COLORREF cr) {
        pDC->FillSolidRect(lpRect->left, lpRect->top + i, lpRect->right - lpRect->left, 1, cr);
    });
}

void FillGradientRectH(CDC* pDC, LPCRECT lpRect, COLORREF crFrom, COLORREF crTo, COLORREF crSolid)
{
    const int nColumns = lpRect ? lpRect->right - lpRect->left : 0;
    FillGradient(pDC, lpRect, crFrom, crTo, crSolid, nColumns, [&](int i, COLORREF cr) {
        pDC->FillSolidRect(lpRect->left + i, lpRect->top, 1, lpRect->bottom - lpRect->top, cr);
    });
}

void DrawTextInRect(CDC* pDC, LPCRECT lpRect, LPCTSTR pszText, int nCount, UINT nFormat)
{
    if (!pDC || !lpRect)
        return;
    const CRect rect(*lpRect);
    // A null text has length 0 whatever nCount says, so the rectangle is still filled with the
    // background colour.
    const int nLength = !pszText ? 0 : nCount < 0 ? static_cast<int>(std::strlen(pszText)) : nCount;
    const CSize size = pDC->GetTextExtent(pszText ? pszText : "", nLength);
    const COLORREF crBk = pDC->GetBkColor();
    if ((nFormat & DT_WORDBREAK)
        && (size.cx > rect.Width() || (pszText && std::memchr(pszText, '\n', nLength)))) {
        pDC->FillSolidRect(&rect, crBk);
        CRect textRect(rect);
        pDC->DrawText(pszText, nLength, &textRect, nFormat | DT_NOCLIP | DT_NOPREFIX);
        return;
    }
    int x = rect.left;
    int y = rect.top;
    // A line taller than the rectangle stays at the top so that its upper part remains visible; a
    // 14-pixel line in a height of 20 moves down 3. Horizontal centring has no such test, so an
    // overlong line is clipped at both ends.
    if ((nFormat & DT_VCENTER) && size.cy <= rect.Height())
        y = rect.top + (rect.Height() - size.cy) / 2;
    if (nFormat & DT_CENTER)
        x = rect.left + (rect.Width() - size.cx) / 2;
    else if (nFormat & DT_RIGHT)
        x = rect.right - 2 - size.cx;
    // x and y are the text's top left corner, so an alignment left in the DC by the caller would
    // shift the text away from textBox. The text covers its own background only in OPAQUE mode,
    // the GDI default.
    const UINT nAlignOld = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->ExtTextOut(x, y, ETO_CLIPPED, &rect, pszText, static_cast<UINT>(nLength));
    pDC->SetTextAlign(nAlignOld);
    // The four parts of the rectangle around the text's box.
    CRect textBox(x, y, x + size.cx, y + size.cy);
    // Cutting the box to the rectangle keeps the fills below from reaching outside it. An empty
    // result means no text is visible, for example with an empty string, and the whole rectangle
    // is filled.
    textBox.IntersectRect(&textBox, &rect);
    if (textBox.IsRectEmpty()) {
        pDC->FillSolidRect(&rect, crBk);
        return;
    }
    // The first two parts span the full width above and below the text, the last two only its
    // height at the sides, so no pixel is filled twice.
    const CRect parts[] = {
        {rect.left, rect.top, rect.right, textBox.top},
        {rect.left, textBox.bottom, rect.right, rect.bottom},
        {rect.left, textBox.top, textBox.left, textBox.bottom},
        {textBox.right, textBox.top, rect.right, textBox.bottom},
    };
    for (const CRect& part : parts) {
        if (!part.IsRectEmpty())
            pDC->FillSolidRect(&part, crBk);
    }
}

void DrawSunkenEdge(CDC* pDC, LPCRECT lpRect)
{
    DrawEdge(pDC, lpRect, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
}

void DrawRaisedEdge(CDC* pDC, LPCRECT lpRect)
{
    DrawEdge(pDC, lpRect, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
}

BOOL WaitForDragDelay(CWnd* pWnd, CWnd* pWndUpdate, DWORD dwDelay)
{
    if (pWndUpdate && IsWindow(pWndUpdate->GetSafeHwnd()))
        pWndUpdate->UpdateWindow();
    // Counting from the press message's own time means that the time spent in UpdateWindow above
    // is part of the delay.
    const DWORD dwStart = static_cast<DWORD>(GetMessageTime());
    while (GetKeyState(VK_LBUTTON) & 0x8000) {
        // Signed: a message stamped by the tick counter may lie a little after the clock's
        // reading, and that is no wait at all, not a wrapped-around long one.
        if (static_cast<LONG>(GetUiTime() - dwStart) >= static_cast<LONG>(dwDelay)) {
            // The events handled during the wait may have destroyed the window, so it is checked
            // here and not on entry.
            if (!pWnd || !IsWindow(pWnd->GetSafeHwnd()))
                return FALSE;
            const QPoint ptScreen = QCursor::pos();
            CPoint pt(ptScreen.x(), ptScreen.y());
            pWnd->ScreenToClient(&pt);
            pWnd->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
            return TRUE;
        }
        // Lets the button's release come in; the wait is short against any drag delay.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    return FALSE;
}

BOOL FillRectPrinterAware(CDC* pDC, int x1, int y1, int x2, int y2)
{
    CRect rc(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    if (rc.right == rc.left)
        rc.right = rc.left + 1;
    if (rc.bottom == rc.top)
        rc.bottom = rc.top + 1;
    // Printers draw the page at their own resolution: a unit there is never lost.
    if (pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASDISPLAY && pDC->GetMapMode() != MM_TEXT) {
        POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        pDC->LPtoDP(corners, 2);
        CRect rcDevice(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                       std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
        rcDevice.right = std::max(rcDevice.right, rcDevice.left + 1);
        rcDevice.bottom = std::max(rcDevice.bottom, rcDevice.top + 1);
        POINT back[2] = {{rcDevice.left, rcDevice.top}, {rcDevice.right, rcDevice.bottom}};
        pDC->DPtoLP(back, 2);
        rc.SetRect(back[0].x, back[0].y, back[1].x, back[1].y);
    }
    return pDC->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), BLACKNESS);
}
