/*
 * Each CImageList keeps its pictures as separate QImage tiles with one transparency flag per
 * pixel, all cut from wider strips by CData::Cut. Create allocates the data and enters the object
 * in a process-wide handle table; before that, and after DeleteImageList, the members that need
 * the data report failure or an empty value. Add and Replace read a CBitmap's surface, while the
 * resource form of Create builds its strip from palette indices. ImageList_Draw and
 * ImageList_GetIconSize go from handle to object and then call the same members.
 */
#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPainter>

#include <utility>
#include <variant>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/HandleTable.h"
#include "platform/ui/Surface.h"

namespace {

// The table is allocated once and not deleted, so a list destroyed during program exit can still
// take its handle out.
CHandleTable<CImageList*>& Lists()
{
    static auto* pLists = new CHandleTable<CImageList*>;
    return *pLists;
}

// COLORREF holds red in its lowest byte where QRgb holds blue, so the channels are moved one by
// one: RGB(255, 0, 0), stored as 0x0000FF, becomes 0xFFFF0000.
QRgb Rgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// Null unless pBitmap names a live bitmap object that has a surface. The image belongs to that
// surface, so callers read it at once and do not keep the pointer.
const QImage* BitmapImage(CBitmap* pBitmap)
{
    CGdiPtr pData = pBitmap ? FindGdiObject(pBitmap->m_hObject) : nullptr;
    auto* pBitmapData = pData ? std::get_if<CBitmapData>(&pData->value) : nullptr;
    return pBitmapData && pBitmapData->pSurface ? &pBitmapData->pSurface->Image() : nullptr;
}

} // namespace

struct CImageList::CData
{
    struct CImage
    {
        QImage pixels;                  // RGB32
        std::vector<bool> transparent;  // per pixel, rows from the top
    };
    int cx = 0;
    int cy = 0;
    bool bMask = false;
    COLORREF crBk = CLR_NONE;
    std::vector<CImage> images;

    // Cuts strip into images, marking crMask's pixels transparent when the list keeps masks.
    std::vector<CImage> Cut(const QImage& strip, COLORREF crMask) const
    {
        // Only whole tiles from the top cy rows are cut, and a strip shorter than cy gives none. A
        // strip 70 pixels wide with cx 16 gives tiles at 0, 16, 32 and 48; the last 6 columns are
        // dropped.
        std::vector<CImage> cut;
        if (cx <= 0 || strip.height() < cy)
            return cut;
        const QImage source = strip.convertToFormat(QImage::Format_RGB32);
        for (int x = 0; x + cx <= source.width(); x += cx) {
            CImage image{source.copy(x, 0, cx, cy), std::vector<bool>(static_cast<size_t>(cx * cy), false)};
            if (bMask && crMask != CLR_NONE) {
                // Both sides drop the alpha byte, so the colour alone decides whether a pixel is
                // transparent.
                const QRgb mask = Rgb(crMask) & 0xFFFFFF;
                for (int y = 0; y < cy; ++y)
                    for (int n = 0; n < cx; ++n)
                        image.transparent[static_cast<size_t>(y * cx + n)] = (image.pixels.pixel(n, y) & 0xFFFFFF) == mask;
            }
            cut.push_back(std::move(image));
        }
        return cut;
    }
};

CImageList::CImageList() = default;

CImageList::~CImageList()
{
    DeleteImageList();
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    return hImageList ? Lists().Find(HandleNumber(hImageList)) : nullptr;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    // A live list refuses a second Create, which would otherwise leak its data and leave its old
    // handle in the table.
    if (m_pData || cx <= 0 || cy <= 0)
        return FALSE;
    m_pData = new CData;
    m_pData->cx = cx;
    m_pData->cy = cy;
    m_pData->bMask = (nFlags & ILC_MASK) != 0;
    m_hImageList = HandleFromNumber<HIMAGELIST>(Lists().Add(this));
    return TRUE;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    const CIndexedBitmap* pBitmap = GetResources().FindBitmap(nBitmapID);
    // The tile height is the bitmap's own height. The other Create checks cx, allocates the data
    // and registers the handle, so m_pData is set from here on.
    if (!pBitmap || !Create(cx, pBitmap->nHeight, crMask != CLR_NONE ? ILC_MASK : ILC_COLOR, 0, nGrow))
        return FALSE;
    QImage strip(pBitmap->nWidth, pBitmap->nHeight, QImage::Format_RGB32);
    for (int y = 0; y < pBitmap->nHeight; ++y)
        for (int x = 0; x < pBitmap->nWidth; ++x)
            strip.setPixel(x, y, Rgb(pBitmap->colors[pBitmap->indices[static_cast<size_t>(y * pBitmap->nWidth + x)]]));
    for (CData::CImage& image : m_pData->Cut(strip, crMask))
        m_pData->images.push_back(std::move(image));
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_pData)
        return FALSE;
    Lists().Remove(HandleNumber(m_hImageList));
    delete m_pData;
    m_pData = nullptr;
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return m_pData ? static_cast<int>(m_pData->images.size()) : 0;
}

