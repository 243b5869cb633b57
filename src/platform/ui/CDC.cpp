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

struct CDCState
{
    std::shared_ptr<CDrawSurface> pSurface;     // null: drawing does nothing
    HGDIOBJ hPen = nullptr;
    HGDIOBJ hBrush = nullptr;
    HGDIOBJ hFont = nullptr;
    HGDIOBJ hBitmap = nullptr;
    CGdiPtr pPen;
    CGdiPtr pBrush;
    CGdiPtr pFont;
    CGdiPtr pBitmap;
    COLORREF crText = RGB(0, 0, 0);
    COLORREF crBk = RGB(255, 255, 255);
    int nBkMode = OPAQUE;
    int nRop2 = R2_COPYPEN;
    UINT nTextAlign = TA_LEFT | TA_TOP;
    QPoint ptCurrent;                           // logical
    QPoint ptOrg;                               // viewport origin
    int nMapMode = MM_TEXT;
    QPoint ptWindowOrg;                         // logical point shown at the viewport origin
    QSize sizeWindowExt{1, 1};                  // logical units ...
    QSize sizeViewportExt{1, 1};                // ... per these device pixels (signed)
    std::optional<QRegion> clip;                // device coordinates; none: the whole surface
    bool bMemory = false;
    std::shared_ptr<CPrintJob> pPrint;          // a printer DC's job
    // What a paint DC may draw on at all (the update region); the clip region stays inside it.
    std::optional<QRegion> systemClip;          // device coordinates; none: the whole surface
    int nPolyFillMode = ALTERNATE;
    QPoint ptBrushOrg;                          // device coordinates
    int nStretchMode = BLACKONWHITE;
};

namespace {

CHandleTable<CDC*>& DcTable()
{
    static auto* pTable = new CHandleTable<CDC*>;
    return *pTable;
}

constexpr QRgb kOpaque = 0xFF000000;
constexpr DWORD kRgbMask = 0x00FFFFFF;

QRgb ToQRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

COLORREF ToColorRef(QRgb rgb)
{
    return RGB(static_cast<BYTE>(qRed(rgb)), static_cast<BYTE>(qGreen(rgb)), static_cast<BYTE>(qBlue(rgb)));
}

// Bitwise, so the channel order does not matter. Bit (P << 1 | D) of nRop2 - 1 is the result
// for pen bit P and pixel bit D.
QRgb Rop2(int nRop2, QRgb pen, QRgb pixel)
{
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

// Bit (P << 2 | S << 1 | D) of the operation's third byte is the result.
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
    return s.pSurface && !s.pSurface->image.isNull() ? &s.pSurface->image : nullptr;
}

QRegion ClipOf(const CDCState& s)
{
    const QRect bounds = s.pSurface ? s.pSurface->image.rect() : QRect();
    return s.clip ? s.clip->intersected(bounds) : QRegion(bounds);
}

// a * b / c rounded to the nearest, halves away from zero.
int ScaleRounded(int a, int b, int c)
{
    const long long n = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const long long q = (n >= 0) == (c >= 0) ? (std::llabs(n) + half) / std::llabs(c) : -((std::llabs(n) + half) / std::llabs(c));
    return static_cast<int>(q);
}

QPoint ToDevice(const CDCState& s, int x, int y)
{
    if (s.nMapMode == MM_TEXT)
        return QPoint(x - s.ptWindowOrg.x(), y - s.ptWindowOrg.y()) + s.ptOrg;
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

// MM_ISOTROPIC keeps one scale on both axes: the viewport extent of the axis with the
// larger scale shrinks to the other's, keeping its sign.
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

// Sets one of the two extents (window or viewport), which only the scalable modes take and
// never as zero; answers the old one.
CSize SetExtent(CDCState& s, QSize CDCState::*pExtent, int cx, int cy)
{
    const CSize old((s.*pExtent).width(), (s.*pExtent).height());
    if ((s.nMapMode != MM_ISOTROPIC && s.nMapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return old;
    s.*pExtent = QSize(cx, cy);
    MakeIsotropic(s);
    return old;
}

// A rectangle's device pixels, right and bottom edges left out; empty when inverted.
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

// A monochrome bitmap holds black and white only: what was drawn on it in colour becomes
// white where it is light and black where it is dark.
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

void Changed(CDCState& s, const QRect& rcDevice)
{
    if (!s.pSurface)
        return;
    const QRect rect = rcDevice.intersected(s.pSurface->image.rect());
    if (s.pSurface->bMonochrome)
        SnapToMonochrome(s.pSurface->image, rect);
    s.pSurface->Changed(rect);
}

int Modulo(int n, int nDivisor)
{
    return ((n % nDivisor) + nDivisor) % nDivisor;
}

// Whether pixel (x, y) of an 8 x 8 hatch cell lies on a line of the style.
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

// The brush's colour at device pixel (x, y), for the ternary raster operations; a hatch's
// gaps take the background colour. Null brushes give black.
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
        return (pixel & kRgbMask) ? ToQRgb(s.crBk) : ToQRgb(s.crText);
    }
    default: return kOpaque;
    }
}

// The brush as QPainter fills with it, tiled from the brush origin. A hatch's gaps are left
// alone with a transparent background, filled with the background colour with an opaque one.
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
                const QPoint pt = QPoint(x, y) + s.ptBrushOrg;
                const bool bGap = brush.nStyle == BS_HATCHED && !OnHatch(brush.nHatch, x, y);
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

// GDI's styles for one-pixel pens, in pixels on and off.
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

// Draws a shape with QPainter: straight onto the image for R2_COPYPEN, else into a scratch
// image whose covered pixels are then combined with the image one by one.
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

// A one-pixel line from a up to, not including, b; gaps of a styled pen take the background
// colour when the background mode is opaque.
void DrawThinLine(CDCState& s, QPoint a, QPoint b)
{
    QImage* pImage = ImageOf(s);
    const CPenData& pen = PenOf(s);
    if (!pImage || pen.nStyle == PS_NULL || a == b)
        return;
    const QRegion clip = ClipOf(s);
    const std::vector<int> pattern = DashPattern(pen.nStyle);
    const QRgb penColor = ToQRgb(pen.cr);
    const QRgb gapColor = ToQRgb(s.crBk);
    std::size_t nDash = 0;
    int nLeft = pattern.empty() ? 0 : pattern[0];
    auto plot = [&](int x, int y) {
        bool bOn = true;
        if (!pattern.empty()) {
            bOn = nDash % 2 == 0;
            if (--nLeft == 0) {
                nDash = (nDash + 1) % pattern.size();
                nLeft = pattern[nDash];
            }
        }
        if (!bOn && s.nBkMode != OPAQUE)
            return;
        if (!clip.contains(QPoint(x, y)))
            return;
        auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
        pLine[x] = Rop2(s.nRop2, bOn ? penColor : gapColor, pLine[x]);
    };
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    int nError = dx + dy;
    int x = a.x();
    int y = a.y();
    while (x != b.x() || y != b.y()) {
        plot(x, y);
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
    Changed(s, QRect(a, b).normalized());
}

void DrawLine(CDCState& s, QPoint a, QPoint b)
{
    const CPenData& pen = PenOf(s);
    if (pen.nWidth <= 1) {
        DrawThinLine(s, a, b);
        return;
    }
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
    QPainter painter(pImage);
    painter.setClipRegion(ClipOf(s));
    painter.fillRect(rect, ToQColor(cr));
    painter.end();
    Changed(s, rect);
}

// Fills the pixels of region inside the clip region with the brush.
void FillDeviceRegion(CDCState& s, const QRegion& region, const CBrushData& brush)
{
    QImage* pImage = ImageOf(s);
    const QRegion area = region.intersected(ClipOf(s));
    if (!pImage || area.isEmpty() || brush.nStyle == BS_NULL)
        return;
    QPainter painter(pImage);
    painter.setClipRegion(area);
    painter.fillRect(area.boundingRect(), MakeFillBrush(s, brush));
    painter.end();
    Changed(s, area.boundingRect());
}

// Each pixel of region inside the clip region gets op(pixel).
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

// nCount bytes of UTF-8 text, or up to the terminator when nCount is negative.
QString FromUtf8Bytes(LPCTSTR psz, int nCount)
{
    if (!psz)
        return QString();
    return nCount < 0 ? QString::fromUtf8(psz) : QString::fromUtf8(psz, nCount);
}

// Takes out the '&' marks: "&&" is one '&', "&x" underlines x. Returns x's index, or -1.
int StripPrefixes(QString& text)
{
    QString stripped;
    int nPrefix = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&'))
                nPrefix = static_cast<int>(stripped.size());
        }
        stripped += text[i];
    }
    text = stripped;
    return nPrefix;
}

