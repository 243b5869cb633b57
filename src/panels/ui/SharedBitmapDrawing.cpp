/*
 * Draws shared panel images onto a device context at their own size, scaled, with a transparent
 * colour, or as tiles. Each drawing function first obtains a bitmap from BitmapOf, which decodes
 * the image's DIB on first use and stores the result on the image for later draws. The stretched
 * and transparent variants then work on a temporary scaled copy, so the stored bitmap isn't
 * altered. An image that yields no bitmap draws nothing, except when tiling, where a solid colour
 * fills the area.
 */
#include "panels/ui/SharedBitmapDrawing.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "panels/SharedBitmap.h"
#include "platform/base/CRect.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

namespace {

// ANDing a pixel with white leaves it unchanged, so this tint means the tinting pass can be
// skipped.
constexpr COLORREF kNoTint = RGB(255, 255, 255);

// The image's pixels as a true-colour bitmap.
class CBitmapForm final : public CSharedBitmap::CDrawable
{
public:
    CBitmap m_bitmap;
};

// Writes the low nSize bytes of n, least significant first, as the BMP format requires. 1078
// (0x436) in four bytes becomes 36 04 00 00.
void AppendFileWord(QByteArray& bytes, std::uint32_t n, int nSize)
{
    for (int i = 0; i < nSize; ++i)
        bytes.append(static_cast<char>((n >> (8 * i)) & 0xFF));
}

// The DIB read back through a bitmap file header, so every bit depth the format allows works.
QImage ImageOfDib(const std::vector<BYTE>& dib)
{
    // The fields read below reach up to byte 35, and 40 bytes is the size of a BITMAPINFOHEADER.
    // Shorter data gives a null image, which BitmapOf checks for.
    if (dib.size() < 40)
        return {};
    const auto nHeaderSize = static_cast<std::uint32_t>(dib[0] | dib[1] << 8 | dib[2] << 16 | dib[3] << 24);
    const int nBits = dib[14] | dib[15] << 8;
    std::uint32_t nColors = static_cast<std::uint32_t>(dib[32] | dib[33] << 8 | dib[34] << 16 | dib[35] << 24);
    // A colour count of zero means a full palette at 8 bits or fewer, so 8 bits gives 256 entries.
    // At higher depths zero stays zero.
    if (nColors == 0 && nBits <= 8)
        nColors = 1u << nBits;
    QByteArray file("BM");
    AppendFileWord(file, static_cast<std::uint32_t>(14 + dib.size()), 4);
    AppendFileWord(file, 0, 4);
    // The pixel offset skips the 14-byte file header, the DIB header and four bytes per palette
    // entry. A 40-byte header with 256 colours gives 14 + 40 + 1024 = 1078.
    AppendFileWord(file, 14 + nHeaderSize + 4 * nColors, 4);
    file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
    return QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32);
}

// The bitmap to draw the image from; null for an empty image or one that cannot be made.
CBitmap* BitmapOf(CDC& dc, const CSharedBitmap& image)
{
    if (!image.HasImage())
        return nullptr;
    // A drawable of the expected type is reused. If there is none, or it is of another type, the
    // cast gives null and the bitmap is built below.
    if (auto* pForm = dynamic_cast<CBitmapForm*>(image.GetDrawable()))
        return &pForm->m_bitmap;
    const QImage pixels = ImageOfDib(image.GetDib());
    if (pixels.isNull())
        return nullptr;
    auto pForm = std::make_unique<CBitmapForm>();
    if (!pForm->m_bitmap.CreateCompatibleBitmap(&dc, pixels.width(), pixels.height()))
        return nullptr;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* pOld = memory.SelectObject(&pForm->m_bitmap);
    // Format_RGB32 holds QRgb values, whose red and blue sit the other way round from COLORREF, so
    // each pixel is rebuilt through RGB().
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* pRow = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            memory.SetPixel(x, y, RGB(qRed(pRow[x]), qGreen(pRow[x]), qBlue(pRow[x])));
    }
    // The bitmap must leave this device context before it is handed over, because GDI allows a
    // bitmap to be selected into only one context at a time and callers select it again.
    memory.SelectObject(pOld);
    // The address is taken before the move, which leaves pForm empty. Ownership passes to the
    // image, so callers must not delete the returned bitmap.
    CBitmap* pBitmap = &pForm->m_bitmap;
    image.SetDrawable(std::move(pForm));
    return pBitmap;
}

// An off-screen copy of the image in the size given.
class COffscreen
{
public:
    COffscreen(CDC& dc, CBitmap& source, int nSourceWidth, int nSourceHeight, int nWidth,
               int nHeight)
    {
        m_bitmap.CreateCompatibleBitmap(&dc, nWidth, nHeight);
        m_dc.CreateCompatibleDC(&dc);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        CDC sourceDc;
        sourceDc.CreateCompatibleDC(&dc);
        CBitmap* pOldSource = sourceDc.SelectObject(&source);
        // COLORONCOLOR drops or repeats pixels instead of blending them. The scaled copy thus
        // gains no mixed colours, which keeps the exact key comparison in
        // DrawPanelImageTransparent working.
        m_dc.SetStretchBltMode(COLORONCOLOR);
        m_dc.StretchBlt(0, 0, nWidth, nHeight, &sourceDc, 0, 0, nSourceWidth, nSourceHeight,
                        SRCCOPY);
        sourceDc.SelectObject(pOldSource);
    }
    // Puts the original bitmap back before the members are destroyed, so m_bitmap is no longer
    // selected when it is deleted.
    ~COffscreen() { m_dc.SelectObject(m_pOld); }
    COffscreen(const COffscreen&) = delete;
    COffscreen& operator=(const COffscreen&) = delete;

