/*
 * Keeps pens, brushes, fonts, bitmaps and regions as Qt-backed data in one handle table. A typical
 * Create method wraps its values in a CGdiData, adds that to the table and attaches the new handle
 * to the calling object. The link runs both ways, m_hObject in the object and pOwner in the data,
 * so Attach, Detach and DeleteObject have to keep the two sides in step. Code that reads a font,
 * bitmap or region finds the data by handle and checks which kind it holds first. The stock
 * objects are made together on first request and stay in the table when deleted.
 */
#include "platform/ui/CGdiObject.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/GdiData.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/Surface.h"

namespace {

CHandleTable<CGdiPtr>& GdiTable()
{
    // Allocated once and never destroyed, so a drawing object with static storage can still delete
    // its handle while the program ends.
    static auto* pTable = new CHandleTable<CGdiPtr>;
    return *pTable;
}

// The table keeps one shared reference to the data; the handle is just the table's number in
// pointer form, which HandleNumber turns back.
HGDIOBJ AddGdiObject(CGdiPtr pData)
{
    return HandleFromNumber<HGDIOBJ>(GdiTable().Add(std::move(pData)));
}

// The faces the program names map to the three DejaVu families by their kind.
QString FamilyOf(const LOGFONT& lf)
{
    // The length is bounded by LF_FACESIZE, so a name that fills the whole array needs no
    // terminator.
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    std::transform(face.begin(), face.end(), face.begin(), [](unsigned char ch) {
        return static_cast<char>(std::tolower(ch));
    });
    // Names are compared whole and in lower case: "Courier New" matches "courier new", while
    // "Courier New Bold" matches nothing and falls through to DejaVu Sans.
    static const char* const kMono[] = {"courier new", "courier", "terminal", "fixedsys", "lucida console"};
    static const char* const kSerif[] = {"times new roman", "times", "roman"};
    for (const char* pszMono : kMono) {
        if (face == pszMono)
            return QStringLiteral("DejaVu Sans Mono");
    }
    for (const char* pszSerif : kSerif) {
        if (face == pszSerif)
            return QStringLiteral("DejaVu Serif");
    }
    // Pitch and family bits count only when no face is named; a named but unlisted face gets
    // DejaVu Sans even if it asks for a fixed pitch. The low two bits hold the pitch, the high
    // four the family.
    if (face.empty()) {
        if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
            return QStringLiteral("DejaVu Sans Mono");
        if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
            return QStringLiteral("DejaVu Serif");
    }
    return QStringLiteral("DejaVu Sans");
}

LOGFONT MakeLogFont(int nHeight, int nWeight, const char* pszFace)
{
    LOGFONT lf;
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    std::strncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    return lf;
}

// The variant alternative stored here is the object's kind for good: later code tells a font from
// a bitmap or region with holds_alternative.
CGdiPtr MakeData(decltype(CGdiData::value) value)
{
    auto pData = std::make_shared<CGdiData>();
    pData->value = std::move(value);
    return pData;
}

CBrushData MakeBrush(UINT nStyle, COLORREF cr)
{
    CBrushData brush;
    brush.nStyle = nStyle;
    brush.cr = cr;
    return brush;
}

// The requested LOGFONT is stored beside the QFont made from it, so GetLogFont returns what the
// caller asked for and not the DejaVu face and pixel size chosen for it.
CGdiPtr MakeFontData(const LOGFONT& lf)
{
    return MakeData(CFontData{lf, MakeQFont(lf)});
}

// The stock objects, made on first use, each held by an object of the layer for the run.
struct CStockObjects
{
    // Indexed by the stock object number. Numbers that Stock does not fill stay null, and
    // GetStockObject hands that null on.
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> handles{};
    HGDIOBJ hDefaultBitmap = nullptr;
};

// The data must be in the table before Attach, which looks the handle up. The owner is never
// deleted; it is what FromHandle returns for a stock handle.
HGDIOBJ AddStock(CGdiPtr pData, CGdiObject* pOwner)
{
    pData->bStock = true;
    const HGDIOBJ hObject = AddGdiObject(std::move(pData));
    pOwner->Attach(hObject);
    return hObject;
}

CStockObjects& Stock()
{
    // Runs once, on the first call. Nothing inside may call Stock or GetStockObject, because
    // re-entering the initialization of a static local is undefined behaviour.
    static CStockObjects* pStock = [] {
        auto* pObjects = new CStockObjects;
        auto brush = [&](int nIndex, UINT nStyle, COLORREF cr) {
            pObjects->handles[nIndex] = AddStock(MakeData(MakeBrush(nStyle, cr)), new CBrush);
        };
        auto pen = [&](int nIndex, int nStyle, COLORREF cr) {
            pObjects->handles[nIndex] = AddStock(MakeData(CPenData{nStyle, 1, cr}), new CPen);
        };
        auto font = [&](int nIndex, const LOGFONT& lf) {
            pObjects->handles[nIndex] = AddStock(MakeFontData(lf), new CFont);
        };
        brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
        brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
        brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
        brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
        brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
        brush(NULL_BRUSH, BS_NULL, 0);
        pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
        pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
        pen(NULL_PEN, PS_NULL, 0);
        // Negative heights are character heights, so -13 gives a 13 pixel font. The 16 of
        // SYSTEM_FONT is positive, a cell height, and MakeQFont turns it into a smaller or larger
        // pixel size from the font's metrics.
        font(ANSI_FIXED_FONT, MakeLogFont(-13, FW_NORMAL, "Courier"));
        font(ANSI_VAR_FONT, MakeLogFont(-13, FW_NORMAL, "MS Sans Serif"));
        font(SYSTEM_FONT, MakeLogFont(16, FW_BOLD, "System"));
        font(DEFAULT_GUI_FONT, MakeLogFont(-11, FW_NORMAL, "MS Sans Serif"));
        // A bitmap of one opaque black pixel, kept outside the numbered handles because it is
        // reached through DefaultBitmap alone.
        auto pSurface = std::make_shared<CDrawSurface>();
        pSurface->Image() = QImage(1, 1, QImage::Format_RGB32);
        pSurface->Image().fill(0xFF000000);
        pObjects->hDefaultBitmap = AddStock(MakeData(CBitmapData{pSurface}), new CBitmap);
        return pObjects;
    }();
    return *pStock;
}

} // namespace