// The width of one line; with nTabWidth above 0, each tab moves on to the next multiple of
// nTabWidth from the line's start.
int LineAdvance(const QFontMetrics& metrics, const QString& text, int nTabWidth)
{
    if (nTabWidth <= 0)
        return metrics.horizontalAdvance(text);
    int x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = (x / nTabWidth + 1) * nTabWidth;
        x += metrics.horizontalAdvance(parts[i]);
    }
    return x;
}

// The font's escapement: degrees counterclockwise from the x axis.
double EscapementOf(const CDCState& s)
{
    return std::get<CFontData>(s.pFont->value).lf.lfEscapement / 10.0;
}

// One line of text with its cell's top left at ptDevice, before the font's escapement turns
// it about ptPivot.
void DrawTextLine(CDCState& s, QPoint ptDevice, QPoint ptPivot, const QString& text, const QRegion& clip,
                  int nUnderline, int nTabWidth)
{
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    const QFont& font = FontOf(s);
    const QFontMetrics metrics(font);
    const QRect cell(ptDevice, QSize(LineAdvance(metrics, text, nTabWidth), metrics.ascent() + metrics.descent()));
    const double dAngle = EscapementOf(s);
    QTransform turn;
    turn.translate(ptPivot.x(), ptPivot.y());
    turn.rotate(-dAngle);
    turn.translate(-ptPivot.x(), -ptPivot.y());
    QPainter painter(pImage);
    painter.setClipRegion(clip);
    painter.setTransform(turn);
    if (s.nBkMode == OPAQUE)
        painter.fillRect(cell, ToQColor(s.crBk));
    painter.setFont(font);
    painter.setPen(ToQColor(s.crText));
    const QPoint ptBaseline(ptDevice.x(), ptDevice.y() + metrics.ascent());
    const QStringList parts = nTabWidth > 0 ? text.split(QLatin1Char('\t')) : QStringList{text};
    int x = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = (x / nTabWidth + 1) * nTabWidth;
        const QPoint pt = ptBaseline + QPoint(x, 0);
        // A page keeps its level text as text; turned text stays in the image.
        if (s.pSurface->bKeepText && dAngle == 0)
            s.pSurface->textRuns.push_back(CTextRun{pt, parts[i], font, ToQColor(s.crText), clip});
        else
            painter.drawText(pt, parts[i]);
        x += metrics.horizontalAdvance(parts[i]);
    }
    if (nUnderline >= 0 && nUnderline < text.size()) {
        const int xUnderline = ptDevice.x() + LineAdvance(metrics, text.left(nUnderline), nTabWidth);
        const int nWidth = metrics.horizontalAdvance(text.mid(nUnderline, 1));
        painter.fillRect(QRect(xUnderline, ptDevice.y() + metrics.ascent() + 1, nWidth, 1), ToQColor(s.crText));
    }
    painter.end();
    Changed(s, turn.mapRect(cell).adjusted(-1, -1, 1, 1));
}

