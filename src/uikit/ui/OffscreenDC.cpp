/*
 * Keeps a memory context and its bitmap paired while the bitmap is replaced or destroyed.
 */
#include "uikit/ui/OffscreenDC.h"

COffscreenDC::~COffscreenDC()
{
    if (m_pOldBitmap && GetSafeHdc())
        SelectObject(m_pOldBitmap);
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
}

BOOL COffscreenDC::PrepareBitmap(CDC* pRefDC, int nWidth, int nHeight)
{
    if (!GetSafeHdc() && !CreateCompatibleDC(pRefDC))
        return FALSE;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pRefDC, nWidth, nHeight))
        return FALSE;
    CBitmap* pPrevious = SelectObject(&bitmap);
    // Only the first selection returns the context's original bitmap; later ones displace an own
    // bitmap.
    if (!m_pOldBitmap)
        m_pOldBitmap = pPrevious;
    // Deleted only now, because GDI cannot delete a bitmap still selected into a context.
    m_bitmap.DeleteObject();
    m_bitmap.Attach(bitmap.Detach());
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return TRUE;
}
