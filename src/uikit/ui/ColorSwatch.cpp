/*
 * Stores a colour and paints with it; one set before the window exists shows at first paint.
 */
#include "uikit/ui/ColorSwatch.h"

#include "platform/ui/CDC.h"

void CColorSwatch::SetColor(COLORREF color)
{
    m_color = color;
    if (GetSafeHwnd())
        Invalidate();
}

void CColorSwatch::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_color);
}