// With DT_WORD_ELLIPSIS a word wider than nWidth is cut to fit with "..." at its end.
void FitWord(QString& word, UINT nFormat, int nWidth, const QFontMetrics& metrics, int nTabWidth)
{
    if (!(nFormat & DT_WORD_ELLIPSIS) || LineAdvance(metrics, word, nTabWidth) <= nWidth)
        return;
    const QString kEllipsis = QStringLiteral("...");
    qsizetype nKeep = word.size();
    while (nKeep > 0 && LineAdvance(metrics, word.left(nKeep) + kEllipsis, nTabWidth) > nWidth)
        --nKeep;
    word = word.left(nKeep) + kEllipsis;
}

// The lines DrawText shows: split at line breaks and, with DT_WORDBREAK, wrapped at spaces to
// nWidth; a word wider than that keeps a line of its own unless DT_EDITCONTROL breaks it.
std::vector<QString> TextLines(const QString& text, UINT nFormat, int nWidth, const QFontMetrics& metrics, int nTabWidth)
{
    if (nFormat & DT_SINGLELINE) {
        if (!(nFormat & DT_WORD_ELLIPSIS))
            return {text};
        QStringList words = text.split(QLatin1Char(' '));
        for (QString& word : words)
            FitWord(word, nFormat, nWidth, metrics, nTabWidth);
        return {words.join(QLatin1Char(' '))};
    }
    std::vector<QString> lines;
    QString normalized = text;
    normalized.remove(QLatin1Char('\r'));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        if (!(nFormat & DT_WORDBREAK)) {
            lines.push_back(paragraph);
            continue;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            FitWord(word, nFormat, nWidth, metrics, nTabWidth);
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && LineAdvance(metrics, candidate, nTabWidth) > nWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            // DT_EDITCONTROL breaks a word wider than the line after the last character that
            // fits (one at least), as a multi-line edit does.
            while ((nFormat & DT_EDITCONTROL) && !(nFormat & DT_CALCRECT) && line.size() > 1
                   && LineAdvance(metrics, line, nTabWidth) > nWidth) {
                qsizetype nFit = 1;
                while (nFit < line.size() && LineAdvance(metrics, line.left(nFit + 1), nTabWidth) <= nWidth)
                    ++nFit;
                lines.push_back(line.left(nFit));
                line = line.mid(nFit);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Shortens a line wider than nWidth with "...": at its end (DT_END_ELLIPSIS) or, with
// DT_PATH_ELLIPSIS, before its last path part ('\\' or '/'), which is kept whole when it
// can be. Returns how many characters of the line's start are kept.
qsizetype FitWithEllipsis(QString& line, UINT nFormat, int nWidth, const QFontMetrics& metrics, int nTabWidth)
{
    if (!(nFormat & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) || LineAdvance(metrics, line, nTabWidth) <= nWidth)
        return line.size();
    const QString kEllipsis = QStringLiteral("...");
    QString tail;
    QString head = line;
    if (nFormat & DT_PATH_ELLIPSIS) {
        const qsizetype nSlash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
        if (nSlash >= 0) {
            tail = line.mid(nSlash);
            head = line.left(nSlash);
        }
    }
    qsizetype nKeep = head.size();
    while (nKeep > 0 && LineAdvance(metrics, head.left(nKeep) + kEllipsis + tail, nTabWidth) > nWidth)
        --nKeep;
    // Not even the path's last part fits: it is cut at its end instead.
    if (nKeep == 0 && !tail.isEmpty() && LineAdvance(metrics, kEllipsis + tail, nTabWidth) > nWidth) {
        QString whole = kEllipsis + tail;
        FitWithEllipsis(whole, DT_END_ELLIPSIS, nWidth, metrics, nTabWidth);
        line = whole;
        return 0;
    }
    line = head.left(nKeep) + kEllipsis + tail;
    return nKeep;
}

} // namespace

CDC::CDC()
    : m_pState(std::make_unique<CDCState>())
{
    CDCState& s = *m_pState;
    s.hPen = GetStockObject(BLACK_PEN);
    s.pPen = FindGdiObject(s.hPen);
    s.hBrush = GetStockObject(WHITE_BRUSH);
    s.pBrush = FindGdiObject(s.hBrush);
    s.hFont = GetStockObject(SYSTEM_FONT);
    s.pFont = FindGdiObject(s.hFont);
}

CDC::~CDC()
{
    DeleteDC();
}

void CDC::Register()
{
    if (!m_hDC)
        m_hDC = HandleFromNumber<HDC>(DcTable().Add(this));
}

CDC* CDC::FromHandle(HDC hDC)
{
    return hDC ? DcTable().Find(HandleNumber(hDC)) : nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (m_hDC)
        return FALSE;
    CDCState& s = *m_pState;
    s.bMemory = true;
    s.hBitmap = DefaultBitmap();
    s.pBitmap = FindGdiObject(s.hBitmap);
    s.pSurface = std::get<CBitmapData>(s.pBitmap->value).pSurface;
    Register();
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    DcTable().Remove(HandleNumber(m_hDC));
    m_hDC = nullptr;
    m_pState->pSurface.reset();
    return TRUE;
}

void CDC::AttachWindow(HWND hWnd, bool bPaint)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget)
        return;
    m_pState->pSurface = pWidget->Surface();
    if (bPaint) {
        m_pState->clip = pWidget->UpdateRegion();
        m_pState->systemClip = m_pState->clip;
    }
    Register();
}

int CDC::GetDeviceCaps(int nIndex) const
{
    if (m_pState->pPrint)
        return PrintDeviceCaps(*m_pState->pPrint, nIndex);
    switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES:
    case VERTRES: {
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        const QSize size = pScreen ? pScreen->size() : QSize();
        return nIndex == HORZRES ? size.width() : size.height();
    }
    default: return 0;
    }
}