    CDC& Dc() { return m_dc; }

private:
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
};

}   // namespace

void DrawPanelImage(CDC& dc, const CSharedBitmap& image, int x, int y, int nWidth, int nHeight)
{
    CBitmap* pBitmap = BitmapOf(dc, image);
    if (!pBitmap)
        return;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The own-size marker is resolved before the test for non-positive sizes, and independently
    // for each dimension, so one side can be scaled while the other keeps the image's size.
    nWidth = nWidth == kOwnImageSize ? w : nWidth;
    nHeight = nHeight == kOwnImageSize ? h : nHeight;
    if (nWidth <= 0 || nHeight <= 0)
        return;
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* pOld = source.SelectObject(pBitmap);
    if (nWidth == w && nHeight == h) {
        dc.BitBlt(x, y, w, h, &source, 0, 0, SRCCOPY);
    } else {
        const int nOldMode = dc.SetStretchBltMode(COLORONCOLOR);
        dc.StretchBlt(x, y, nWidth, nHeight, &source, 0, 0, w, h, SRCCOPY);
        // The context belongs to the caller, so its previous stretch mode is restored.
        dc.SetStretchBltMode(nOldMode);
    }
    source.SelectObject(pOld);
}

void DrawPanelImageStretched(CDC& dc, const CSharedBitmap& image, const RECT& rect,
                             const RECT& clip)
{
    CBitmap* pBitmap = BitmapOf(dc, image);
    if (!pBitmap || IsRectEmpty(&rect))
        return;
    // The right and bottom edges count as part of the target: left 10 and right 20 give a width of
    // 11. The exclusive rectangle built below covers the same pixels.
    const int nWidth = rect.right - rect.left + 1;
    const int nHeight = rect.bottom - rect.top + 1;
    RECT shown;
    const RECT whole = {rect.left, rect.top, rect.left + nWidth, rect.top + nHeight};
    if (!IntersectRect(&shown, &whole, &clip))
        return;
    // The whole image is scaled first and only the clipped part copied, so the scaling doesn't
    // depend on the clip and partial repaints line up with a full one.
    COffscreen stretched(dc, *pBitmap, image.GetWidth(), image.GetHeight(), nWidth, nHeight);
    dc.BitBlt(shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
              &stretched.Dc(), shown.left - rect.left, shown.top - rect.top, SRCCOPY);
}

void DrawPanelImageTransparent(CDC& dc, const CSharedBitmap& image, int x, int y, int nWidth,
                               int nHeight, COLORREF tint)
{
    CBitmap* pBitmap = BitmapOf(dc, image);
    if (!pBitmap)
        return;
    nWidth = nWidth == kOwnImageSize ? image.GetWidth() : nWidth;
    nHeight = nHeight == kOwnImageSize ? image.GetHeight() : nHeight;
    if (nWidth <= 0 || nHeight <= 0)
        return;
    COffscreen picture(dc, *pBitmap, image.GetWidth(), image.GetHeight(), nWidth, nHeight);
    CDC& pic = picture.Dc();
    // The top-left pixel of the scaled copy defines the transparent colour.
    const COLORREF key = pic.GetPixel(0, 0);
    // Tinting masks each channel bitwise and skips key pixels so they still match the key:
    // RGB(200, 100, 50) with a tint of RGB(255, 0, 0) becomes RGB(200, 0, 0). Images with a black
    // key are drawn untinted.
    if (key != RGB(0, 0, 0) && tint != kNoTint) {
        for (int py = 0; py < nHeight; ++py)
            for (int px = 0; px < nWidth; ++px)
                if (const COLORREF pixel = pic.GetPixel(px, py); pixel != key)
                    pic.SetPixel(px, py, pixel & tint);
    }
    dc.TransparentBlt(x, y, nWidth, nHeight, &pic, 0, 0, nWidth, nHeight, key);
}

void TilePanelImage(CDC& dc, const CSharedBitmap& image, const RECT& rect, int xOrigin,
                    int yOrigin, COLORREF color)
{
    CBitmap* pBitmap = BitmapOf(dc, image);
    if (!pBitmap) {
        dc.FillSolidRect(&rect, color);
        return;
    }
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* pOld = source.SelectObject(pBitmap);
    // Tiles stay aligned to the origin rather than to the rectangle, so areas painted separately
    // join up. With origin 0, width 10 and rect.left 25, the first tile starts at 20.
    const int nFirstX = xOrigin + w * ((rect.left - xOrigin) / w);
    const int nFirstY = yOrigin + h * ((rect.top - yOrigin) / h);
    for (int ty = nFirstY; ty < rect.bottom; ty += h) {
        for (int tx = nFirstX; tx < rect.right; tx += w) {
            const RECT tile = {tx, ty, tx + w, ty + h};
            RECT part;
            // Edge tiles are cut to the rectangle, and the source offset moves by the same amount.
            // In that example the first tile is copied from its column 5.
            if (IntersectRect(&part, &tile, &rect))
                dc.BitBlt(part.left, part.top, part.right - part.left, part.bottom - part.top,
                          &source, part.left - tx, part.top - ty, SRCCOPY);
        }
    }
    source.SelectObject(pOld);
}