BOOL CImageList::GetImageSize(SIZE* pSize) const
{
    if (!m_pData || !pSize)
        return FALSE;
    pSize->cx = m_pData->cx;
    pSize->cy = m_pData->cy;
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    const QImage* pStrip = BitmapImage(pbmImage);
    if (!m_pData || !pStrip)
        return -1;
    std::vector<CData::CImage> cut = m_pData->Cut(*pStrip, crMask);
    if (cut.empty())
        return -1;
    // Taken before the append: with 3 images held, a strip of 2 becomes images 3 and 4 and the
    // result is 3.
    const int nFirst = GetImageCount();
    for (CData::CImage& image : cut)
        m_pData->images.push_back(std::move(image));
    return nFirst;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, COLORREF crMask)
{
    const QImage* pStrip = BitmapImage(pbmImage);
    if (!m_pData || !pStrip || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    std::vector<CData::CImage> cut = m_pData->Cut(*pStrip, crMask);
    if (cut.empty())
        return FALSE;
    m_pData->images[static_cast<size_t>(nImage)] = std::move(cut.front());
    return TRUE;
}

BOOL CImageList::Remove(int nImage)
{
    if (!m_pData)
        return FALSE;
    if (nImage == -1) {
        m_pData->images.clear();
        return TRUE;
    }
    if (nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    // Later images move down by one, so an index kept for one of them must be lowered too.
    m_pData->images.erase(m_pData->images.begin() + nImage);
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    if (!m_pData)
        return CLR_NONE;
    return std::exchange(m_pData->crBk, cr);
}

COLORREF CImageList::GetBkColor() const
{
    return m_pData ? m_pData->crBk : CLR_NONE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    if (!m_pData || !pDC || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    const CData::CImage& image = m_pData->images[static_cast<size_t>(nImage)];
    const bool bMaskOnly = (nStyle & ILD_MASK) != 0;
    // Says whether masked pixels are skipped or painted in crBk. It has no effect with ILD_MASK,
    // which the loop tests first and which paints each pixel black or white.
    const bool bKeepMasked = (nStyle & ILD_TRANSPARENT) || m_pData->crBk == CLR_NONE;
    // Pixel by pixel through the DC, so its mapping and clipping hold.
    for (int y = 0; y < m_pData->cy; ++y) {
        for (int x = 0; x < m_pData->cx; ++x) {
            const bool bTransparent = image.transparent[static_cast<size_t>(y * m_pData->cx + x)];
            COLORREF cr;
            if (bMaskOnly) {
                cr = bTransparent ? RGB(255, 255, 255) : RGB(0, 0, 0);
            } else if (bTransparent) {
                if (bKeepMasked)
                    continue;
                cr = m_pData->crBk;
            } else {
                const QRgb rgb = image.pixels.pixel(x, y);
                cr = RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
            }
            pDC->SetPixel(pt.x + x, pt.y + y, cr);
        }
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST hImageList, int nImage, HDC hDC, int x, int y, UINT fStyle)
{
    CImageList* pList = CImageList::FromHandle(hImageList);
    return pList ? pList->Draw(CDC::FromHandle(hDC), nImage, POINT{x, y}, fStyle) : FALSE;
}

BOOL ImageList_GetIconSize(HIMAGELIST hImageList, int* cx, int* cy)
{
    CImageList* pList = CImageList::FromHandle(hImageList);
    SIZE size;
    if (!pList || !pList->GetImageSize(&size))
        return FALSE;
    if (cx)
        *cx = size.cx;
    if (cy)
        *cy = size.cy;
    return TRUE;
}