namespace {

template <class TData>
HGDIOBJ SelectInto(HGDIOBJ& hSlot, CGdiPtr& pSlot, HGDIOBJ hNew)
{
    CGdiPtr pData = FindGdiObject(hNew);
    if (!pData || !std::holds_alternative<TData>(pData->value))
        return nullptr;
    const HGDIOBJ hOld = hSlot;
    hSlot = hNew;
    pSlot = std::move(pData);
    return hOld;
}

} // namespace

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen)
        return nullptr;
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(SelectInto<CPenData>(m_pState->hPen, m_pState->pPen, pPen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush)
        return nullptr;
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(SelectInto<CBrushData>(m_pState->hBrush, m_pState->pBrush, pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont)
        return nullptr;
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(SelectInto<CFontData>(m_pState->hFont, m_pState->pFont, pFont->m_hObject)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    CDCState& s = *m_pState;
    if (!pBitmap || !s.bMemory || !m_hDC)
        return nullptr;
    const HGDIOBJ hOld = SelectInto<CBitmapData>(s.hBitmap, s.pBitmap, pBitmap->m_hObject);
    if (!hOld)
        return nullptr;
    s.pSurface = std::get<CBitmapData>(s.pBitmap->value).pSurface;
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hOld));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    const HGDIOBJ hObject = GetStockObject(nIndex);
    CDCState& s = *m_pState;
    HGDIOBJ hOld = SelectInto<CPenData>(s.hPen, s.pPen, hObject);
    if (!hOld)
        hOld = SelectInto<CBrushData>(s.hBrush, s.pBrush, hObject);
    if (!hOld)
        hOld = SelectInto<CFontData>(s.hFont, s.pFont, hObject);
    return CGdiObject::FromHandle(hOld);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return std::exchange(m_pState->crText, crColor);
}

COLORREF CDC::GetTextColor() const
{
    return m_pState->crText;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return std::exchange(m_pState->crBk, crColor);
}

COLORREF CDC::GetBkColor() const
{
    return m_pState->crBk;
}

int CDC::SetBkMode(int nBkMode)
{
    if (nBkMode != OPAQUE && nBkMode != TRANSPARENT)
        return 0;
    return std::exchange(m_pState->nBkMode, nBkMode);
}

int CDC::GetBkMode() const
{
    return m_pState->nBkMode;
}

int CDC::SetROP2(int nDrawMode)
{
    if (nDrawMode < R2_BLACK || nDrawMode > R2_WHITE)
        return 0;
    return std::exchange(m_pState->nRop2, nDrawMode);
}

int CDC::GetROP2() const
{
    return m_pState->nRop2;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    return std::exchange(m_pState->nTextAlign, nFlags);
}

