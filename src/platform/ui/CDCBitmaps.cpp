// Bitmaps on the device context: BitBlt, StretchBlt, AlphaBlend, TransparentBlt, PatBlt and
// MaskBlt, done pixel by pixel with GDI's ternary raster operations where QPainter has none.
#include "platform/ui/CDC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DcInternal.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Surface.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/DcState.h"

namespace {

// Where each destination pixel of a blit takes its source pixel: the nearest one of the source
// rectangle scaled onto the destination rectangle.
struct CBlitMap
{
    QRect dest;         // device pixels of the destination
    QRect source;       // device pixels of the source
    int SourceX(int x) const { return source.left() + static_cast<int>(static_cast<LONGLONG>(x - dest.left()) * source.width() / dest.width()); }
    int SourceY(int y) const { return source.top() + static_cast<int>(static_cast<LONGLONG>(y - dest.top()) * source.height() / dest.height()); }
};

// The source pixel as the destination sees it: a monochrome source's black takes a colour
// destination's text colour and its white the background colour; a colour source copied to a
// monochrome destination gives white where it has the source DC's background colour
// (crSourceBk), black elsewhere.
QRgb SourcePixel(const CDCState& dest, const CDrawSurface& source, COLORREF crSourceBk, int x, int y)
{
    const QRgb pixel = reinterpret_cast<const QRgb*>(source.Image().constScanLine(y))[x] | kOpaque;
    const bool bMonoDest = dest.pSurface->bMonochrome;
    if (source.bMonochrome && !bMonoDest)
        return (pixel & kRgbMask) ? ToQRgb(dest.crBk) : ToQRgb(dest.crText);
    if (!source.bMonochrome && bMonoDest)
        return pixel == ToQRgb(crSourceBk) ? 0xFFFFFFFF : kOpaque;
    return pixel;
}

// The destination pixels of map.dest inside the clip region whose source pixel lies inside
// the source image each get op(source pixel, pixel, x, y) at device point (x, y). Without a
// source, op sees opaque black.
using CBlitOp = std::function<QRgb(QRgb, QRgb, int, int)>;
void Blit(CDCState& s, const CDrawSurface* pSource, COLORREF crSourceBk, const CBlitMap& map, const CBlitOp& op)
{
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    // A blit within one image reads a copy, so it sees what was there before it.
    std::optional<CDrawSurface> copy;
    if (pSource && &pSource->Image() == pImage) {
        copy.emplace();
        copy->Image() = pSource->Image().copy();
        copy->bMonochrome = pSource->bMonochrome;
        pSource = &*copy;
    }
    const QRegion area = ClipOf(s).intersected(map.dest);
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
            const int ySource = map.SourceY(y);
            if (pSource && (ySource < 0 || ySource >= pSource->Image().height()))
                continue;
            for (int x = rect.left(); x <= rect.right(); ++x) {
                QRgb sourcePixel = kOpaque;
                if (pSource) {
                    const int xSource = map.SourceX(x);
                    if (xSource < 0 || xSource >= pSource->Image().width())
                        continue;
                    sourcePixel = SourcePixel(s, *pSource, crSourceBk, xSource, ySource);
                }
                pLine[x] = op(sourcePixel, pLine[x], x, y);
            }
        }
    }
    Changed(s, area.boundingRect());
}

// A plain copy between two colour images of one size, row by row: the back buffers of views
// are copied out so on every paint.
bool CopyUnscaled(CDCState& s, const CDrawSurface& source, const CBlitMap& map)
{
    QImage* pImage = ImageOf(s);
    if (!pImage || &source.Image() == pImage || source.bMonochrome || s.pSurface->bMonochrome ||
        map.dest.size() != map.source.size())
        return false;
    const QPoint offset = map.source.topLeft() - map.dest.topLeft();
    const QRect sourceInDest = QRect(QPoint(0, 0), source.Image().size()).translated(-offset);
    const QRegion area = ClipOf(s).intersected(map.dest.intersected(sourceInDest));
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y)) + rect.left();
            const auto* pFrom = reinterpret_cast<const QRgb*>(source.Image().constScanLine(y + offset.y())) +
                                rect.left() + offset.x();
            for (int i = 0; i < rect.width(); ++i)
                pLine[i] = pFrom[i] | kOpaque;
        }
    }
    Changed(s, ClipOf(s).intersected(map.dest).boundingRect());
    return true;
}

