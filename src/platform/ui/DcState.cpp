/*
 * Does the pixel work behind a CDCState: colours, raster operations, the mapping between logical
 * and device units, and the painting of lines, fills and shapes. The painting functions expect
 * device coordinates, so callers map first. They get the target from ImageOf, which is null when
 * there is nothing to draw on, limit themselves to ClipOf and finish with Changed, which tells the
 * surface what to refresh. Simple cases write pixel rows directly and the others go through
 * QPainter.
 */
#include "platform/ui/DcState.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <variant>

#include "platform/ui/CGdiObject.h"

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels move one by
// one: 0x000000FF, pure red, becomes 0xFFFF0000.
QRgb ToQRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

COLORREF ToColorRef(QRgb rgb)
{
    return RGB(static_cast<BYTE>(qRed(rgb)), static_cast<BYTE>(qGreen(rgb)), static_cast<BYTE>(qBlue(rgb)));
}

// The R2_ codes run from 1 to 16, and the code less one is a truth table over a pen bit and a
// pixel bit. R2_XORPEN is 7, so its table is 6: entries 1 and 2, where exactly one of the two bits
// is set.
QRgb Rop2(int nRop2, QRgb pen, QRgb pixel)
{
    if (nRop2 == R2_COPYPEN)
        return kOpaque | (pen & kRgbMask);
    const DWORD nTable = static_cast<DWORD>(nRop2 - 1);
    const DWORD p = pen & kRgbMask;
    const DWORD d = pixel & kRgbMask;
    DWORD result = 0;
    if (nTable & 1) result |= ~p & ~d;
    if (nTable & 2) result |= ~p & d;
    if (nTable & 4) result |= p & ~d;
    if (nTable & 8) result |= p & d;
    return kOpaque | (result & kRgbMask);
}

// Bits 16 to 23 of the code are the truth table, indexed by 4 for the pattern, 2 for the source
// and 1 for the pixel. SRCCOPY has 0xCC there: entries 2, 3, 6 and 7, those with the source bit
// set.
QRgb Rop3(DWORD dwRop, QRgb pattern, QRgb source, QRgb pixel)
{
    const DWORD nTable = (dwRop >> 16) & 0xFF;
    const DWORD p = pattern & kRgbMask;
    const DWORD s = source & kRgbMask;
    const DWORD d = pixel & kRgbMask;
    DWORD result = 0;
    for (int nIndex = 0; nIndex < 8; ++nIndex) {
        if (nTable & (1u << nIndex))
            result |= ((nIndex & 4) ? p : ~p) & ((nIndex & 2) ? s : ~s) & ((nIndex & 1) ? d : ~d);
    }
    return kOpaque | (result & kRgbMask);
}

// The shift by 2 lays each entry with the source set over its partner without it, and 0x33 keeps
// one result per pair. SRCCOPY's 0xCC leaves 0x33, so the source matters; PATCOPY's 0xF0 leaves 0.
bool UsesSource(DWORD dwRop)
{
    const DWORD nTable = (dwRop >> 16) & 0xFF;
    return (((nTable >> 2) ^ nTable) & 0x33) != 0;
}

const CPenData& PenOf(const CDCState& s) { return std::get<CPenData>(s.pPen->value); }
const CBrushData& BrushOf(const CDCState& s) { return std::get<CBrushData>(s.pBrush->value); }
const QFont& FontOf(const CDCState& s) { return std::get<CFontData>(s.pFont->value).font; }

QImage* ImageOf(CDCState& s)
{
    return s.pSurface && !s.pSurface->Image().isNull() ? &s.pSurface->Image() : nullptr;
}

// Cuts the clip to the image, or takes the whole image when no clip is set. The reference points
// into s.clipMemo, so the next rebuild changes what an earlier caller still holds.
const QRegion& ClipOf(const CDCState& s)
{
    const QRect bounds = s.pSurface ? s.pSurface->Image().rect() : QRect();
    CDCState::SClipMemo& memo = s.clipMemo;
    // Regions sharing their data compare equal at once; a clip set anew compares its rectangles.
    if (!memo.bMade || memo.bounds != bounds || memo.clip != s.clip) {
        memo.visible = s.clip ? s.clip->intersected(bounds) : QRegion(bounds);
        memo.clip = s.clip;
        memo.bounds = bounds;
        memo.bMade = true;
    }
    return memo.visible;
}