UINT CDC::GetTextAlign() const
{
    return m_pState->nTextAlign;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetViewportOrg() const
{
    return CPoint(m_pState->ptOrg.x(), m_pState->ptOrg.y());
}

int CDC::SetMapMode(int nMapMode)
{
    CDCState& s = *m_pState;
    const int nOld = s.nMapMode;
    // Units per inch of the fixed modes, on the device's resolution.
    int nUnitsPerInch = 0;
    switch (nMapMode) {
    case MM_TEXT:
        s.sizeWindowExt = s.sizeViewportExt = QSize(1, 1);
        break;
    case MM_LOMETRIC: nUnitsPerInch = 254; break;
    case MM_HIMETRIC: nUnitsPerInch = 2540; break;
    case MM_LOENGLISH: nUnitsPerInch = 100; break;
    case MM_HIENGLISH: nUnitsPerInch = 1000; break;
    case MM_TWIPS: nUnitsPerInch = 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Both keep the extents the mode before had.
        break;
    default:
        return 0;
    }
    s.nMapMode = nMapMode;
    if (nUnitsPerInch > 0) {
        s.sizeWindowExt = QSize(nUnitsPerInch, nUnitsPerInch);
        s.sizeViewportExt = QSize(GetDeviceCaps(LOGPIXELSX), -GetDeviceCaps(LOGPIXELSY));
    }
    MakeIsotropic(s);
    return nOld;
}

int CDC::GetMapMode() const
{
    return m_pState->nMapMode;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptWindowOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetWindowOrg() const
{
    return CPoint(m_pState->ptWindowOrg.x(), m_pState->ptWindowOrg.y());
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    return SetExtent(*m_pState, &CDCState::sizeWindowExt, cx, cy);
}

CSize CDC::GetWindowExt() const
{
    return CSize(m_pState->sizeWindowExt.width(), m_pState->sizeWindowExt.height());
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    return SetExtent(*m_pState, &CDCState::sizeViewportExt, cx, cy);
}

CSize CDC::GetViewportExt() const
{
    return CSize(m_pState->sizeViewportExt.width(), m_pState->sizeViewportExt.height());
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    for (int n = 0; n < nCount; ++n) {
        const QPoint pt = ToDevice(*m_pState, lpPoints[n].x, lpPoints[n].y);
        lpPoints[n] = {pt.x(), pt.y()};
    }
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    for (int n = 0; n < nCount; ++n) {
        const QPoint pt = ToLogical(*m_pState, lpPoints[n].x, lpPoints[n].y);
        lpPoints[n] = {pt.x(), pt.y()};
    }
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::LPtoDP(SIZE* lpSize) const
{
    const CDCState& s = *m_pState;
    lpSize->cx = ScaleRounded(lpSize->cx, std::abs(s.sizeViewportExt.width()), std::abs(s.sizeWindowExt.width()));
    lpSize->cy = ScaleRounded(lpSize->cy, std::abs(s.sizeViewportExt.height()), std::abs(s.sizeWindowExt.height()));
}

void CDC::DPtoLP(SIZE* lpSize) const
{
    const CDCState& s = *m_pState;
    lpSize->cx = ScaleRounded(lpSize->cx, std::abs(s.sizeWindowExt.width()), std::abs(s.sizeViewportExt.width()));
    lpSize->cy = ScaleRounded(lpSize->cy, std::abs(s.sizeWindowExt.height()), std::abs(s.sizeViewportExt.height()));
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    s.clip = ClipOf(s).intersected(DeviceRect(s, CRect(x1, y1, x2, y2)));
    return RegionKind(*s.clip);
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    s.clip = ClipOf(s).subtracted(DeviceRect(s, CRect(x1, y1, x2, y2)));
    return RegionKind(*s.clip);
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    const CDCState& s = *m_pState;
    const QRegion clip = ClipOf(s);
    const QRect box = clip.boundingRect();
    if (clip.isEmpty()) {
        ::SetRectEmpty(lpRect);
    } else {
        const QPoint ptTopLeft = ToLogical(s, box.left(), box.top());
        const QPoint ptBottomRight = ToLogical(s, box.left() + box.width(), box.top() + box.height());
        ::SetRect(lpRect, ptTopLeft.x(), ptTopLeft.y(), ptBottomRight.x(), ptBottomRight.y());
    }
    return RegionKind(clip);
}

CPoint CDC::MoveTo(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptCurrent, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(m_pState->ptCurrent.x(), m_pState->ptCurrent.y());
}

BOOL CDC::LineTo(int x, int y)
{
    CDCState& s = *m_pState;
    DrawLine(s, ToDevice(s, s.ptCurrent.x(), s.ptCurrent.y()), ToDevice(s, x, y));
    s.ptCurrent = QPoint(x, y);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    CDCState& s = *m_pState;
    if (PenOf(s).nWidth <= 1) {
        for (int i = 1; i < nCount; ++i)
            DrawThinLine(s, ToDevice(s, lpPoints[i - 1].x, lpPoints[i - 1].y), ToDevice(s, lpPoints[i].x, lpPoints[i].y));
        return TRUE;
    }
    QPolygon polygon;
    for (int i = 0; i < nCount; ++i)
        polygon << ToDevice(s, lpPoints[i].x, lpPoints[i].y);
    const int nWidth = PenOf(s).nWidth;
    PaintShape(s, polygon.boundingRect().adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.drawPolyline(polygon);
    });
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    CDCState& s = *m_pState;
    QPolygon polygon;
    for (int i = 0; i < nCount; ++i)
        polygon << ToDevice(s, lpPoints[i].x, lpPoints[i].y);
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    PaintShape(s, polygon.boundingRect().adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(MakeFillBrush(s, BrushOf(s)));
        painter.drawPolygon(polygon, s.nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    });
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    const QRect rect = NormalizedDeviceRect(s, x1, y1, x2, y2);
    if (rect.isEmpty())
        return TRUE;
    const CPenData& pen = PenOf(s);
    const CBrushData& brush = BrushOf(s);
    const bool bNullPen = pen.nStyle == PS_NULL;
    // The outline runs through the edge pixels, so the last column and row are inside it.
    const QRect frame(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1));
    const int nWidth = std::max(pen.nWidth, 1);
    PaintShape(s, rect.adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        if (brush.nStyle != BS_NULL)
            painter.fillRect(bNullPen ? frame : rect, MakeFillBrush(s, brush));
        if (!bNullPen) {
            painter.setPen(MakeQPen(pen));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
    });
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    CDCState& s = *m_pState;
    const QRect rect = NormalizedDeviceRect(s, x1, y1, x2, y2);
    if (rect.isEmpty())
        return TRUE;
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    PaintShape(s, rect.adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(MakeFillBrush(s, BrushOf(s)));
        painter.drawEllipse(QRect(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1)));
    });
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    const CGdiPtr pData = pBrush ? FindGdiObject(pBrush->m_hObject) : nullptr;
    if (!lpRect || !pData || !std::holds_alternative<CBrushData>(pData->value))
        return;
    FillDeviceRegion(*m_pState, QRegion(DeviceRect(*m_pState, *lpRect)), std::get<CBrushData>(pData->value));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    SetBkColor(crColor);
    if (lpRect)
        FillDevice(*m_pState, DeviceRect(*m_pState, *lpRect), crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    const CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, crColor);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!lpRect || IsRectEmpty(lpRect))
        return;
    const CRect& rect = *static_cast<const CRect*>(lpRect);
    const CRect edges[] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top, rect.left + 1, rect.bottom},
        {rect.right - 1, rect.top, rect.right, rect.bottom},
    };
    for (const CRect& edge : edges)
        FillRect(&edge, pBrush);
}

void CDC::InvertRect(LPCRECT lpRect)
{
    if (!lpRect)
        return;
    ForEachPixel(*m_pState, QRegion(DeviceRect(*m_pState, *lpRect)), [](QRgb pixel) { return pixel ^ kRgbMask; });
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    if (!lpRect || IsRectEmpty(lpRect))
        return;
    CDCState& s = *m_pState;
    const QRect rect = DeviceRect(s, *lpRect);
    QRegion outline(rect);
    outline -= rect.adjusted(1, 1, -1, -1);
    QImage* pImage = ImageOf(s);
    if (!pImage)
        return;
    const QRegion area = outline.intersected(ClipOf(s));
    for (const QRect& part : area) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
            for (int x = part.left(); x <= part.right(); ++x) {
                if (((x + y) & 1) == 0)
                    pLine[x] ^= kRgbMask;
            }
        }
    }
    Changed(s, rect);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    CDCState& s = *m_pState;
    QImage* pImage = ImageOf(s);
    const QPoint pt = ToDevice(s, x, y);
    if (!pImage || !ClipOf(s).contains(pt))
        return CLR_INVALID;
    pImage->setPixel(pt, ToQRgb(crColor));
    Changed(s, QRect(pt, QSize(1, 1)));
    return crColor & kRgbMask;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const CDCState& s = *m_pState;
    const QPoint pt = ToDevice(s, x, y);
    if (!s.pSurface || !ClipOf(s).contains(pt))
        return CLR_INVALID;
    return ToColorRef(s.pSurface->image.pixel(pt));
}

