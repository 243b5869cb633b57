/*
 * Paints one owner-drawn marker row and the lock picture used in it. DrawMarkerRow multiplies the
 * column numbers by the average character width, so that the layout follows the interface font,
 * and has DrawMarkerLock centre the picture on the middle of the row.
 */
#include "uikit/ui/MarkerRows.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

void DrawMarkerLock(CDC* pDC, int x, int yCentre, int cx, int cy)
{
    CBitmap bitmap;
    if (!bitmap.Attach(LoadImage(nullptr, MAKEINTRESOURCE(IDB_MARKER_LOCK), IMAGE_BITMAP, 0, 0, 0)))
        return;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    // One zero is enough to fall back to the picture's own size in both directions.
    if (cx == 0 || cy == 0) {
        cx = info.bmWidth;
        cy = info.bmHeight;
    }
    CDC dcBitmap;
    dcBitmap.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcBitmap.SelectObject(&bitmap);
    // With cy 12 and yCentre 20 the picture starts at 14 and ends at 26.
    pDC->StretchBlt(x, yCentre - cy / 2, cx, cy, &dcBitmap, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap must leave the DC before it is destroyed, as GDI does not delete a bitmap that is
    // still selected.
    dcBitmap.SelectObject(pOld);
}

void DrawMarkerRow(const DRAWITEMSTRUCT& dis, const CMarkerColumns& columns, const CMarkerRow* pRow)
{
    CDC* pDC = CDC::FromHandle(dis.hDC);
    const CRect rc(dis.rcItem);
    if (pRow) {
        const bool bSelected = (dis.itemState & ODS_SELECTED) != 0;
        pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        pDC->SetBkMode(TRANSPARENT);
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        const int u = g_nFontAveCharWidth;
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        pDC->TextOut(rc.left + u, rc.top, pRow->strSmpte);
        if (pRow->bLocked)
            DrawMarkerLock(pDC, rc.left + columns.nLock * u, rc.top + rc.Height() / 2);
        pDC->SetTextAlign(TA_RIGHT | TA_TOP);
        // With right alignment x is where the text ends: column 27 at 6 pixels a character ends
        // 162 pixels from the row's left edge.
        pDC->TextOut(rc.left + columns.nMbtRight * u, rc.top, pRow->strMbt);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        if (columns.nPitch > 0)
            pDC->TextOut(rc.left + columns.nPitch * u, rc.top, pRow->strPitch);
        pDC->TextOut(rc.left + columns.nText * u, rc.top, pRow->strText);
        pDC->SelectObject(pOldFont);
    }
    if (dis.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}