void RopBlit(CDCState& s, const CDrawSurface* pSource, COLORREF crSourceBk, const CBlitMap& map, DWORD dwRop)
{
    if (dwRop == SRCCOPY && pSource && CopyUnscaled(s, *pSource, map))
        return;
    const CBrushData& brush = BrushOf(s);
    Blit(s, pSource, crSourceBk, map, [&](QRgb source, QRgb pixel, int x, int y) {
        return dwRop == SRCCOPY ? source : Rop3(dwRop, PatternPixel(s, brush, x, y), source, pixel);
    });
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    if (nWidth <= 0 || nHeight <= 0) {
        const bool bNoSource = UsesSource(dwRop) && (!pSrcDC || !ImageOf(*pSrcDC->m_pState));
        return ImageOf(*m_pState) && !bNoSource ? TRUE : FALSE;
    }
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    CDCState& s = *m_pState;
    const bool bSource = UsesSource(dwRop);
    if (!ImageOf(s) || (bSource && (!pSrcDC || !ImageOf(*pSrcDC->m_pState))))
        return FALSE;
    if (nWidth <= 0 || nHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    // Extents are logical, as positions are: a scaled mapping mode scales them too.
    CBlitMap map{DeviceRect(s, CRect(x, y, x + nWidth, y + nHeight)), {}};
    const CDrawSurface* pSource = nullptr;
    COLORREF crSourceBk = 0;
    if (bSource) {
        const CDCState& src = *pSrcDC->m_pState;
        map.source = DeviceRect(src, CRect(xSrc, ySrc, xSrc + nSrcWidth, ySrc + nSrcHeight));
        pSource = src.pSurface.get();
        crSourceBk = src.crBk;
    } else {
        map.source = map.dest;
    }
    RopBlit(s, pSource, crSourceBk, map, dwRop);
    return TRUE;
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                     int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    CDCState& s = *m_pState;
    if (!ImageOf(s) || !pSrcDC || !ImageOf(*pSrcDC->m_pState) || blend.BlendOp != AC_SRC_OVER
        || (blend.AlphaFormat & AC_SRC_ALPHA))
        return FALSE;
    if (nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    const CDCState& src = *pSrcDC->m_pState;
    const CBlitMap map{QRect(ToDevice(s, xDest, yDest), QSize(nDestWidth, nDestHeight)),
                       QRect(ToDevice(src, xSrc, ySrc), QSize(nSrcWidth, nSrcHeight))};
    const int nAlpha = blend.SourceConstantAlpha;
    auto mix = [nAlpha](int nSource, int nPixel) { return (nSource * nAlpha + nPixel * (255 - nAlpha) + 127) / 255; };
    Blit(s, src.pSurface.get(), src.crBk, map, [&](QRgb source, QRgb pixel, int, int) {
        return qRgb(mix(qRed(source), qRed(pixel)), mix(qGreen(source), qGreen(pixel)), mix(qBlue(source), qBlue(pixel)));
    });
    return TRUE;
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT crTransparent)
{
    CDCState& s = *m_pState;
    if (!ImageOf(s) || !pSrcDC || !ImageOf(*pSrcDC->m_pState))
        return FALSE;
    if (nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    const CDCState& src = *pSrcDC->m_pState;
    const CBlitMap map{QRect(ToDevice(s, xDest, yDest), QSize(nDestWidth, nDestHeight)),
                       QRect(ToDevice(src, xSrc, ySrc), QSize(nSrcWidth, nSrcHeight))};
    const QRgb transparent = ToQRgb(crTransparent) & kRgbMask;
    Blit(s, src.pSurface.get(), src.crBk, map, [transparent](QRgb source, QRgb pixel, int, int) {
        return (source & kRgbMask) == transparent ? pixel : source;
    });
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (UsesSource(dwRop))
        return FALSE;
    return BitBlt(x, y, nWidth, nHeight, nullptr, 0, 0, dwRop);
}

BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                  CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop)
{
    CDCState& s = *m_pState;
    const DWORD dwFore = dwRop & 0x00FFFFFF;
    const DWORD dwBack = (dwRop >> 8) & 0x00FF0000;
    const bool bSource = UsesSource(dwFore) || UsesSource(dwBack);
    const CGdiPtr pMask = FindGdiObject(maskBitmap.m_hObject);
    if (!ImageOf(s) || (bSource && (!pSrcDC || !ImageOf(*pSrcDC->m_pState))) || !pMask
        || !std::holds_alternative<CBitmapData>(pMask->value) || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    const CDrawSurface& mask = *std::get<CBitmapData>(pMask->value).pSurface;
    if (!mask.bMonochrome || xMask < 0 || yMask < 0 || xMask + nWidth > mask.Image().width()
        || yMask + nHeight > mask.Image().height())
        return FALSE;
    // Extents are logical, as positions are: a scaled mapping mode scales them too.
    CBlitMap map{DeviceRect(s, CRect(x, y, x + nWidth, y + nHeight)), {}};
    const CDrawSurface* pSource = nullptr;
    COLORREF crSourceBk = 0;
    if (bSource) {
        const CDCState& src = *pSrcDC->m_pState;
        map.source = QRect(ToDevice(src, xSrc, ySrc), QSize(nWidth, nHeight));
        pSource = src.pSurface.get();
        crSourceBk = src.crBk;
    } else {
        map.source = map.dest;
    }
    // The mask is read from a copy, in case it is also the destination.
    const QImage maskImage = mask.Image().copy(xMask, yMask, nWidth, nHeight);
    const CBrushData& brush = BrushOf(s);
    Blit(s, pSource, crSourceBk, map, [&](QRgb source, QRgb pixel, int xDevice, int yDevice) {
        const bool bFore = (maskImage.pixel(xDevice - map.dest.left(), yDevice - map.dest.top()) & kRgbMask) != 0;
        return Rop3(bFore ? dwFore : dwBack, PatternPixel(s, brush, xDevice, yDevice), source, pixel);
    });
    return TRUE;
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    return std::exchange(m_pState->nStretchMode, nStretchMode);
}

int CDC::GetStretchBltMode() const
{
    return m_pState->nStretchMode;
}