namespace {

// TextOut's placement by the text alignment, clipped to clip (device coordinates).
void PlaceTextLine(CDCState& s, int x, int y, const QString& text, const QRegion& clip)
{
    const QFontMetrics metrics(FontOf(s));
    const int nWidth = metrics.horizontalAdvance(text);
    const bool bUpdateCp = (s.nTextAlign & TA_UPDATECP) != 0;
    QPoint pt = bUpdateCp ? s.ptCurrent : QPoint(x, y);
    const UINT nHorizontal = s.nTextAlign & TA_CENTER;
    int nLeft = pt.x();
    if (nHorizontal == TA_RIGHT)
        nLeft -= nWidth;
    else if (nHorizontal == TA_CENTER)
        nLeft -= nWidth / 2;
    int nTop = pt.y();
    if ((s.nTextAlign & TA_BASELINE) == TA_BASELINE)
        nTop -= metrics.ascent();
    else if (s.nTextAlign & TA_BOTTOM)
        nTop -= metrics.ascent() + metrics.descent();
    DrawTextLine(s, ToDevice(s, nLeft, nTop), ToDevice(s, pt.x(), pt.y()), text, clip, -1, 0);
    if (bUpdateCp) {
        if (nHorizontal == TA_LEFT)
            s.ptCurrent.rx() += nWidth;
        else if (nHorizontal == TA_RIGHT)
            s.ptCurrent.rx() -= nWidth;
    }
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    CDCState& s = *m_pState;
    PlaceTextLine(s, x, y, FromUtf8Bytes(lpszString, nCount), ClipOf(s));
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount)
{
    CDCState& s = *m_pState;
    if (lpRect && (nOptions & ETO_OPAQUE))
        FillDevice(s, DeviceRect(s, *lpRect), s.crBk);
    QRegion clip = ClipOf(s);
    if (lpRect && (nOptions & ETO_CLIPPED))
        clip &= DeviceRect(s, *lpRect);
    PlaceTextLine(s, x, y, FromUtf8Bytes(lpszString, static_cast<int>(nCount)), clip);
    return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!lpRect)
        return 0;
    CDCState& s = *m_pState;
    QString text = FromUtf8Bytes(lpszString, nCount);
    int nPrefix = -1;
    if (!(nFormat & DT_NOPREFIX)) {
        nPrefix = StripPrefixes(text);
        if (nFormat & DT_HIDEPREFIX)
            nPrefix = -1;
    }
    const QFontMetrics metrics(FontOf(s));
    const int nLineHeight = metrics.ascent() + metrics.descent();
    const int nRectWidth = lpRect->right - lpRect->left;
    const int nTabWidth = (nFormat & DT_EXPANDTABS) ? 8 * metrics.averageCharWidth() : 0;
    std::vector<QString> lines = TextLines(text, nFormat, nRectWidth, metrics, nTabWidth);
    // Each line's length as written, and how much of its start an ellipsis left.
    std::vector<qsizetype> lengths;
    std::vector<qsizetype> kept;
    for (QString& line : lines) {
        lengths.push_back(line.size());
        kept.push_back(FitWithEllipsis(line, nFormat, nRectWidth, metrics, nTabWidth));
    }
    const int nTextHeight = nLineHeight * static_cast<int>(lines.size());

    if (nFormat & DT_CALCRECT) {
        int nWidest = 0;
        for (const QString& line : lines)
            nWidest = std::max(nWidest, LineAdvance(metrics, line, nTabWidth));
        lpRect->right = lpRect->left + nWidest;
        lpRect->bottom = lpRect->top + nTextHeight;
        return nTextHeight;
    }

    int nTop = lpRect->top;
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            nTop = lpRect->top + (lpRect->bottom - lpRect->top - nLineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            nTop = lpRect->bottom - nLineHeight;
    }
    QRegion clip = ClipOf(s);
    if (!(nFormat & DT_NOCLIP))
        clip &= DeviceRect(s, *lpRect);
    // The underlined character, counted within the line it falls in (unwrapped text only).
    int nLineStart = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int nWidth = LineAdvance(metrics, line, nTabWidth);
        int nLeft = lpRect->left;
        if (nFormat & DT_CENTER)
            nLeft = lpRect->left + (nRectWidth - nWidth) / 2;
        else if (nFormat & DT_RIGHT)
            nLeft = lpRect->right - nWidth;
        int nUnderline = (nFormat & DT_WORDBREAK) || nPrefix < nLineStart ? -1 : nPrefix - nLineStart;
        if (nUnderline >= kept[i])
            nUnderline = -1;
        const QPoint ptDevice = ToDevice(s, nLeft, nTop + nLineHeight * static_cast<int>(i));
        DrawTextLine(s, ptDevice, ptDevice, line, clip, nUnderline, nTabWidth);
        nLineStart += static_cast<int>(lengths[i]) + 1;
    }
    if ((nFormat & DT_SINGLELINE) && (nFormat & (DT_VCENTER | DT_BOTTOM)))
        return nTop + nLineHeight - lpRect->top;
    return nTextHeight;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    const QFontMetrics metrics(FontOf(*m_pState));
    return CSize(metrics.horizontalAdvance(FromUtf8Bytes(lpszString, nCount)), metrics.ascent() + metrics.descent());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!lpMetrics)
        return FALSE;
    const CFontData& font = std::get<CFontData>(m_pState->pFont->value);
    const QFontMetrics metrics(font.font);
    *lpMetrics = TEXTMETRIC{};
    lpMetrics->tmAscent = metrics.ascent();
    lpMetrics->tmDescent = metrics.descent();
    lpMetrics->tmHeight = metrics.ascent() + metrics.descent();
    lpMetrics->tmInternalLeading = std::max(0, lpMetrics->tmHeight - font.font.pixelSize());
    lpMetrics->tmExternalLeading = std::max(0, metrics.leading());
    lpMetrics->tmAveCharWidth = metrics.averageCharWidth();
    lpMetrics->tmMaxCharWidth = metrics.maxWidth();
    lpMetrics->tmWeight = font.font.weight();
    lpMetrics->tmItalic = font.lf.lfItalic;
    lpMetrics->tmUnderlined = font.lf.lfUnderline;
    lpMetrics->tmStruckOut = font.lf.lfStrikeOut;
    lpMetrics->tmPitchAndFamily = font.lf.lfPitchAndFamily;
    lpMetrics->tmCharSet = font.lf.lfCharSet;
    return TRUE;
}

