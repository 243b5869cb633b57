/*
 * Builds bitmaps from 16-colour indexed resources with system colours in place of the greys, draws
 * an owner-drawn button with one, and blends a colour over an existing bitmap.
 * DrawBitmapButtonItem loads its bitmap anew at each draw through LoadMappedBitmap, so it follows
 * the current system colours without a cache. TintBitmap changes the caller's bitmap in place. The
 * functions share no state, and what they select into a DC is selected out again before it is
 * destroyed or handed over.
 */
#include "foundation/ui/MappedBitmap.h"

#include <algorithm>
#include <array>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkGray = RGB(128, 128, 128);
constexpr COLORREF kLightGray = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One side of a 3-D edge, one pixel wide: the top and left lines or the right and bottom
// lines of rect, the latter taking the top-right and bottom-left corners.
void DrawTopLeft(CDC& dc, const CRect& rect, COLORREF cr)
{
    CPen pen(PS_SOLID, 1, cr);
    CPen* pOld = dc.SelectObject(&pen);
    // LineTo leaves out its end point, hence the start at bottom - 1. For a rectangle (0, 0)-(10,
    // 10) the lines run from (0, 9) up to the corner and on to (9, 0).
    dc.MoveTo(rect.left, rect.bottom - 1);
    dc.LineTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.top);
    dc.SelectObject(pOld);
}

void DrawBottomRight(CDC& dc, const CRect& rect, COLORREF cr)
{
    CPen pen(PS_SOLID, 1, cr);
    CPen* pOld = dc.SelectObject(&pen);
    // Both lines include the bottom-right corner. The top-right and bottom-left pixels are also
    // drawn by DrawTopLeft, so this must be called after it to own them.
    dc.MoveTo(rect.right - 1, rect.top);
    dc.LineTo(rect.right - 1, rect.bottom);
    dc.MoveTo(rect.left, rect.bottom - 1);
    dc.LineTo(rect.right, rect.bottom - 1);
    dc.SelectObject(pOld);
}

} // namespace

HBITMAP LoadMappedBitmap(HMODULE, UINT nIDResource, BOOL bSingleColor, int nBlackIndex,
                         int nDarkGrayIndex, int nLightGrayIndex, int nWhiteIndex)
{
    const CIndexedBitmap* pResource = GetResources().FindBitmap(nIDResource);
    if (!pResource)
        return nullptr;
    // A copy, so the resource keeps its own colours and the next load can map them to other
    // indexes.
    std::array<COLORREF, 16> colors = pResource->colors;
    for (COLORREF& cr : colors) {
        // The high byte is masked off so that only red, green and blue decide the match.
        const COLORREF rgb = cr & 0x00FFFFFF;
        if (bSingleColor)
            cr = GetSysColor(rgb == kLightGray ? nLightGrayIndex : nDarkGrayIndex);
        else if (rgb == kBlack)
            cr = GetSysColor(nBlackIndex);
        else if (rgb == kDarkGray)
            cr = GetSysColor(nDarkGrayIndex);
        else if (rgb == kLightGray)
            cr = GetSysColor(nLightGrayIndex);
        else if (rgb == kWhite)
            cr = GetSysColor(nWhiteIndex);
    }
    CBitmap bitmap;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, pResource->nWidth, pResource->nHeight))
        return nullptr;
    CBitmap* pOld = dc.SelectObject(&bitmap);
    for (int y = 0; y < pResource->nHeight; ++y) {
        // Pixels are stored row by row, one index each: at width 16, (3, 2) is entry 2 * 16 + 3 =
        // 35. The mask keeps the index within the 16 colours.
        for (int x = 0; x < pResource->nWidth; ++x)
            dc.SetPixel(x, y, colors[pResource->indices[static_cast<std::size_t>(y) * pResource->nWidth + x] & 0x0F]);
    }
    dc.SelectObject(pOld);
    // Detach passes ownership to the caller; otherwise the local object would delete the bitmap on
    // return.
    return static_cast<HBITMAP>(bitmap.Detach());
}

