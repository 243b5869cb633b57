/*
 * Paints one preset button from scratch on each request: frame, focus rectangle, then a sign
 * scaled to the button. The filled box needs no pen and returns early; the cross and the arrow
 * share one pen in the sign's colour.
 */
#include "uikit/ui/PresetButton.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"

void CPresetButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    const bool bPressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const bool bDisabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(&rc, GetSysColor(bPressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                    GetSysColor(bPressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        CRect rcFocus(rc);
        rcFocus.DeflateRect(1, 1);
        pDC->DrawFocusRect(&rcFocus);
    }
    // Half the shorter side less one, but at least 2: a 20 by 16 button gets 16 / 2 - 1 = 7. The
    // rounding in rcSign keeps odd sizes whole, 7 running from 3 left of the centre to 4 right of
    // it.
    const int cxSign = std::max(2, std::min(rc.Width(), rc.Height()) / 2 - 1);
    const int nShift = bPressed ? 1 : 0;
    const CPoint center(rc.CenterPoint().x + nShift, rc.CenterPoint().y + nShift);
    const CRect rcSign(center.x - cxSign / 2, center.y - cxSign / 2, center.x + (cxSign + 1) / 2,
                       center.y + (cxSign + 1) / 2);
    const COLORREF crSign = GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    if (m_sign == ESign::Save) {
        pDC->FillSolidRect(&rcSign, crSign);
        return;
    }
    CPen pen(PS_SOLID, 1, crSign);
    CPen* pOld = pDC->SelectObject(&pen);
    if (m_sign == ESign::Delete) {
        pDC->MoveTo(rcSign.left, rcSign.top);
        pDC->LineTo(rcSign.right, rcSign.bottom);
        // LineTo leaves out its end pixel, so this stroke starts inside the right edge and aims
        // one pixel past the left one.
        pDC->MoveTo(rcSign.right - 1, rcSign.top);
        pDC->LineTo(rcSign.left - 1, rcSign.bottom);
    } else {
        // Up the right side, across the top and down into an arrow head on the left.
        pDC->MoveTo(rcSign.right - 1, rcSign.bottom - 1);
        pDC->LineTo(rcSign.right - 1, rcSign.top);
        pDC->LineTo(rcSign.left, rcSign.top);
        pDC->LineTo(rcSign.left + cxSign / 3 + 1, rcSign.top + cxSign / 3 + 1);
        pDC->MoveTo(rcSign.left, rcSign.top);
        pDC->LineTo(rcSign.left + cxSign / 3 + 1, rcSign.top - cxSign / 3 - 1);
    }
    // The pen must leave the device context before its destructor deletes it at the end of the
    // scope.
    pDC->SelectObject(pOld);
}