// Gives a * b / c rounded to the nearest, halves away from zero: 5 * 1 / 2 is 3 and -5 * 1 / 2 is
// -3. The product needs 64 bits, and c must not be 0.
int ScaleRounded(int a, int b, int c)
{
    const long long n = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const long long q = (n >= 0) == (c >= 0) ? (std::llabs(n) + half) / std::llabs(c) : -((std::llabs(n) + half) / std::llabs(c));
    return static_cast<int>(q);
}

// With window origin 10, window extent 100, viewport extent 200 and ptOrg 5, x = 30 becomes 20 *
// 200 / 100 + 5 = 45.
QPoint ScaledToDevice(const CDCState& s, int x, int y)
{
    return QPoint(ScaleRounded(x - s.ptWindowOrg.x(), s.sizeViewportExt.width(), s.sizeWindowExt.width()),
                  ScaleRounded(y - s.ptWindowOrg.y(), s.sizeViewportExt.height(), s.sizeWindowExt.height()))
        + s.ptOrg;
}

QPoint ToLogical(const CDCState& s, int x, int y)
{
    const QPoint pt = QPoint(x, y) - s.ptOrg;
    if (s.nMapMode == MM_TEXT)
        return pt + s.ptWindowOrg;
    return QPoint(ScaleRounded(pt.x(), s.sizeWindowExt.width(), s.sizeViewportExt.width()),
                  ScaleRounded(pt.y(), s.sizeWindowExt.height(), s.sizeViewportExt.height()))
        + s.ptWindowOrg;
}

// Reduces the viewport extent of the axis with the larger scale until both scales agree, keeping
// its sign and so the axis's direction. A 100 x 100 window with a 200 x 100 viewport ends with a
// 100 x 100 viewport.
void MakeIsotropic(CDCState& s)
{
    if (s.nMapMode != MM_ISOTROPIC)
        return;
    const double xScale = std::abs(static_cast<double>(s.sizeViewportExt.width()) / s.sizeWindowExt.width());
    const double yScale = std::abs(static_cast<double>(s.sizeViewportExt.height()) / s.sizeWindowExt.height());
    if (xScale > yScale) {
        const int cx = ScaleRounded(std::abs(s.sizeWindowExt.width()), std::abs(s.sizeViewportExt.height()), std::abs(s.sizeWindowExt.height()));
        s.sizeViewportExt.setWidth(s.sizeViewportExt.width() < 0 ? -cx : cx);
    } else if (yScale > xScale) {
        const int cy = ScaleRounded(std::abs(s.sizeWindowExt.height()), std::abs(s.sizeViewportExt.width()), std::abs(s.sizeWindowExt.width()));
        s.sizeViewportExt.setHeight(s.sizeViewportExt.height() < 0 ? -cy : cy);
    }
}

// pExtent selects the window or the viewport extent; zeros are refused because both serve as
// divisors. In MM_ISOTROPIC a call can shrink the viewport and a later one does not restore it, so
// set the window extent before the viewport extent.
CSize SetExtent(CDCState& s, QSize CDCState::*pExtent, int cx, int cy)
{
    const CSize old((s.*pExtent).width(), (s.*pExtent).height());
    if ((s.nMapMode != MM_ISOTROPIC && s.nMapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return old;
    s.*pExtent = QSize(cx, cy);
    MakeIsotropic(s);
    return old;
}

// RECT excludes its right and bottom, while QRect built from two points includes the second one,
// so a size is passed instead. An axis flipped by the mapping gives a negative size.
QRect DeviceRect(const CDCState& s, const RECT& rect)
{
    const QPoint ptTopLeft = ToDevice(s, rect.left, rect.top);
    const QPoint ptBottomRight = ToDevice(s, rect.right, rect.bottom);
    return QRect(ptTopLeft, QSize(ptBottomRight.x() - ptTopLeft.x(), ptBottomRight.y() - ptTopLeft.y()));
}

QRect NormalizedDeviceRect(const CDCState& s, int x1, int y1, int x2, int y2)
{
    CRect rect(x1, y1, x2, y2);
    rect.NormalizeRect();
    return DeviceRect(s, rect);
}

// The weights add up to 100, so the limit is 128 times 100: grey 128 turns white and 127 black.
// rect has to lie inside an image of 32-bit pixels, as neither is tested.
void SnapToMonochrome(QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = pLine[x];
            const int nLight = qRed(pixel) * 30 + qGreen(pixel) * 59 + qBlue(pixel) * 11;
            pLine[x] = nLight >= 128 * 100 ? 0xFFFFFFFF : kOpaque;
        }
    }
}