BOOL CDC::GetGlyphMetrics(char32_t chCodePoint, GLYPHMETRICS& metrics) const
{
    const QFontMetrics fontMetrics(FontOf(*m_pState));
    if (!fontMetrics.inFontUcs4(chCodePoint))
        return FALSE;
    const QString glyph = QString::fromUcs4(&chCodePoint, 1);
    const QRect box = fontMetrics.tightBoundingRect(glyph);
    metrics = GLYPHMETRICS{};
    metrics.gmBlackBoxX = static_cast<UINT>(std::max(0, box.width()));
    metrics.gmBlackBoxY = static_cast<UINT>(std::max(0, box.height()));
    metrics.gmptGlyphOrigin = {box.left(), -box.top()};
    metrics.gmCellIncX = static_cast<short>(fontMetrics.horizontalAdvance(glyph));
    return TRUE;
}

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
    const QRgb pixel = reinterpret_cast<const QRgb*>(source.image.constScanLine(y))[x] | kOpaque;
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
    if (pSource && &pSource->image == pImage) {
        copy.emplace();
        copy->image = pSource->image.copy();
        copy->bMonochrome = pSource->bMonochrome;
        pSource = &*copy;
    }
    const QRegion area = ClipOf(s).intersected(map.dest);
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pImage->scanLine(y));
            const int ySource = map.SourceY(y);
            if (pSource && (ySource < 0 || ySource >= pSource->image.height()))
                continue;
            for (int x = rect.left(); x <= rect.right(); ++x) {
                QRgb sourcePixel = kOpaque;
                if (pSource) {
                    const int xSource = map.SourceX(x);
                    if (xSource < 0 || xSource >= pSource->image.width())
                        continue;
                    sourcePixel = SourcePixel(s, *pSource, crSourceBk, xSource, ySource);
                }
                pLine[x] = op(sourcePixel, pLine[x], x, y);
            }
        }
    }
    Changed(s, area.boundingRect());
}

