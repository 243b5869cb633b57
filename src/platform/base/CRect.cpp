/*
 * Does the edge arithmetic for RECT, where the right and bottom edges lie outside. The free
 * functions accept null pointers and answer FALSE, except IsRectEmpty, which counts null as empty;
 * CRect's methods of the same names forward to them. IntersectRect and UnionRect build their
 * result in a local, so the destination may also be a source, as CRect's &= and |= need.
 */
#include "platform/base/CRect.h"

#include <algorithm>
#include <utility>

#include "platform/base/PackedParams.h"

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    // Edges are stored unordered; a reversed rectangle counts as empty until NormalizeRect.
    lprc->left = xLeft;
    lprc->top = yTop;
    lprc->right = xRight;
    lprc->bottom = yBottom;
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (!lprcDst || !lprcSrc)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2)
{
    // Compares edges, so two empty rectangles at different places differ, and null equals nothing,
    // not even null.
    return lprc1 && lprc2 && lprc1->left == lprc2->left && lprc1->top == lprc2->top
        && lprc1->right == lprc2->right && lprc1->bottom == lprc2->bottom;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    // Both sides move, so 10..20 with dx 3 becomes 7..23. A negative dx shrinks: -6 gives 16..14,
    // which is empty.
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    RECT result;
    // 0..10 and 5..15 give 5..10; 0..10 and 10..20 give 10..10, which is empty.
    result.left = std::max(lprcSrc1->left, lprcSrc2->left);
    result.top = std::max(lprcSrc1->top, lprcSrc2->top);
    result.right = std::min(lprcSrc1->right, lprcSrc2->right);
    result.bottom = std::min(lprcSrc1->bottom, lprcSrc2->bottom);
    if (IsRectEmpty(&result)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = result;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    const bool bEmpty1 = IsRectEmpty(lprcSrc1);
    const bool bEmpty2 = IsRectEmpty(lprcSrc2);
    if (bEmpty1 && bEmpty2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // An empty source's edges must not count: (0,0,0,0) with (50,50,60,60) would otherwise stretch
    // to (0,0,60,60).
    if (bEmpty1 || bEmpty2) {
        *lprcDst = bEmpty1 ? *lprcSrc2 : *lprcSrc1;
        return TRUE;
    }
    RECT result;
    result.left = std::min(lprcSrc1->left, lprcSrc2->left);
    result.top = std::min(lprcSrc1->top, lprcSrc2->top);
    result.right = std::max(lprcSrc1->right, lprcSrc2->right);
    result.bottom = std::max(lprcSrc1->bottom, lprcSrc2->bottom);
    *lprcDst = result;
    return TRUE;
}

CPoint::CPoint(LPARAM lParam)
{
    x = GET_X_LPARAM(lParam);
    y = GET_Y_LPARAM(lParam);
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
