/*
 * Composes a control's picture in memory between construction and destruction of a paint object,
 * and keeps a fader's value inside its range when the range changes.
 */
#include "uikit/ui/ControlDrawing.h"

#include "platform/ui/CWnd.h"

CBufferedPaint::CBufferedPaint(CWnd* pWnd, COLORREF crFill) : m_dc(pWnd)
{
    pWnd->GetClientRect(&m_rcClient);
    m_dcBuffer.CreateCompatibleDC(&m_dc);
    m_dcSource.CreateCompatibleDC(&m_dc);
    m_buffer.CreateCompatibleBitmap(&m_dc, m_rcClient.Width(), m_rcClient.Height());
    m_pOldBuffer = m_dcBuffer.SelectObject(&m_buffer);
    m_dcBuffer.FillSolidRect(&m_rcClient, crFill);
}

CBufferedPaint::~CBufferedPaint()
{
    // The copy needs the buffer still selected, so it precedes the restoring of the old bitmap.
    // m_dc is declared first and so destroyed last, ending the paint after the copy.
    m_dc.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &m_dcBuffer, 0, 0, SRCCOPY);
    m_dcBuffer.SelectObject(m_pOldBuffer);
}

void CBufferedPaint::Draw(CBitmap* pBitmap, int x, int y, DWORD dwRop, int cx, int cy)
{
    BITMAP info;
    if (!pBitmap || !pBitmap->GetSafeHandle() || !pBitmap->GetBitmap(&info))
        return;
    CBitmap* pOld = m_dcSource.SelectObject(pBitmap);
    m_dcBuffer.BitBlt(x, y, cx >= 0 ? cx : info.bmWidth, cy >= 0 ? cy : info.bmHeight, &m_dcSource, 0, 0, dwRop);
    m_dcSource.SelectObject(pOld);
}

void CFaderRange::SetMax(float fMax)
{
    // With a minimum of 0 and a value of 0.8, SetMax(0.5) moves the value to 0.25, not to the new
    // maximum.
    m_fMax = fMax > m_fMin ? fMax : m_fMin + 1.0f;
    if (m_fValue > m_fMax)
        m_fValue = (m_fMin + m_fMax) / 2;
}

void CFaderRange::SetMin(float fMin)
{
    m_fMin = fMin;
    if (m_fValue < m_fMin)
        m_fValue = (m_fMin + m_fMax) / 2;
}