void RopBlit(CDCState& s, const CDrawSurface* pSource, COLORREF crSourceBk, const CBlitMap& map, DWORD dwRop)
{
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
    CBlitMap map{QRect(ToDevice(s, x, y), QSize(nWidth, nHeight)), {}};
    const CDrawSurface* pSource = nullptr;
    COLORREF crSourceBk = 0;
    if (bSource) {
        const CDCState& src = *pSrcDC->m_pState;
        map.source = QRect(ToDevice(src, xSrc, ySrc), QSize(nSrcWidth, nSrcHeight));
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

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    CWndWidget* pWidget = CWndWidget::Of(m_hWnd);
    if (!pWidget)
        return;
    AttachWindow(m_hWnd, true);
    m_ps.hdc = m_hDC;
    const QRegion region = pWidget->UpdateRegion();
    const QRect box = region.boundingRect();
    ::SetRect(&m_ps.rcPaint, box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    const bool bErase = pWidget->NeedsErase();
    pWidget->Validate(region);
    pWidget->ClearErase();
    if (bErase)
        m_ps.fErase = SendMessage(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0) ? FALSE : TRUE;
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    AttachWindow(m_hWnd, false);
}

void EraseUpdateRegion(HWND hWnd)
{
    CWndWidget* pWidget = CWndWidget::Of(hWnd);
    if (!pWidget || !pWidget->NeedsErase())
        return;
    CDC dc;
    dc.AttachWindow(hWnd, true);
    pWidget->ClearErase();
    SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
}

void CDC::AttachPrintJob(std::shared_ptr<CPrintJob> pJob)
{
    m_pState->pPrint = std::move(pJob);
    m_pState->pSurface.reset();
    Register();
}

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    return m_pState->pPrint ? PrintStartDoc(*m_pState->pPrint, lpszDocName) : SP_ERROR;
}

int CDC::StartPage()
{
    return m_pState->pPrint ? PrintStartPage(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

int CDC::EndPage()
{
    return m_pState->pPrint ? PrintEndPage(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

int CDC::EndDoc()
{
    return m_pState->pPrint ? PrintEndDoc(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

int CDC::AbortDoc()
{
    return m_pState->pPrint ? PrintAbortDoc(*m_pState->pPrint, m_pState->pSurface) : SP_ERROR;
}

BOOL CDC::IsPrinting() const
{
    return m_pState->pPrint != nullptr;
}

namespace {

// A region given in logical units (FillRgn, PaintRgn ...) on the device: each of its
// rectangles mapped, so scaling and upward y hold as they do for rectangles.
QRegion DeviceRegion(const CDCState& s, const QRegion& region)
{
    if (s.nMapMode == MM_TEXT)
        return region.translated(ToDevice(s, 0, 0));
    QRegion device;
    for (const QRect& rect : region) {
        const QPoint a = ToDevice(s, rect.left(), rect.top());
        const QPoint b = ToDevice(s, rect.left() + rect.width(), rect.top() + rect.height());
        device += QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    }
    return device;
}

} // namespace

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ExtSelectClipRgn(pRgn, RGN_COPY);
}

int CDC::ExtSelectClipRgn(CRgn* pRgn, int nMode)
{
    CDCState& s = *m_pState;
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion && !(pRgn == nullptr && nMode == RGN_COPY))
        return ERROR;
    const QRegion current = ClipOf(s);
    QRegion clip;
    switch (nMode) {
    case RGN_COPY:
        if (!pRegion) {
            s.clip = s.systemClip;
            return RegionKind(ClipOf(s));
        }
        clip = *pRegion;
        break;
    case RGN_AND: clip = current.intersected(*pRegion); break;
    case RGN_OR: clip = current.united(*pRegion); break;
    case RGN_XOR: clip = current.xored(*pRegion); break;
    case RGN_DIFF: clip = current.subtracted(*pRegion); break;
    default: return ERROR;
    }
    if (s.systemClip)
        clip &= *s.systemClip;
    s.clip = clip;
    return RegionKind(ClipOf(s));
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    CDCState& s = *m_pState;
    const QRegion* pRegion = RegionOf(pRgn);
    const CGdiPtr pData = pBrush ? FindGdiObject(pBrush->m_hObject) : nullptr;
    if (!pRegion || !pData || !std::holds_alternative<CBrushData>(pData->value))
        return FALSE;
    FillDeviceRegion(s, DeviceRegion(s, *pRegion), std::get<CBrushData>(pData->value));
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion || nWidth < 1 || nHeight < 1)
        return FALSE;
    // What stays when the region is moved by up to the frame's size every way is its inside.
    QRegion inside = *pRegion;
    for (int dx = 1; dx <= nWidth; ++dx)
        inside &= pRegion->translated(dx, 0) & pRegion->translated(-dx, 0);
    for (int dy = 1; dy <= nHeight; ++dy)
        inside &= pRegion->translated(0, dy) & pRegion->translated(0, -dy);
    CRgn frame;
    frame.CreateRectRgn(0, 0, 0, 0);
    *RegionOf(&frame) = pRegion->subtracted(inside);
    return FillRgn(&frame, pBrush);
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion)
        return FALSE;
    ForEachPixel(*m_pState, DeviceRegion(*m_pState, *pRegion), [](QRgb pixel) { return pixel ^ kRgbMask; });
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    CDCState& s = *m_pState;
    const QRegion* pRegion = RegionOf(pRgn);
    if (!pRegion)
        return FALSE;
    FillDeviceRegion(s, DeviceRegion(s, *pRegion), BrushOf(s));
    return TRUE;
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING)
        return 0;
    return std::exchange(m_pState->nPolyFillMode, nPolyFillMode);
}

int CDC::GetPolyFillMode() const
{
    return m_pState->nPolyFillMode;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!lpPoints || !lpPolyCounts || nCount < 1)
        return FALSE;
    CDCState& s = *m_pState;
    QPainterPath path;
    path.setFillRule(s.nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const POINT* pPoint = lpPoints;
    for (int i = 0; i < nCount; ++i) {
        if (lpPolyCounts[i] < 2)
            return FALSE;
        QPolygon polygon;
        for (int j = 0; j < lpPolyCounts[i]; ++j, ++pPoint)
            polygon << ToDevice(s, pPoint->x, pPoint->y);
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    const int nWidth = std::max(PenOf(s).nWidth, 1);
    PaintShape(s, path.boundingRect().toAlignedRect().adjusted(-nWidth, -nWidth, nWidth, nWidth), [&](QPainter& painter) {
        painter.setPen(MakeQPen(PenOf(s)));
        painter.setBrush(MakeFillBrush(s, BrushOf(s)));
        painter.drawPath(path);
    });
    return TRUE;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    const QPoint old = std::exchange(m_pState->ptBrushOrg, QPoint(x, y));
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetBrushOrg() const
{
    return CPoint(m_pState->ptBrushOrg.x(), m_pState->ptBrushOrg.y());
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
    if (!mask.bMonochrome || xMask < 0 || yMask < 0 || xMask + nWidth > mask.image.width()
        || yMask + nHeight > mask.image.height())
        return FALSE;
    CBlitMap map{QRect(ToDevice(s, x, y), QSize(nWidth, nHeight)), {}};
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
    const QImage maskImage = mask.image.copy(xMask, yMask, nWidth, nHeight);
    const CBrushData& brush = BrushOf(s);
    Blit(s, pSource, crSourceBk, map, [&](QRgb source, QRgb pixel, int xDevice, int yDevice) {
        const bool bFore = (maskImage.pixel(xDevice - map.dest.left(), yDevice - map.dest.top()) & kRgbMask) != 0;
        return Rop3(bFore ? dwFore : dwBack, PatternPixel(s, brush, xDevice, yDevice), source, pixel);
    });
    return TRUE;
}

HGDIOBJ CDC::GetCurrentObject(UINT nObjectType) const
{
    switch (nObjectType) {
    case OBJ_PEN: return m_pState->hPen;
    case OBJ_BRUSH: return m_pState->hBrush;
    case OBJ_FONT: return m_pState->hFont;
    case OBJ_BITMAP: return m_pState->hBitmap;
    default: return nullptr;
    }
}

HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject)
{
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC)
        return nullptr;
    CDCState& s = *pDC->m_pState;
    if (HGDIOBJ hOld = SelectInto<CPenData>(s.hPen, s.pPen, hObject))
        return hOld;
    if (HGDIOBJ hOld = SelectInto<CBrushData>(s.hBrush, s.pBrush, hObject))
        return hOld;
    if (HGDIOBJ hOld = SelectInto<CFontData>(s.hFont, s.pFont, hObject))
        return hOld;
    if (!s.bMemory)
        return nullptr;
    const HGDIOBJ hOld = SelectInto<CBitmapData>(s.hBitmap, s.pBitmap, hObject);
    if (hOld)
        s.pSurface = std::get<CBitmapData>(s.pBitmap->value).pSurface;
    return hOld;
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    return std::exchange(m_pState->nStretchMode, nStretchMode);
}

int CDC::GetStretchBltMode() const
{
    return m_pState->nStretchMode;
}