// Monochrome pixels are reduced to black and white before the surface is notified, so it hears of
// them in their final state.
void Changed(CDCState& s, const QRect& rcDevice)
{
    if (!s.pSurface)
        return;
    const QRect rect = rcDevice.intersected(s.pSurface->Image().rect());
    if (s.pSurface->bMonochrome)
        SnapToMonochrome(s.pSurface->Image(), rect);
    s.pSurface->Changed(rect);
}

// % keeps the sign of n: -3 % 8 is -3, and adding 8 before the second % gives 5. Tiles thus
// continue unbroken left of and above the brush origin.
int Modulo(int n, int nDivisor)
{
    return ((n % nDivisor) + nDivisor) % nDivisor;
}

bool OnHatch(int nHatch, int x, int y)
{
    const bool bHorizontal = y == 0;
    const bool bVertical = x == 0;
    const bool bForward = x == y;
    const bool bBackward = x + y == 7;
    switch (nHatch) {
    case HS_HORIZONTAL: return bHorizontal;
    case HS_VERTICAL: return bVertical;
    case HS_FDIAGONAL: return bForward;
    case HS_BDIAGONAL: return bBackward;
    case HS_CROSS: return bHorizontal || bVertical;
    case HS_DIAGCROSS: return bForward || bBackward;
    default: return false;
    }
}

QRgb PatternPixel(const CDCState& s, const CBrushData& brush, int x, int y)
{
    switch (brush.nStyle) {
    case BS_SOLID: return ToQRgb(brush.cr);
    case BS_HATCHED:
        return OnHatch(brush.nHatch, Modulo(x - s.ptBrushOrg.x(), 8), Modulo(y - s.ptBrushOrg.y(), 8))
                   ? ToQRgb(brush.cr) : ToQRgb(s.crBk);
    case BS_PATTERN: {
        const QImage& image = brush.pattern;
        const QRgb pixel = image.pixel(Modulo(x - s.ptBrushOrg.x(), image.width()), Modulo(y - s.ptBrushOrg.y(), image.height()));
        if (!brush.bMonoPattern)
            return pixel | kOpaque;
        // A set pixel of a monochrome pattern takes the background colour and a black one the text
        // colour.
        return (pixel & kRgbMask) ? ToQRgb(s.crBk) : ToQRgb(s.crText);
    }
    default: return kOpaque;
    }
}

QBrush MakeFillBrush(const CDCState& s, const CBrushData& brush)
{
    switch (brush.nStyle) {
    case BS_SOLID: return QBrush(ToQColor(brush.cr));
    case BS_HATCHED:
    case BS_PATTERN: {
        const QSize size = brush.nStyle == BS_HATCHED ? QSize(8, 8) : brush.pattern.size();
        QImage tile(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // PatternPixel subtracts the brush origin, so it is added here to reach the tile's
                // own pixel; the transform below then moves the finished tile to that origin.
                const QPoint pt = QPoint(x, y) + s.ptBrushOrg;
                const bool bGap = brush.nStyle == BS_HATCHED && !OnHatch(brush.nHatch, x, y);
                // 0 is a transparent pixel, so the gaps of a hatch let the image show through
                // unless the background mode is OPAQUE.
                tile.setPixel(x, y, bGap && s.nBkMode != OPAQUE ? 0 : PatternPixel(s, brush, pt.x(), pt.y()));
            }
        }
        QBrush qbrush(tile);
        qbrush.setTransform(QTransform::fromTranslate(s.ptBrushOrg.x(), s.ptBrushOrg.y()));
        return qbrush;
    }
    default: return QBrush(Qt::NoBrush);
    }
}

