// LoadImage: bitmaps from picture files and from the resources.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <string>

#include "platform/base/Paths.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kBitmapResource = 995;

// A 3 x 2 picture whose every pixel differs.
QImage SamplePicture()
{
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        // Red steps 10, 50, 90 along a row and green goes from 20 to 120 between the rows, so
        // pixel (2, 1) is 90, 120, 30. A flipped, shifted or transposed picture therefore cannot
        // compare equal.
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 30));
    }
    return image;
}

// Uses EXPECT because ASSERT works only in functions returning void. The QFile closes as it leaves
// scope, so the bytes are written out before the caller loads the path.
std::string WriteFile(const char* pszName, const QByteArray& bytes)
{
    const std::string path = GetConfigFolder() + "/" + pszName;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The bitmap's pixels, rows from the top; empty for a null handle.
std::vector<COLORREF> PixelsOf(HANDLE hBitmap, CSize& size)
{
    std::vector<COLORREF> pixels;
    // size is left as the caller had it in this case.
    if (!hBitmap)
        return pixels;
    CBitmap bitmap;
    // The handle now belongs to this local CBitmap, so a caller should pass each handle once and
    // not use it afterwards.
    bitmap.Attach(hBitmap);
    BITMAP info;
    bitmap.GetBitmap(&info);
    size = CSize(info.bmWidth, info.bmHeight);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // Rows outside, columns inside: pixel (x, y) lands at index y * width + x, the order the
    // expected lists are written in.
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    }
    // Puts the earlier bitmap back so that ours is no longer selected when it and the DC go out of
    // scope.
    dc.SelectObject(pOld);
    return pixels;
}

// Adds nothing to UiTest; it gives these tests a suite name of their own.
class LoadImageTest : public UiTest
{
};

TEST_F(LoadImageTest, APictureFileBecomesABitmapWithItsPixels)
{
    // Repeats the formula of SamplePicture with RGB in place of qRgb. The two keep red and blue at
    // opposite ends of the value, so swapped channels would show up as a mismatch.
    std::vector<COLORREF> expected;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            expected.push_back(RGB(40 * x + 10, 100 * y + 20, 30));
    }
    // Both formats are saved without loss, so the pixels can be compared exactly. The name serves
    // as file extension and as the format given to Qt.
    for (const char* pszFormat : {"BMP", "PNG"}) {
        SCOPED_TRACE(pszFormat);
        const std::string path = GetConfigFolder() + "/sample." + pszFormat;
        ASSERT_TRUE(SamplePicture().save(QString::fromStdString(path), pszFormat));
        CSize size;
        EXPECT_EQ(expected, PixelsOf(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), size));
        EXPECT_EQ(CSize(3, 2), size);
    }
}

TEST_F(LoadImageTest, WhatHoldsNoPictureGivesNoBitmap)
{
    const std::string empty = WriteFile("empty.bmp", QByteArray());
    const std::string text = WriteFile("text.bmp", "not a picture at all");
    // The length is given because the literal holds zero bytes, at the first of which QByteArray
    // would otherwise stop. The file begins like a BMP but ends after six bytes.
    const std::string truncated = WriteFile("cut.bmp", QByteArray("BM\x36\x00\x00\x00", 6));
    const std::string missing = GetConfigFolder() + "/missing.bmp";
    const std::string folder = GetConfigFolder();
    for (const std::string& path : {empty, text, truncated, missing, folder, std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(nullptr, LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    const std::string good = GetConfigFolder() + "/good.png";
    ASSERT_TRUE(SamplePicture().save(QString::fromStdString(good), "PNG"));
    // The file itself is a valid picture, so the null comes from asking for an icon.
    EXPECT_EQ(nullptr, LoadImage(nullptr, good.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

TEST_F(LoadImageTest, AResourceBitmapLoadsByIdAndTheSizeAskedScalesIt)
{
    // Each digit of the last field picks a colour from the list before it: "01" gives a red pixel,
    // then a blue one.
    static const CBitmapResource kBitmaps[] = {
        {kBitmapResource, 2, 1, {RGB(255, 0, 0), RGB(0, 0, 255)}, "01"},
    };
    GetResources().RegisterBitmaps("test", kBitmaps);
    CSize size;
    EXPECT_EQ((std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}),
              PixelsOf(LoadImage(nullptr, MAKEINTRESOURCE(kBitmapResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), size));
    EXPECT_EQ(nullptr, LoadImage(nullptr, MAKEINTRESOURCE(kBitmapResource + 1), IMAGE_BITMAP, 0, 0, 0));

    // Two by one pixels stretched to 4 x 3 make 12. Only the first and the last (index 2 * 4 + 3 =
    // 11) are compared, which leaves open how the columns between them are blended.
    const std::vector<COLORREF> scaled =
        PixelsOf(LoadImage(nullptr, MAKEINTRESOURCE(kBitmapResource), IMAGE_BITMAP, 4, 3, 0), size);
    EXPECT_EQ(CSize(4, 3), size);
    ASSERT_EQ(12u, scaled.size());
    EXPECT_EQ(RGB(255, 0, 0), scaled[0]);
    EXPECT_EQ(RGB(0, 0, 255), scaled[11]);
}

} // namespace

namespace {

// A named bitmap made by code: two pixels, green and white.
HBITMAP MakeNamedSample()
{
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 2, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.SetPixel(0, 0, RGB(0, 128, 0));
    dc.SetPixel(1, 0, RGB(255, 255, 255));
    dc.SelectObject(pOld);
    // Detach gives up ownership, so the handle outlives the local CBitmap and passes to whoever
    // called.
    return static_cast<HBITMAP>(bitmap.Detach());
}

} // namespace

TEST_F(LoadImageTest, ANamedBitmapIsMadeByItsRegisteredFunctionEachTime)
{
    RegisterNamedBitmap("IDB_TEST_NAMED", &MakeNamedSample);
    CSize size;
    const HANDLE hFirst = LoadImage(nullptr, "IDB_TEST_NAMED", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    const HANDLE hSecond = LoadImage(nullptr, "IDB_TEST_NAMED", IMAGE_BITMAP, 4, 2, 0);
    // Compared before PixelsOf takes the handles over. Different handles show that the second load
    // did not get a shared bitmap back.
    EXPECT_NE(hFirst, hSecond);
    EXPECT_EQ((std::vector<COLORREF>{RGB(0, 128, 0), RGB(255, 255, 255)}), PixelsOf(hFirst, size));
    // Called only to fill in size; the pixels are dropped.
    PixelsOf(hSecond, size);
    EXPECT_EQ(CSize(4, 2), size);
    EXPECT_EQ(nullptr, LoadImage(nullptr, "IDB_TEST_UNNAMED", IMAGE_BITMAP, 0, 0, 0));
    // Same letters in lower case: the lookup of names is case-sensitive.
    EXPECT_EQ(nullptr, LoadImage(nullptr, "idb_test_named", IMAGE_BITMAP, 0, 0, 0));
}