void DrawBitmapButtonItem(HMODULE hModule, UINT nIDBitmap, const DRAWITEMSTRUCT* lpDrawItem)
{
    if (!lpDrawItem || lpDrawItem->itemAction == ODA_FOCUS)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItem->hDC);
    if (!pDC)
        return;
    const CRect rect(lpDrawItem->rcItem);
    const bool bPressed = (lpDrawItem->itemState & ODS_SELECTED) != 0;
    CBrush face(GetSysColor(COLOR_3DFACE));
    pDC->FillRect(&rect, &face);

    CBitmap bitmap;
    // The local object owns the loaded bitmap and deletes it at the end. Without such a resource
    // the handle is null, and only the face and the edges are drawn.
    bitmap.Attach(LoadMappedBitmap(hModule, nIDBitmap, FALSE, COLOR_BTNTEXT, COLOR_3DSHADOW, COLOR_3DFACE, COLOR_3DHIGHLIGHT));
    BITMAP info;
    if (bitmap.GetSafeHandle() && bitmap.GetBitmap(&info)) {
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(&bitmap);
        // Width and height are limited separately, so a bitmap too large in one direction is
        // squeezed in that direction only. A 16 x 16 bitmap in a 40 x 20 item sits 12 right and 2
        // down, or 13 and 3 when pressed.
        const int cx = std::min<int>(info.bmWidth, rect.Width());
        const int cy = std::min<int>(info.bmHeight, rect.Height());
        const int nShift = bPressed ? 1 : 0;
        const int x = rect.left + (rect.Width() - cx) / 2 + nShift;
        const int y = rect.top + (rect.Height() - cy) / 2 + nShift;
        if (cx > 0 && cy > 0)
            pDC->StretchBlt(x, y, cx, cy, &memDC, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        memDC.SelectObject(pOld);
    }

    // A soft raised edge: highlight then light on the top and left, dark shadow then shadow on
    // the bottom and right. Pressed: the top and left sink (dark shadow outside, shadow inside)
    // while the bottom and right keep their outer dark shadow.
    CRect inner(rect);
    // The edges are drawn after the bitmap, so one that fills the item, or is shifted by the
    // press, cannot cover them.
    inner.DeflateRect(1, 1);
    if (bPressed) {
        DrawTopLeft(*pDC, rect, GetSysColor(COLOR_3DDKSHADOW));
        DrawTopLeft(*pDC, inner, GetSysColor(COLOR_3DSHADOW));
        DrawBottomRight(*pDC, rect, GetSysColor(COLOR_3DDKSHADOW));
    } else {
        DrawTopLeft(*pDC, rect, GetSysColor(COLOR_3DHIGHLIGHT));
        DrawTopLeft(*pDC, inner, GetSysColor(COLOR_3DLIGHT));
        DrawBottomRight(*pDC, rect, GetSysColor(COLOR_3DDKSHADOW));
        DrawBottomRight(*pDC, inner, GetSysColor(COLOR_3DSHADOW));
    }
}

BOOL TintBitmap(HBITMAP hBitmap, CDC*, COLORREF crColor, int nAlpha)
{
    if (!hBitmap)
        return FALSE;
    // A handle no object holds is held by a stand-in for the time of the blend.
    CBitmap standIn;
    CBitmap* pBitmap = CBitmap::FromHandle(hBitmap);
    if (!pBitmap) {
        if (!standIn.Attach(hBitmap))
            return FALSE;
        pBitmap = &standIn;
    }
    BOOL bResult = FALSE;
    BITMAP info;
    CDC dc;
    CDC colorDC;
    CBitmap color;
    if (pBitmap->GetBitmap(&info) && dc.CreateCompatibleDC(nullptr) && colorDC.CreateCompatibleDC(nullptr)
        && color.CreateCompatibleBitmap(&colorDC, 1, 1)) {
        CBitmap* pOldColor = colorDC.SelectObject(&color);
        // One pixel is enough as the source: the blend stretches it over the whole bitmap as a
        // uniform colour.
        colorDC.SetPixel(0, 0, crColor);
        CBitmap* pOld = dc.SelectObject(pBitmap);
        BLENDFUNCTION blend;
        // Clamped before the cast, which would otherwise wrap: 300 counts as 255, not 44.
        blend.SourceConstantAlpha = static_cast<BYTE>(std::clamp(nAlpha, 0, 255));
        bResult = dc.AlphaBlend(0, 0, info.bmWidth, info.bmHeight, &colorDC, 0, 0, 1, 1, blend);
        dc.SelectObject(pOld);
        colorDC.SelectObject(pOldColor);
    }
    standIn.Detach();
    return bResult;
}
