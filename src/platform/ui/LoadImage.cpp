/*
 * Turns a picture from one of three sources into a new bitmap handle: a file decoded by Qt, a
 * maker function registered under a name, or a palette bitmap in the resources. Each source first
 * yields a QImage, which is brought to 32-bit colour, scaled if asked and put on the surface of a
 * fresh CBitmap. A null image means failure for all three, so they share one check.
 */
#include "platform/ui/LoadImage.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <map>
#include <string>

#include "platform/base/Paths.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/LoadImageInternal.h"
#include "platform/ui/Surface.h"

namespace {

std::map<std::string, PFNMAKEBITMAP>& NamedBitmaps()
{
    // Built at the first call, so a name registered while other static objects are still being
    // constructed finds the map ready.
    static std::map<std::string, PFNMAKEBITMAP> s_makers;
    return s_makers;
}

QImage ImageOfNamedBitmap(LPCTSTR lpszName)
{
    const auto it = NamedBitmaps().find(lpszName);
    const HBITMAP hBitmap = it != NamedBitmaps().end() ? it->second() : nullptr;
    if (!hBitmap)
        return QImage();
    const CGdiPtr pData = FindGdiObject(hBitmap);
    QImage image = pData && std::holds_alternative<CBitmapData>(pData->value)
        ? std::get<CBitmapData>(pData->value).pSurface->Image() : QImage();
    // The maker's bitmap belongs to this function, so it goes once its picture is taken, also when
    // the handle held no bitmap data.
    DeleteObject(hBitmap);
    return image;
}

} // namespace

QImage ImageOfResource(UINT_PTR nId)
{
    // The range is checked before the cast: 0x100000001 cut to 32 bits would pass for id 1.
    const CIndexedBitmap* pBitmap = nId <= 0xFFFF ? GetResources().FindBitmap(static_cast<UINT>(nId)) : nullptr;
    if (!pBitmap)
        return QImage();
    QImage image(pBitmap->nWidth, pBitmap->nHeight, QImage::Format_RGB32);
    for (int y = 0; y < pBitmap->nHeight; ++y) {
        for (int x = 0; x < pBitmap->nWidth; ++x) {
            // One index per pixel, row after row without padding: at width 10, pixel (3, 2) is
            // entry 23. The mask keeps the lookup within 16 colours.
            const COLORREF cr = pBitmap->colors[pBitmap->indices[static_cast<std::size_t>(y) * pBitmap->nWidth + x] & 0x0F];
            image.setPixel(x, y, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
        }
    }
    return image;
}

HANDLE LoadImage(HINSTANCE, LPCTSTR lpszName, UINT uType, int cxDesired, int cyDesired, UINT fuLoad)
{
    if (uType != IMAGE_BITMAP || !lpszName)
        return nullptr;
    QImage image;
    const auto nId = reinterpret_cast<UINT_PTR>(lpszName);
    if (fuLoad & LR_LOADFROMFILE) {
        // An id is not an address, so the range test must come before the name is read.
        if (nId > 0xFFFF && *lpszName) {
            // By content: Qt takes the suffix ".dib" for a bitmap without its file header,
            // while a ".dib" file has one, as a ".bmp" file does.
            QImageReader reader(QString::fromStdString(MapWindowsPath(lpszName)));
            reader.setDecideFormatFromContent(true);
            image = reader.read();
        }
    } else if (nId > 0xFFFF) {
        image = ImageOfNamedBitmap(lpszName);
    } else {
        image = ImageOfResource(nId);
    }
    if (image.isNull())
        return nullptr;
    image = image.convertToFormat(QImage::Format_RGB32);
    // A side given as 0 keeps its own length, not the proportions: 32 x 16 with cxDesired 64
    // becomes 64 x 16.
    if (cxDesired > 0 || cyDesired > 0)
        image = image.scaled(cxDesired > 0 ? cxDesired : image.width(), cyDesired > 0 ? cyDesired : image.height(),
                             Qt::IgnoreAspectRatio, Qt::FastTransformation);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(nullptr, image.width(), image.height()))
        return nullptr;
    std::get<CBitmapData>(FindGdiObject(bitmap.m_hObject)->value).pSurface->Image() = image;
    // Detached, or the destructor of the local CBitmap would delete the handle being returned.
    return bitmap.Detach();
}

void RegisterNamedBitmap(LPCTSTR lpszName, PFNMAKEBITMAP pfnMake)
{
    if (lpszName && pfnMake)
        NamedBitmaps()[lpszName] = pfnMake;
}
