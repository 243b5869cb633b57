#pragma once
// Private to platform/ui: the state a device context draws with, and the pixel operations its
// parts share (CDC.cpp, CDCDraw.cpp, CDCText.cpp, CDCBitmaps.cpp, CDCRegions.cpp): colours,
// raster operations, the mapping from logical to device units, clipping, and shapes, lines and
// fills drawn with GDI's rules.
// Thread: user-interface thread, as every DC.
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Surface.h"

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
    // ClipOf's last answer and what it was made from: most drawing calls ask it with the clip
    // unchanged, and intersecting the region anew each time was a good part of their cost.
    struct SClipMemo
    {
        bool bMade = false;
        std::optional<QRegion> clip;
        QRect bounds;
        QRegion visible;
    };
    mutable SClipMemo clipMemo;
};

inline constexpr QRgb kOpaque = 0xFF000000;
inline constexpr DWORD kRgbMask = 0x00FFFFFF;

QRgb ToQRgb(COLORREF cr);

COLORREF ToColorRef(QRgb rgb);

// Bitwise, so the channel order does not matter. Bit (P << 1 | D) of nRop2 - 1 is the result
// for pen bit P and pixel bit D.
QRgb Rop2(int nRop2, QRgb pen, QRgb pixel);

// Bit (P << 2 | S << 1 | D) of the operation's third byte is the result.
QRgb Rop3(DWORD dwRop, QRgb pattern, QRgb source, QRgb pixel);

bool UsesSource(DWORD dwRop);

const CPenData& PenOf(const CDCState& s);

const CBrushData& BrushOf(const CDCState& s);

const QFont& FontOf(const CDCState& s);

QImage* ImageOf(CDCState& s);

// The clip region inside the surface; valid until the state's clip or surface changes.
const QRegion& ClipOf(const CDCState& s);

// a * b / c rounded to the nearest, halves away from zero.
int ScaleRounded(int a, int b, int c);

// ToDevice for the scaled mapping modes.
QPoint ScaledToDevice(const CDCState& s, int x, int y);

// Inline for MM_TEXT: every drawing call maps its points.
inline QPoint ToDevice(const CDCState& s, int x, int y)
{
    if (s.nMapMode == MM_TEXT)
        return QPoint(x - s.ptWindowOrg.x(), y - s.ptWindowOrg.y()) + s.ptOrg;
    return ScaledToDevice(s, x, y);
}

QPoint ToLogical(const CDCState& s, int x, int y);

// MM_ISOTROPIC keeps one scale on both axes: the viewport extent of the axis with the
// larger scale shrinks to the other's, keeping its sign.
void MakeIsotropic(CDCState& s);

// Sets one of the two extents (window or viewport), which only the scalable modes take and
// never as zero; answers the old one.
CSize SetExtent(CDCState& s, QSize CDCState::*pExtent, int cx, int cy);

// A rectangle's device pixels, right and bottom edges left out; empty when inverted.
QRect DeviceRect(const CDCState& s, const RECT& rect);

QRect NormalizedDeviceRect(const CDCState& s, int x1, int y1, int x2, int y2);

// A monochrome bitmap holds black and white only: what was drawn on it in colour becomes
// white where it is light and black where it is dark.
void SnapToMonochrome(QImage& image, const QRect& rect);

void Changed(CDCState& s, const QRect& rcDevice);

int Modulo(int n, int nDivisor);

// Whether pixel (x, y) of an 8 x 8 hatch cell lies on a line of the style.
bool OnHatch(int nHatch, int x, int y);

// The brush's colour at device pixel (x, y), for the ternary raster operations; a hatch's
// gaps take the background colour. Null brushes give black.
QRgb PatternPixel(const CDCState& s, const CBrushData& brush, int x, int y);

// The brush as QPainter fills with it, tiled from the brush origin. A hatch's gaps are left
// alone with a transparent background, filled with the background colour with an opaque one.
QBrush MakeFillBrush(const CDCState& s, const CBrushData& brush);

// GDI's styles for one-pixel pens, in pixels on and off.
std::vector<int> DashPattern(int nStyle);

QPen MakeQPen(const CPenData& pen);

// Draws a shape with QPainter: straight onto the image for R2_COPYPEN, else into a scratch
// image whose covered pixels are then combined with the image one by one.
void PaintShape(CDCState& s, const QRect& rcBounds, const std::function<void(QPainter&)>& draw);

// One-pixel lines with the selected pen, each from a up to, not including, b; gaps of a styled
// pen take the background colour when the background mode is opaque. Made once for a run of
// lines (a polyline's), which then share the look-ups of the pen, the clip and the image, and
// the report of what changed. The DC's state stays as it is while the object lives.
class CThinLines
{
public:
    explicit CThinLines(CDCState& s);
    ~CThinLines();
    CThinLines(const CThinLines&) = delete;
    CThinLines& operator=(const CThinLines&) = delete;

    void Draw(QPoint a, QPoint b);

private:
    CDCState& m_s;
    QImage* m_pImage = nullptr;   // null: nothing is drawn
    const QRegion* m_pClip = nullptr;
    std::vector<int> m_pattern;
    QRgb m_pen = 0;
    QRgb m_gap = 0;
    uchar* m_pBits = nullptr;
    qsizetype m_nStride = 0;
    QRect m_changed;
};

// One line as CThinLines draws it.
void DrawThinLine(CDCState& s, QPoint a, QPoint b);

void DrawLine(CDCState& s, QPoint a, QPoint b);

void FillDevice(CDCState& s, const QRect& rect, COLORREF cr);

// Fills the pixels of region inside the clip region with the brush.
void FillDeviceRegion(CDCState& s, const QRegion& region, const CBrushData& brush);

// Each pixel of region inside the clip region gets op(pixel).
void ForEachPixel(CDCState& s, const QRegion& region, const std::function<QRgb(QRgb)>& op);