// Null for a null handle. The shared pointer returned keeps the data alive for its holder even if
// the handle is deleted meanwhile.
CGdiPtr FindGdiObject(HGDIOBJ hObject)
{
    return hObject ? GdiTable().Find(HandleNumber(hObject)) : nullptr;
}

QFont MakeQFont(const LOGFONT& lf)
{
    QFont font(FamilyOf(lf));
    // Glyphs are drawn with hard pixel edges and full hinting, without grey or coloured smoothing.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    // A weight of zero or less means "don't care" and becomes normal; others are held to 1 to
    // 1000, the range Qt accepts.
    font.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // The size for height 0, where the caller leaves the choice to the system.
    int nPixels = 12;
    if (lf.lfHeight < 0) {
        nPixels = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A cell height: the character height that gives ascent plus descent of that much.
        QFont probe = font;
        // Measured at 1000 pixels so that rounding in the metrics hardly matters. If ascent plus
        // descent came to 1250 there, a cell height of 16 would give 16 * 1000 / 1250 = 12.8,
        // rounded to 13 pixels.
        probe.setPixelSize(1000);
        const QFontMetricsF metrics(probe);
        const double dCell = metrics.ascent() + metrics.descent();
        nPixels = dCell > 0 ? static_cast<int>(std::lround(lf.lfHeight * 1000.0 / dCell)) : lf.lfHeight;
    }
    // Qt rejects a pixel size of zero or less, so a tiny cell height still yields one pixel.
    font.setPixelSize(std::max(nPixels, 1));
    return font;
}

HGDIOBJ DefaultBitmap()
{
    return Stock().hDefaultBitmap;
}

// A COLORREF holds red in its lowest byte, so 0x000000FF becomes pure red; the result is fully
// opaque.
QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    // This reference keeps the data valid after the table has dropped its own, so the owner can
    // still be read and cleared below.
    const CGdiPtr pData = FindGdiObject(hObject);
    if (!pData)
        return FALSE;
    // Deleting a stock object succeeds without effect, since other code shares the same handle.
    if (pData->bStock)
        return TRUE;
    GdiTable().Remove(HandleNumber(hObject));
    if (pData->pOwner) {
        // The owner forgets the handle, otherwise its destructor would try to delete the same
        // number again.
        pData->pOwner->m_hObject = nullptr;
        pData->pOwner = nullptr;
    }
    return TRUE;
}

