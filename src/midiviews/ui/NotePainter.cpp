/*
 * Paints notes one at a time into a borrowed device context, in a look fixed at construction. The
 * constructor picks the outline pen and a first brush, SetFillColor swaps the brush, and Draw uses
 * whatever is selected at that moment. The context must outlive the painter, because the
 * destructor body still selects the caller's objects back into it before the member pens and
 * brushes are destroyed.
 */
#include "midiviews/ui/NotePainter.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"

namespace {

int Clamp16(int n)
{
    return std::clamp(n, -32768, 32767);
}

}  // namespace

CNotePainter::CNotePainter(CDC* pDC, int nMode)
    : m_pDC(pDC), m_nMode(nMode), m_penHighlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_penShadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)), m_penText(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)),
      m_penEvents(PS_SOLID, 1, GetAppColor(kColorEvents)), m_brushText(GetSysColor(COLOR_WINDOWTEXT)),
      m_brushEvents(GetAppColor(kColorEvents))
{
    CPen* pPen = nMode == kDiamond ? &m_penText : nMode == kPlain ? &m_penEvents : &m_penHighlight;
    m_pOldPen = m_pDC->SelectObject(pPen);
    m_pOldBrush = m_pDC->SelectObject(&m_brushEvents);
}

CNotePainter::~CNotePainter()
{
    m_pDC->SelectObject(m_pOldPen);
    m_pDC->SelectObject(m_pOldBrush);
}

void CNotePainter::SetFillColor(COLORREF cr)
{
    // GDI can't delete a brush that is selected in a device context, so the caller's brush goes in
    // while the fill brush is rebuilt.
    m_pDC->SelectObject(m_pOldBrush);
    m_brushFill.DeleteObject();
    m_brushFill.CreateSolidBrush(cr);
    m_pDC->SelectObject(&m_brushFill);
}

void CNotePainter::Draw(int nLeft, int nTop, int nRight, int nBottom)
{
    const int l = Clamp16(nLeft);
    const int t = Clamp16(nTop);
    const int r = Clamp16(nRight);
    const int b = Clamp16(nBottom);
    switch (m_nMode)
    {
    case kBlock:
    {
        CPen* pPrevious = m_pDC->SelectObject(&m_penText);
        m_pDC->Rectangle(l, t, r, b);
        // The bevel needs a height of at least 6; lower bars get just the outline.
        if (t + 5 < b)
        {
            m_pDC->SelectObject(&m_penHighlight);
            m_pDC->MoveTo(l + 1, t + 1);
            m_pDC->LineTo(r - 1, t + 1);
            m_pDC->MoveTo(l + 1, t + 1);
            m_pDC->LineTo(l + 1, b - 1);
            m_pDC->SelectObject(&m_penShadow);
            m_pDC->MoveTo(r - 2, t + 2);
            m_pDC->LineTo(r - 2, b - 1);
            m_pDC->MoveTo(l + 1, b - 2);
            m_pDC->LineTo(r - 1, b - 2);
        }
        m_pDC->SelectObject(pPrevious);
        break;
    }
    case kDiamond:
    {
        // Halving drops an odd pixel: from 10 to 21, w is 5 and the right corner lands on 20.
        const int w = (r - l) / 2;
        const int h = (b - t) / 2;
        const POINT points[4] = {{l + w, t}, {l + 2 * w, t + h}, {l + w, t + 2 * h}, {l, t + h}};
        m_pDC->Polygon(points, 4);
        break;
    }
    default:
        m_pDC->Rectangle(l, t, r, b);
        break;
    }
}
