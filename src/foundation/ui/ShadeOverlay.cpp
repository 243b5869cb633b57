/*
 * Lays a shade over a rectangle, either as a dot pattern or as a solid colour blended with a
 * constant alpha. Create prepares a tile bitmap and the pattern's periods and phases; Draw repeats
 * or stretches that tile and does nothing while there is none. The pattern is tied to the DC's
 * coordinates, not to the rectangle's corner, so areas drawn separately with the same phases join
 * without a seam.
 */
#include "foundation/ui/ShadeOverlay.h"

#include <algorithm>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

namespace {

// The pattern's position for a coordinate, also for negative coordinates.
int PatternPos(int nCoord, int nPhase, int nPeriod)
{
    // The remainder takes the sign of the dividend: with period 3, position -5 gives -2, which
    // becomes 1.
    const int nPos = (nCoord + nPhase) % nPeriod;
    return nPos < 0 ? nPos + nPeriod : nPos;
}

// Whether the dot pattern of nKind has a (black) dot at pattern position (x, y).
bool HasDot(int nKind, int x, int y)
{
    if (nKind == CShadeOverlay::kFineDots)
        return (x + y) % 2 == 0;
    // Dotted rows are the even ones; their first dot steps 0, 1, 2 from one dotted row to the
    // next, so the pattern repeats every third dotted row.
    return y % 2 == 0 && x % 3 == (y / 2) % 3;
}

} // namespace

CShadeOverlay::CShadeOverlay() = default;

CShadeOverlay::~CShadeOverlay()
{
    Delete();
}

BOOL CShadeOverlay::Create(CDC* pDC, int nWidth, int nHeight, int nPhaseX, int nPhaseY, int nKind, int nAlpha, COLORREF crColor)
{
    // The old tile goes first, so after any failure below there is no tile and Draw does nothing.
    Delete();
    if (nWidth < 1 || nHeight < 1 || nKind < kFineDots || nKind > kSolid)
        return FALSE;
    m_nPhaseX = nPhaseX;
    m_nPhaseY = nPhaseY;
    m_nKind = nKind;
    // Only the low byte is kept, not clamped: 256 becomes 0.
    m_nAlpha = nAlpha & 0xFF;
    m_crColor = crColor;
    switch (nKind) {
    case kFineDots: m_nPeriodX = 2; m_nPeriodY = 2; break;
    case kSparseDots: m_nPeriodX = 3; m_nPeriodY = 6; break;
    default: m_nPeriodX = 1; m_nPeriodY = 1; break;
    }
    // A tile must hold one whole period, or the pattern could not continue across tiles.
    m_nWidth = std::max(nWidth, m_nPeriodX);
    m_nHeight = std::max(nHeight, m_nPeriodY);

    auto pBitmap = std::make_unique<CBitmap>();
    if (nKind == kSolid) {
        CDC dc;
        if (!dc.CreateCompatibleDC(pDC) || !pBitmap->CreateCompatibleBitmap(pDC, m_nWidth, m_nHeight))
            return FALSE;
        CBitmap* pOld = dc.SelectObject(pBitmap.get());
        dc.FillSolidRect(0, 0, m_nWidth, m_nHeight, crColor);
        dc.SelectObject(pOld);
    } else {
        // Rows of a monochrome bitmap are padded to 16 bits: a width of 17 takes 4 bytes.
        const int nRowBytes = (m_nWidth + 15) / 16 * 2;
        std::vector<BYTE> bits(static_cast<std::size_t>(nRowBytes) * m_nHeight, 0xFF);
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                // Dots are 0 bits in a field of ones, the leftmost pixel in the highest bit: x =
                // 10 clears 0x20 in the row's second byte.
                if (HasDot(nKind, x, y))
                    bits[static_cast<std::size_t>(y) * nRowBytes + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
            }
        }
        if (!pBitmap->CreateBitmap(m_nWidth, m_nHeight, 1, 1, bits.data()))
            return FALSE;
    }
    m_pBitmap = std::move(pBitmap);
    return TRUE;
}

void CShadeOverlay::Delete()
{
    m_pBitmap.reset();
}

void CShadeOverlay::Draw(CDC* pDC, LPCRECT lpRect)
{
    if (!pDC || !lpRect || !m_pBitmap || IsRectEmpty(lpRect))
        return;
    const CRect rect(*lpRect);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(m_pBitmap.get());
    if (m_nKind == kSolid) {
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = static_cast<BYTE>(m_nAlpha);
        // The tile is one colour throughout, so stretching it to the rectangle is enough and the
        // phases play no part.
        pDC->AlphaBlend(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, m_nWidth, m_nHeight, blend);
    } else {
        // Copying a monochrome bitmap to a colour DC gives 0 bits the text colour and 1 bits the
        // background colour; SRCAND then darkens by the dots, and a white background colour leaves
        // the pixels between them alone.
        const COLORREF crTextOld = pDC->SetTextColor(m_crColor);
        for (int y = rect.top; y < rect.bottom;) {
            const int ySource = PatternPos(y, m_nPhaseY, m_nPeriodY);
            const int cy = std::min(m_nHeight - ySource, rect.bottom - y);
            for (int x = rect.left; x < rect.right;) {
                // Each piece starts at the pattern position of its own x, so the tile width need
                // not be a multiple of the period. With width 8, period 3 and phase 0, x = 10
                // copies 7 pixels from source 1, then x = 17 copies 6 from source 2. The source
                // stays below the period, and the tile is at least that wide, so each step
                // advances.
                const int xSource = PatternPos(x, m_nPhaseX, m_nPeriodX);
                const int cx = std::min(m_nWidth - xSource, rect.right - x);
                pDC->BitBlt(x, y, cx, cy, &memDC, xSource, ySource, SRCAND);
                x += cx;
            }
            y += cy;
        }
        pDC->SetTextColor(crTextOld);
    }
    memDC.SelectObject(pOld);
}