HGDIOBJ GetStockObject(int i)
{
    const CStockObjects& stock = Stock();
    // Out-of-range numbers give null.
    return i >= 0 && i < static_cast<int>(stock.handles.size()) ? stock.handles[i] : nullptr;
}

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// Gives the object that owns the handle, or null when none does; no temporary wrapper is made. The
// derived classes' versions add a dynamic_cast, so a handle of another kind gives null too.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    const CGdiPtr pData = FindGdiObject(hObject);
    return pData ? pData->pOwner : nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    const CGdiPtr pData = FindGdiObject(hObject);
    // Refused while this object still holds a handle: the old one must be deleted or detached
    // first.
    if (m_hObject || !pData)
        return FALSE;
    pData->pOwner = this;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    const HGDIOBJ hObject = m_hObject;
    // An object filled by CreateStockObject holds a handle it does not own, so the link is cleared
    // only when it points back here. Afterwards the caller is responsible for the handle returned.
    if (const CGdiPtr pData = FindGdiObject(hObject); pData && pData->pOwner == this)
        pData->pOwner = nullptr;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detaching first leaves m_hObject null whatever the global function does. For a shared stock
    // handle this merely lets go of it, and the result is still TRUE.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    const HGDIOBJ hObject = GetStockObject(nIndex);
    if (!hObject || m_hObject)
        return FALSE;
    // The layer's own object keeps holding it; this one only refers to it.
    m_hObject = hObject;
    return TRUE;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // Only the line style bits are kept, and a width of 0 or less becomes 1 pixel.
    return Attach(AddGdiObject(MakeData(CPenData{nPenStyle & PS_STYLE_MASK, std::max(nWidth, 1), crColor})));
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(AddGdiObject(MakeData(MakeBrush(BS_SOLID, crColor))));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return lpLogFont ? Attach(AddGdiObject(MakeFontData(*lpLogFont))) : FALSE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    // Height, weight, italic, underline, strike-out, face and pitch shape the QFont. Width,
    // escapement, orientation, character set, precisions and quality do not affect it; they are
    // just kept in the stored LOGFONT.
    LOGFONT lf;
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename)
        std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*)
{
    // The display has 96 pixels per inch: tenths of a point times 96 / 720.
    LOGFONT lf;
    // Negative, so the size is a character height. Integer division drops the fraction: 120 (12
    // points) gives 16 pixels, 80 (8 points) gives 7680 / 720 = 10.
    lf.lfHeight = -(nPointSize * 96 / 720);
    if (lpszFaceName)
        std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    const CGdiPtr pData = FindGdiObject(m_hObject);
    if (!pData || !pLogFont || !std::holds_alternative<CFontData>(pData->value))
        return 0;
    *pLogFont = std::get<CFontData>(pData->value).lf;
    // The size of the structure signals success; 0 means there was no font or nowhere to copy it.
    return sizeof(LOGFONT);
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

// The device context is ignored: the bitmap is 32 bits per pixel whatever it is meant to match.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    auto pSurface = std::make_shared<CDrawSurface>();
    pSurface->Image() = QImage(nWidth, nHeight, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image.
    if (pSurface->Image().isNull())
        return FALSE;
    // A new QImage has undefined contents, so it starts as opaque black.
    pSurface->Image().fill(0xFF000000);
    return Attach(AddGdiObject(MakeData(CBitmapData{pSurface})));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    // Only one-plane, one-bit bitmaps are made here; colour bitmaps come from
    // CreateCompatibleBitmap.
    if (nWidth <= 0 || nHeight <= 0 || nPlanes != 1 || nBitcount != 1)
        return FALSE;
    auto pSurface = std::make_shared<CDrawSurface>();
    pSurface->Image() = QImage(nWidth, nHeight, QImage::Format_RGB32);
    if (pSurface->Image().isNull())
        return FALSE;
    // Pixels are stored as 32-bit black or white all the same; this flag is what makes GetBitmap
    // report one bit per pixel.
    pSurface->bMonochrome = true;
    pSurface->Image().fill(0xFF000000);
    if (lpBits) {
        const auto* pBytes = static_cast<const BYTE*>(lpBits);
        // Source rows are padded to 16-bit words: a width of 16 takes 2 bytes, a width of 17 takes
        // 4.
        const int nRowBytes = (nWidth + 15) / 16 * 2;
        for (int y = 0; y < nHeight; ++y) {
            auto* pLine = reinterpret_cast<QRgb*>(pSurface->Image().scanLine(y));
            const BYTE* pRow = pBytes + static_cast<std::size_t>(y) * nRowBytes;
            for (int x = 0; x < nWidth; ++x) {
                // The highest bit of a byte is its leftmost pixel: x = 10 tests byte 1 with mask
                // 0x20. Set bits become white, clear ones keep the black fill.
                if (pRow[x / 8] & (0x80 >> (x % 8)))
                    pLine[x] = 0xFFFFFFFF;
            }
        }
    }
    return Attach(AddGdiObject(MakeData(CBitmapData{pSurface})));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    const CGdiPtr pData = FindGdiObject(m_hObject);
    if (!pData || !pBitMap || !std::holds_alternative<CBitmapData>(pData->value))
        return 0;
    const QImage& image = std::get<CBitmapData>(pData->value).pSurface->Image();
    *pBitMap = BITMAP{};
    pBitMap->bmWidth = image.width();
    pBitMap->bmHeight = image.height();
    const bool bMonochrome = std::get<CBitmapData>(pData->value).pSurface->bMonochrome;
    // A monochrome bitmap reports the word-padded row size that CreateBitmap reads, not the size
    // of the 32-bit rows behind it.
    pBitMap->bmWidthBytes = bMonochrome ? (image.width() + 15) / 16 * 2 : static_cast<LONG>(image.bytesPerLine());
    pBitMap->bmBitsPixel = bMonochrome ? 1 : 32;
    return sizeof(BITMAP);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS)
        return FALSE;
    CBrushData brush = MakeBrush(BS_HATCHED, crColor);
    brush.nHatch = nIndex;
    return Attach(AddGdiObject(MakeData(brush)));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    const CGdiPtr pData = pBitmap ? FindGdiObject(pBitmap->m_hObject) : nullptr;
    if (!pData || !std::holds_alternative<CBitmapData>(pData->value))
        return FALSE;
    const CDrawSurface& surface = *std::get<CBitmapData>(pData->value).pSurface;
    CBrushData brush = MakeBrush(BS_PATTERN, 0);
    // A deep copy: drawing into the bitmap later, or deleting it, leaves the brush as it was.
    brush.pattern = surface.Image().copy();
    brush.bMonoPattern = surface.bMonochrome;
    return Attach(AddGdiObject(MakeData(brush)));
}

