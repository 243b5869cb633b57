/*
 * Reads each drawing state picked by the mask bits and writes the same states back when the object
 * goes out of scope. The constructor changes nothing in the DC, so a state left out of the mask
 * keeps whatever the drawing block gave it.
 */
#include "uikit/ui/AutoDCRestorer.h"

#include "platform/ui/CDC.h"

CAutoDCRestorer::CAutoDCRestorer(CDC* pDC, DWORD dwMask) : m_pDC(pDC), m_dwMask(dwMask)
{
    if (m_dwMask & kBkColor)
        m_crBk = pDC->GetBkColor();
    if (m_dwMask & kTextColor)
        m_crText = pDC->GetTextColor();
    if (m_dwMask & kBkMode)
        m_nBkMode = pDC->GetBkMode();
    if (m_dwMask & kPen)
        m_hPen = pDC->GetCurrentObject(OBJ_PEN);
    if (m_dwMask & kBrush)
        m_hBrush = pDC->GetCurrentObject(OBJ_BRUSH);
    if (m_dwMask & kBitmap)
        m_hBitmap = pDC->GetCurrentObject(OBJ_BITMAP);
    if (m_dwMask & kFont)
        m_hFont = pDC->GetCurrentObject(OBJ_FONT);
    if (m_dwMask & kRop2)
        m_nRop2 = pDC->GetROP2();
    if (m_dwMask & kStretchMode)
        m_nStretchMode = pDC->GetStretchBltMode();
    if (m_dwMask & kMapMode)
        m_nMapMode = pDC->GetMapMode();
}

CAutoDCRestorer::~CAutoDCRestorer()
{
    if (m_dwMask & kBkColor)
        m_pDC->SetBkColor(m_crBk);
    if (m_dwMask & kTextColor)
        m_pDC->SetTextColor(m_crText);
    if (m_dwMask & kBkMode)
        m_pDC->SetBkMode(m_nBkMode);
    if (m_dwMask & kRop2)
        m_pDC->SetROP2(m_nRop2);
    if (m_dwMask & kStretchMode)
        m_pDC->SetStretchBltMode(m_nStretchMode);
    if (m_dwMask & kMapMode)
        m_pDC->SetMapMode(m_nMapMode);
    // A null handle means the query found no object, so there is nothing to select back. Pens,
    // brushes and fonts made by the drawing block must outlive the restorer, so declare them
    // before it: GDI does not delete a pen that is still selected.
    if ((m_dwMask & kPen) && m_hPen)
        ::SelectObject(m_pDC->GetSafeHdc(), m_hPen);
    if ((m_dwMask & kBrush) && m_hBrush)
        ::SelectObject(m_pDC->GetSafeHdc(), m_hBrush);
    if ((m_dwMask & kBitmap) && m_hBitmap)
        ::SelectObject(m_pDC->GetSafeHdc(), m_hBitmap);
    if ((m_dwMask & kFont) && m_hFont)
        ::SelectObject(m_pDC->GetSafeHdc(), m_hFont);
}
