#pragma once
// Pens, brushes, fonts and bitmaps: each object holds one GDI handle, deleted with the object
// unless detached. Stock objects (GetStockObject) live for the whole run.
// Thread: user-interface thread.
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"

class CBitmap;
class CDC;

class CGdiObject
{
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // The object holding hObject (for a stock object, the layer's own), or null when no
    // object holds it.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int nIndex);
};

class CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    // A width of 0 draws one pixel wide, like 1.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN hPen);
};

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor);
    // nIndex one of the HS_ styles; the lines take crColor, the space between them the DC's
    // background colour when its background mode is opaque. FALSE for another index.
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    // Tiles the bitmap (copied, so it may be deleted afterwards) from the DC's brush origin; a
    // monochrome bitmap's black takes the DC's text colour and its white the background colour.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH hBrush);
};

class CFont : public CGdiObject
{
public:
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                    BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // nPointSize in tenths of a point, at the display's 96 pixels per inch.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    // Returns sizeof(LOGFONT), or 0 without a font.
    int GetLogFont(LOGFONT* pLogFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT hFont);
};

class CBitmap : public CGdiObject
{
public:
    // A true-colour bitmap of nWidth x nHeight, black.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // Monochrome bitmaps only (one plane of one bit per pixel): lpBits holds the rows from the
    // top, each padded to a multiple of 16 bits, the leftmost pixel in the highest bit, a set
    // bit white; null leaves the bitmap black. FALSE for other formats or sizes below 1.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    int GetBitmap(BITMAP* pBitMap) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP hBitmap);
};

// A set of pixels in logical coordinates, for clipping, filling and hit tests. Rectangles and
// ellipses leave out their right and bottom edges, as drawing does. Each call that gives a
// region kind answers NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR (no region).
class CRgn : public CGdiObject
{
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    // nPolyFillMode ALTERNATE or WINDING decides which parts a self-crossing outline holds.
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode);
    // nCount closed outlines, the i-th of lpPolyCounts[i] points (at least 2) taken in turn
    // from lpPoints, filled as one shape by nPolyFillMode.
    BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode);
    // This region (already created) becomes pRgn1 combined with pRgn2 by RGN_AND, RGN_OR,
    // RGN_XOR or RGN_DIFF, or a copy of pRgn1 for RGN_COPY. ERROR leaves it unchanged.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int GetRgnBox(LPRECT lpRect) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    // TRUE when any pixel of the rectangle is in the region.
    BOOL RectInRegion(LPCRECT lpRect) const;
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN hRgn);
};