// Null when the object is null, empty or not a region. The pointer leads into the table's data, so
// it must not be kept past the deletion of the region.
QRegion* RegionOf(const CRgn* pRgn)
{
    const CGdiPtr pData = pRgn ? FindGdiObject(pRgn->m_hObject) : nullptr;
    return pData && std::holds_alternative<CRgnData>(pData->value) ? &std::get<CRgnData>(pData->value).region : nullptr;
}

int RegionKind(const QRegion& region)
{
    return region.isEmpty() ? NULLREGION : region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

QRect NormalizedRect(int x1, int y1, int x2, int y2)
{
    // Corners may come in either order, and the right and bottom edges are left out: (10, 10, 4,
    // 2) becomes left 4, top 2, width 6, height 8, covering columns 4 to 9 and rows 2 to 9.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1)));
}

} // namespace

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Attach(AddGdiObject(MakeData(CRgnData{QRegion(NormalizedRect(x1, y1, x2, y2))})));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return lpRect ? CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    const QRect rect = NormalizedRect(x1, y1, x2, y2);
    // A rectangle without width or height gives an empty region, which is still a valid object.
    return Attach(AddGdiObject(MakeData(CRgnData{rect.isEmpty() ? QRegion() : QRegion(rect, QRegion::Ellipse)})));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    return lpRect ? CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode)
{
    if (!lpPoints || nCount < 2 || (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING))
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < nCount; ++i)
        polygon << QPoint(lpPoints[i].x, lpPoints[i].y);
    const Qt::FillRule rule = nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    return Attach(AddGdiObject(MakeData(CRgnData{QRegion(polygon, rule)})));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
{
    if (!lpPoints || !lpPolyCounts || nCount < 1 || (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING))
        return FALSE;
    std::vector<QPolygon> polygons;
    // The outlines lie one after another in lpPoints, so this pointer runs on across them: counts
    // of 4 and 3 use points 0 to 3, then 4 to 6.
    const POINT* pPoint = lpPoints;
    for (int i = 0; i < nCount; ++i) {
        if (lpPolyCounts[i] < 2)
            return FALSE;
        QPolygon polygon;
        for (int j = 0; j < lpPolyCounts[i]; ++j, ++pPoint)
            polygon << QPoint(pPoint->x, pPoint->y);
        polygons.push_back(polygon);
    }
    QRegion region;
    if (nPolyFillMode == ALTERNATE) {
        // The crossings of all outlines count together: a point is inside when it is inside an
        // odd number of them, so an outline within another makes a hole.
        for (const QPolygon& polygon : polygons)
            region = region.xored(QRegion(polygon, Qt::OddEvenFill));
    } else {
        // Inside where the outlines' windings do not cancel: an outline within another that
        // runs the other way makes a hole. Filled as one path and read back row by row.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        QRect bounds;
        for (const QPolygon& polygon : polygons) {
            path.addPolygon(QPolygonF(polygon));
            path.closeSubpath();
            bounds |= polygon.boundingRect();
        }
        // Covers just the outlines' common bounds; the translation moves their top-left to pixel
        // (0, 0), and the bounds are added back when the rows are read.
        QImage image(bounds.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-bounds.topLeft());
        // The painter does not smooth edges by default, so each pixel ends up either black
        // (inside) or white, which the scan below depends on.
        painter.fillPath(path, Qt::black);
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            const auto* pRow = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width();) {
                if (qRed(pRow[x]) != 0) {
                    ++x;
                    continue;
                }
                // Each run of black pixels becomes a rectangle one row high: black at columns 3 to
                // 7 gives xStart 3 and width 5.
                const int xStart = x;
                while (x < image.width() && qRed(pRow[x]) == 0)
                    ++x;
                region += QRect(bounds.left() + xStart, bounds.top() + y, x - xStart, 1);
            }
        }
    }
    return Attach(AddGdiObject(MakeData(CRgnData{region})));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    QRegion* pTarget = RegionOf(this);
    const QRegion* p1 = RegionOf(pRgn1);
    // A copy needs no second region, so the first stands in to pass the null check below.
    const QRegion* p2 = nCombineMode == RGN_COPY ? p1 : RegionOf(pRgn2);
    // The target must already hold a region, even an empty one, because its data is replaced in
    // place and its handle stays the same.
    if (!pTarget || !p1 || !p2)
        return ERROR;
    // Each result is computed before it is assigned, so the target may also be one of the sources.
    // An unknown mode leaves it unchanged.
    switch (nCombineMode) {
    case RGN_AND: *pTarget = p1->intersected(*p2); break;
    case RGN_OR: *pTarget = p1->united(*p2); break;
    case RGN_XOR: *pTarget = p1->xored(*p2); break;
    case RGN_DIFF: *pTarget = p1->subtracted(*p2); break;
    case RGN_COPY: *pTarget = *p1; break;
    default: return ERROR;
    }
    return RegionKind(*pTarget);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    const QRegion* pThis = RegionOf(this);
    const QRegion* pOther = RegionOf(pRgn);
    return pThis && pOther && *pThis == *pOther;
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    const QRegion* pRegion = RegionOf(this);
    if (!pRegion || !lpRect)
        return ERROR;
    const QRect box = pRegion->boundingRect();
    if (pRegion->isEmpty())
        ::SetRectEmpty(lpRect);
    else
        ::SetRect(lpRect, box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    return RegionKind(*pRegion);
}

int CRgn::OffsetRgn(int x, int y)
{
    QRegion* pRegion = RegionOf(this);
    if (!pRegion)
        return ERROR;
    pRegion->translate(x, y);
    return RegionKind(*pRegion);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    const QRegion* pRegion = RegionOf(this);
    return pRegion && pRegion->contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    const QRegion* pRegion = RegionOf(this);
    if (!pRegion || !lpRect)
        return FALSE;
    const QRect rect = NormalizedRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    // An empty rectangle touches nothing, even when its corner lies inside the region.
    return !rect.isEmpty() && pRegion->intersects(rect);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    // Changes the region under its existing handle; an object without a region is left as it is,
    // and none is created.
    if (QRegion* pRegion = RegionOf(this))
        *pRegion = QRegion(NormalizedRect(x1, y1, x2, y2));
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    if (lpRect)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return dynamic_cast<CRgn*>(CGdiObject::FromHandle(hRgn));
}