// Lengths in pixels, dash and gap in turn. The number of entries has to stay even, because
// CThinLines tells dash from gap by the index's parity, also after wrapping round. An empty list
// means a solid line.
std::vector<int> DashPattern(int nStyle)
{
    switch (nStyle) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

QPen MakeQPen(const CPenData& pen)
{
    if (pen.nStyle == PS_NULL)
        return QPen(Qt::NoPen);
    QPen qpen(ToQColor(pen.cr));
    qpen.setWidth(pen.nWidth <= 1 ? 0 : pen.nWidth);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    const std::vector<int> pattern = DashPattern(pen.nStyle);
    if (!pattern.empty() && pen.nWidth <= 1)
        qpen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    return qpen;
}

// rcBounds must enclose all that draw paints, as the rest is cut off. In modes other than
// R2_COPYPEN the shape is first drawn on a transparent scratch image, whose alpha marks the pixels
// to combine. A pixel the shape covers twice is thus combined once, where R2_XORPEN applied twice
// would undo itself.
void PaintShape(CDCState& s, const QRect& rcBounds, const std::function<void(QPainter&)>& draw)
{
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    const QRect area = rcBounds.intersected(pImage->rect());
    const QRegion clip = ClipOf(s).intersected(area);
    if (clip.isEmpty())
        return;
    if (s.nRop2 == R2_COPYPEN) {
        QPainter painter(pImage);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRegion(clip);
        draw(painter);
    } else {
        QImage scratch(area.size(), QImage::Format_ARGB32);
        scratch.fill(0);
        {
            // The inner block ends this painter before the scratch pixels are read.
            QPainter painter(&scratch);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.translate(-area.topLeft());
            draw(painter);
        }
        for (const QRect& rect : clip) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
                const auto* pCover = reinterpret_cast<const QRgb*>(scratch.constScanLine(y - area.top()));
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QRgb cover = pCover[x - area.left()];
                    if (qAlpha(cover))
                        pLine[x] = Rop2(s.nRop2, cover, pLine[x]);
                }
            }
        }
    }
    Changed(s, area);
}

namespace {

// Calls plot(x, y) for each pixel of a one-pixel line from a up to, not including, b.
template <class Plot>
void WalkLine(QPoint a, QPoint b, Plot plot)
{
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    // Bresenham's method with dy held negative. From (0,0) to (4,2) the error starts at 2 and the
    // pixels are (0,0), (1,1), (2,1) and (3,2). Leaving out b lets joined segments plot their
    // shared point once.
    int nError = dx + dy;
    int x = a.x();
    int y = a.y();
    while (x != b.x() || y != b.y()) {
        plot(x, y);
        // Both tests need the error from before either step, hence the copy; when both pass, the
        // step is diagonal.
        const int nError2 = 2 * nError;
        if (nError2 >= dy) {
            nError += dy;
            x += sx;
        }
        if (nError2 <= dx) {
            nError += dx;
            y += sy;
        }
    }
}

} // namespace

// Looks up pen, clip and pixel address once for a run of lines. The state's clip and image must
// stay unchanged while the object lives, since Draw uses the saved pointers. A PS_NULL pen clears
// m_pImage, which makes Draw do nothing.
CThinLines::CThinLines(CDCState& s)
    : m_s(s), m_pImage(ImageOf(s)), m_pattern(DashPattern(PenOf(s).nStyle))
{
    const CPenData& pen = PenOf(s);
    if (!m_pImage || pen.nStyle == PS_NULL) {
        m_pImage = nullptr;
        return;
    }
    m_pClip = &ClipOf(s);
    m_pen = ToQRgb(pen.cr);
    m_gap = ToQRgb(s.crBk);
    // The image's rows, looked up once: a row's look-up per pixel checked the image's sharing.
    m_pBits = m_pImage->bits();
    m_nStride = m_pImage->bytesPerLine();
}

CThinLines::~CThinLines()
{
    if (!m_changed.isEmpty())
        Changed(m_s, m_changed);
}

void CThinLines::Draw(QPoint a, QPoint b)
{
    if (!m_pImage || a == b)
        return;
    const QRegion& clip = *m_pClip;
    // A line inside one rectangle of the clip needs no test per pixel.
    const QRect rcLine = QRect(a, b).normalized();
    const bool bInside = std::any_of(clip.begin(), clip.end(), [&](const QRect& rc) { return rc.contains(rcLine); });
    // A clip of one rectangle, as a row's is, is tested here rather than through the region.
    const bool bOneRect = clip.rectCount() == 1;
    const QRect rcOne = clip.boundingRect();
    const auto inClip = [&](int x, int y) {
        if (bInside)
            return true;
        if (bOneRect)
            return x >= rcOne.left() && x <= rcOne.right() && y >= rcOne.top() && y <= rcOne.bottom();
        return clip.contains(QPoint(x, y));
    };
    const auto pixelAt = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(m_pBits + y * m_nStride)[x]; };
    if (m_pattern.empty() && m_s.nRop2 == R2_COPYPEN) {
        // Most lines: every pixel simply takes the pen's colour.
        WalkLine(a, b, [&](int x, int y) {
            if (inClip(x, y))
                pixelAt(x, y) = m_pen;
        });
    } else {
        // The dash count starts afresh with each call, so joined segments do not continue one
        // another's pattern.
        std::size_t nDash = 0;
        int nLeft = m_pattern.empty() ? 0 : m_pattern[0];
        WalkLine(a, b, [&](int x, int y) {
            bool bOn = true;
            if (!m_pattern.empty()) {
                bOn = nDash % 2 == 0;
                // Counted before the clip test, so hidden pixels use up the pattern too and the
                // visible dashes keep their place. PS_DOT has pixels 0 to 2 on and 3 to 5 off.
                if (--nLeft == 0) {
                    nDash = (nDash + 1) % m_pattern.size();
                    nLeft = m_pattern[nDash];
                }
            }
            if ((!bOn && m_s.nBkMode != OPAQUE) || !inClip(x, y))
                return;
            QRgb& pixel = pixelAt(x, y);
            pixel = Rop2(m_s.nRop2, bOn ? m_pen : m_gap, pixel);
        });
    }
    // A monochrome image is made black and white after each line, as the next one may
    // combine with its pixels; any other reports its changes once, at the end.
    if (m_s.pSurface->bMonochrome)
        Changed(m_s, rcLine);
    else
        m_changed |= rcLine;
}

