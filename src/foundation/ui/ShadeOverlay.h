#pragma once
// A shading laid over disabled or selected areas: fine dots, sparse dots or a see-through
// colour. The dot patterns are tied to the drawing's coordinates (plus a phase), so areas
// shaded piece by piece join without a seam.
// Thread: user-interface thread. Owns its bitmap.
#include <memory>

#include "platform/base/Types.h"
#include "platform/ui/CRect.h"

class CBitmap;
class CDC;

class CShadeOverlay
{
public:
    enum EKind
    {
        kFineDots = 0,      // a checkerboard of dots
        kSparseDots = 1,    // every third pixel of every second row, stepping along row by row
        kSolid = 2,         // the colour mixed in with the alpha
    };

    CShadeOverlay();
    ~CShadeOverlay();
    CShadeOverlay(const CShadeOverlay&) = delete;
    CShadeOverlay& operator=(const CShadeOverlay&) = delete;

    // Makes the overlay's bitmap of nWidth x nHeight (at least one pattern period each way):
    // the colour for kSolid, else white with black dots. nAlpha (its low byte) is used by
    // kSolid only. The display is true colour, so crColor is used as given. FALSE, with no
    // bitmap, for an unknown kind or a size below 1.
    BOOL Create(CDC* pDC, int nWidth, int nHeight, int nPhaseX, int nPhaseY, int nKind, int nAlpha, COLORREF crColor);
    void Delete();
    // kSolid mixes the colour over lpRect with the alpha. The dot kinds paint their dots in the
    // overlay colour over lpRect (an AND of the pattern, with the DC's text colour set to the
    // overlay colour and restored), each dot where the pattern puts it for (x + phase x,
    // y + phase y).
    void Draw(CDC* pDC, LPCRECT lpRect);

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPhaseX = 0;
    int m_nPhaseY = 0;
    int m_nPeriodX = 1;
    int m_nPeriodY = 1;
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nKind = kSolid;
    int m_nAlpha = 0;
    COLORREF m_crColor = 0;
};
