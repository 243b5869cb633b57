#pragma once
// Drawing with GDI's rules on a window's retained image or a bitmap: device pixels (plus the
// viewport origin), objects selected into the DC, rectangles that leave out their right and
// bottom edges, lines that leave out their last point, raster operations per pixel, text
// placed by its cell. Antialiasing is off everywhere, so what is drawn is exact to the pixel.
// A DC on a window (CPaintDC, CClientDC, CWnd::GetDC) draws into the window's image and the
// window shows the change at its next repaint; a DC whose window has gone draws into an image
// nobody shows.
// Thread: user-interface thread.
#include <memory>

#include "platform/base/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"

class CBitmap;
class CBrush;
class CFont;
class CGdiObject;
class CPen;
class CRgn;
class CWnd;
struct CDCState;
struct CDrawSurface;
struct CPrintJob;

// What the printing calls answer on failure.
constexpr int SP_ERROR = -1;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Object types of GetCurrentObject, and the stretching modes.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// How AlphaBlend mixes: only a constant alpha over the whole source (AlphaFormat 0); the
// display's bitmaps carry no alpha of their own.
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION
{
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};

// Selects an object into the DC by its handle, stock objects too; a bitmap only into a memory
// DC. The handle selected before, null when refused.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);

class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    // The DC object with that handle, or null.
    static CDC* FromHandle(HDC hDC);
    // A memory DC holding a 1 x 1 bitmap until one is selected into it.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    int GetDeviceCaps(int nIndex) const;

    // Each returns the object selected before, or null when no object holds its handle.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    // Memory DCs only: later drawing goes into the bitmap.
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectStockObject(int nIndex);

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    // The binary raster operation lines and shapes use; fills, text and pixels ignore it.
    int SetROP2(int nDrawMode);
    int GetROP2() const;
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    // The window origin lands on device point (x, y).
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    // Mapping modes: MM_TEXT (device pixels), the fixed modes (MM_LOMETRIC, MM_HIMETRIC,
    // MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS: y grows upward, scaled by the device's
    // LOGPIXELSX/Y) and MM_ISOTROPIC / MM_ANISOTROPIC, scaled by the window and viewport
    // extents (which the other modes refuse to change). A logical point p lands on device point
    // (p - window origin) * viewport extent / window extent + viewport origin, rounded.
    // Coordinates and rectangles map; pen widths and font heights stay in device pixels.
    // SetMapMode answers the mode before, 0 for an unknown one.
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize GetViewportExt() const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(SIZE* lpSize) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(SIZE* lpSize) const;

    // Clipping, in logical coordinates; each returns the kind of region left.
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    int GetClipBox(LPRECT lpRect) const;

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    // Draws from the current position up to, not including, (x, y), which becomes current.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    // Outline with the pen, inside with the brush; with the null pen the filled area is one
    // pixel narrower and lower, as on GDI.
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    // The outline of the ellipse in (x1, y1, x2, y2) with the pen, counter-clockwise on the
    // screen from where the ray from its centre through (x3, y3) meets it to where the ray
    // through (x4, y4) does (the whole ellipse when the two rays coincide).
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    // Leaves the background colour set to crColor, as the framework's does.
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // A one-pixel frame inside the rectangle: top and left edges in crTopLeft, bottom and right
    // in crBottomRight (raised or sunken by the colours' order). Leaves the background colour
    // set, as FillSolidRect does.
    void Draw3dRect(LPCRECT lpRect, COLORREF crTopLeft, COLORREF crBottomRight);
    void InvertRect(LPCRECT lpRect);
    // Inverts every other pixel of the outline, so drawing it twice removes it.
    void DrawFocusRect(LPCRECT lpRect);
    // The colour set, or CLR_INVALID outside the clip region.
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    // CLR_INVALID outside the clip region.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    // Text is UTF-8; nCount is in bytes, -1 for up to the terminator.
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    // Returns the height of the text; with DT_VCENTER or DT_BOTTOM, the offset from
    // lpRect->top to the bottom of the text. DT_CALCRECT draws nothing and sets lpRect's right
    // and bottom to what the text needs.
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText(str, str.GetLength(), lpRect, nFormat); }
    // One line placed as TextOut places it. ETO_OPAQUE first fills lpRect with the background
    // colour; ETO_CLIPPED keeps the text inside lpRect.
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    // The metrics of the selected font's glyph for a Unicode code point, as GetGlyphOutline
    // gives them; FALSE when the font itself has no glyph for it (no fallback face counts).
    BOOL GetGlyphMetrics(char32_t chCodePoint, GLYPHMETRICS& metrics) const;

    // Any ternary raster operation; the pattern is the selected brush's colour.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    // BitBlt with the source rectangle scaled to the destination's, each destination pixel
    // taking the nearest source pixel. FALSE for a size that is not positive (no mirroring).
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);
    // Copies the source, scaled as StretchBlt scales it, except its pixels of colour
    // crTransparent, which leave the destination as it was. FALSE for a missing source or a
    // size that is not positive.
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT crTransparent);
    // Mixes the source, scaled as StretchBlt scales it, over the destination with the constant
    // alpha: destination = (source x alpha + destination x (255 - alpha)) / 255, rounded.
    // FALSE for a per-pixel alpha format, a missing source or a size that is not positive.
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                    int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);

    // Regions. The clip region is in device coordinates and always stays within what the DC
    // may draw on at all (a paint DC's update region). SelectClipRgn makes it a copy of pRgn,
    // or removes it for null; ExtSelectClipRgn combines it with pRgn by RGN_AND, RGN_OR,
    // RGN_XOR, RGN_DIFF or RGN_COPY (a DC without one counts as clipped to its whole surface).
    // Each returns the kind of region left, ERROR for a missing region or a wrong mode.
    int SelectClipRgn(CRgn* pRgn);
    int ExtSelectClipRgn(CRgn* pRgn, int nMode);
    // Regions given in logical coordinates, filled or inverted whatever the raster operation.
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    // The pixels of the region within nWidth across and nHeight down of its outside.
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    // Fills with the selected brush.
    BOOL PaintRgn(CRgn* pRgn);

    // ALTERNATE (the default) or WINDING: which parts of a self-crossing outline Polygon and
    // PolyPolygon fill. Returns the mode before, 0 for another value.
    int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const;
    // nCount closed polygons filled as one shape, lpPolyCounts[i] points each.
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
    // Where hatched and pattern brushes start their tiles, in device pixels.
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    CPoint GetBrushOrg() const;

    // BitBlt with two operations made by MAKEROP4: the foreground one where the monochrome
    // mask's pixel (at xMask, yMask onwards) is white, the background one where it is black.
    // FALSE for a mask that is not monochrome or is smaller than the area, or a missing source.
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop);

    // Printing, on a DC a CPrinterDC made: StartDoc, then StartPage and EndPage around each
    // page's drawing, then EndDoc (or AbortDoc, which leaves no document). Each answers a
    // positive number, or SP_ERROR on another DC or out of turn.
    int StartDoc(LPCTSTR lpszDocName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    BOOL IsPrinting() const;

    // The objects selected now by handle (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP; null for
    // another type); ::SelectObject selects one back by its handle.
    HGDIOBJ GetCurrentObject(UINT nObjectType) const;
    friend HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
    // The stretching mode is kept for callers that save and restore it; StretchBlt always
    // scales by sampling.
    int SetStretchBltMode(int nStretchMode);
    int GetStretchBltMode() const;

protected:
    // Makes this a printer DC; drawing does nothing outside StartPage and EndPage.
    void AttachPrintJob(std::shared_ptr<CPrintJob> pJob);
    // A DC on hWnd's retained image; clipped to hWnd's update region when bPaint.
    void AttachWindow(HWND hWnd, bool bPaint);
    // A DC on a surface of the layer's own, such as a control's overlay.
    void AttachSurface(std::shared_ptr<CDrawSurface> pSurface);

    std::unique_ptr<CDCState> m_pState;

private:
    friend void EraseUpdateRegion(HWND hWnd);
    void Register();
};

// The DC of WM_PAINT: begins painting on construction (erasing the background through
// WM_ERASEBKGND when asked, and validating the update region) and clips to what needed it.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// A DC on the whole client area, for drawing outside WM_PAINT.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* pWnd);

protected:
    HWND m_hWnd;
};