void DrawThinLine(CDCState& s, QPoint a, QPoint b)
{
    CThinLines(s).Draw(a, b);
}

void DrawLine(CDCState& s, QPoint a, QPoint b)
{
    const CPenData& pen = PenOf(s);
    if (pen.nWidth <= 1) {
        DrawThinLine(s, a, b);
        return;
    }
    // Grown by the full width on each side to hold the line's thickness and round caps, since
    // PaintShape cuts at these bounds.
    const QRect bounds = QRect(a, b).normalized().adjusted(-pen.nWidth, -pen.nWidth, pen.nWidth, pen.nWidth);
    PaintShape(s, bounds, [&](QPainter& painter) {
        painter.setPen(MakeQPen(pen));
        painter.drawLine(a, b);
    });
}

void FillDevice(CDCState& s, const QRect& rect, COLORREF cr)
{
    QImage* pImage = ImageOf(s);
    if (!pImage || rect.isEmpty())
        return;
    const QImage::Format format = pImage->format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
        format == QImage::Format_ARGB32_Premultiplied) {
        // An opaque colour filled on a 0xAARRGGBB image is the colour stored in each pixel: stored
        // here directly, without a painter made for each small fill. The clip's rectangles do not
        // overlap, so each one's part of the fill is filled on its own, with no region made.
        const QRgb pixel = ToQRgb(cr);
        uchar* pBits = pImage->bits();
        const qsizetype nStride = pImage->bytesPerLine();
        // The parts are cut here rather than by QRect's out-of-line intersection: most fills
        // are a few pixels, as an envelope's node handles are.
        for (const QRect& rcClip : ClipOf(s)) {
            const int nLeft = std::max(rcClip.left(), rect.left());
            const int nRight = std::min(rcClip.right(), rect.right());
            const int nBottom = std::min(rcClip.bottom(), rect.bottom());
            for (int y = std::max(rcClip.top(), rect.top()); y <= nBottom && nLeft <= nRight; ++y) {
                auto* pLine = reinterpret_cast<QRgb*>(pBits + y * nStride);
                // QRect's right edge lies inside the rectangle and std::fill's end lies outside
                // its range, hence the + 1.
                std::fill(pLine + nLeft, pLine + nRight + 1, pixel);
            }
        }
    } else {
        QPainter painter(pImage);
        painter.setClipRegion(ClipOf(s).intersected(rect));
        painter.fillRect(rect, ToQColor(cr));
        // Ended before Changed, which may write to the same image.
        painter.end();
    }
    Changed(s, rect);
}

void FillDeviceRegion(CDCState& s, const QRegion& region, const CBrushData& brush)
{
    QImage* pImage = ImageOf(s);
    const QRegion area = region.intersected(ClipOf(s));
    if (!pImage || area.isEmpty() || brush.nStyle == BS_NULL)
        return;
    QPainter painter(pImage);
    painter.setClipRegion(area);
    // Fills the whole bounding rectangle and relies on the painter's clip to keep to the region's
    // shape.
    painter.fillRect(area.boundingRect(), MakeFillBrush(s, brush));
    painter.end();
    Changed(s, area.boundingRect());
}

// The result of op is stored as it is, alpha included, so op has to return a complete pixel. The
// area reported is the region's bounding rectangle, even where the clip kept pixels untouched.
void ForEachPixel(CDCState& s, const QRegion& region, const std::function<QRgb(QRgb)>& op)
{
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    const QRegion area = region.intersected(ClipOf(s));
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x)
                pLine[x] = op(pLine[x]);
        }
    }
    Changed(s, region.boundingRect());
}
