// Drawing panel images on a device context: at their own size or stretched, with the top-left
// pixel's colour transparent, tiled; and the skins drawn by code.
#include <gtest/gtest.h>

#include <string>

#include "panels/SharedBitmap.h"
#include "panels/tests/BitmapBytes.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/SharedBitmapDrawing.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/UiTesting.h"

namespace {

// Draws small made-up images onto a 40 x 40 grey bitmap in memory and checks single pixels, so no
// window is involved. Each picture is written as the bytes of a bitmap file by PictureFile and
// loaded through ReadStored, then drawn by one of the drawing functions. Grey that is still there
// shows that nothing was painted at that place, which is how transparency, clipping and exclusive
// edges are tested.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGrey = RGB(100, 100, 100);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A 24-bit bitmap file of w x h whose pixel colour pick(x, y) gives (y from the top).
template <class TPick>
std::string PictureFile(int w, int h, TPick pick)
{
    std::string bytes = MakeBitmapFile(24, w, h);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    const size_t nPixels = 14 + 40;
    // Rows are padded to a multiple of four bytes: 2 pixels need 6 bytes and take 8, while 4
    // pixels need exactly 12.
    const int nRow = (24 * w + 31) / 32 * 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = pick(x, y);
            // The file stores the bottom row first, so the top row of a 4 x 4 picture is the
            // fourth one, at 54 + 3 x 12 = 90.
            const size_t at = nPixels + static_cast<size_t>((h - 1 - y) * nRow + 3 * x);
            // A pixel's bytes are stored in the order blue, green, red.
            bytes[at] = static_cast<char>(GetBValue(c));
            bytes[at + 1] = static_cast<char>(GetGValue(c));
            bytes[at + 2] = static_cast<char>(GetRValue(c));
        }
    return bytes;
}

class SharedBitmapDrawingTest : public ::testing::Test
{
protected:
    // Before the fixture is made: its device context needs the application.
    static void SetUpTestSuite() { InitUiForTesting(); }
    void SetUp() override
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(nullptr, 40, 40);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        const RECT all = {0, 0, 40, 40};
        m_dc.FillSolidRect(&all, kGrey);
    }
    // A bitmap must not be deleted while it is selected into a device context, and m_bitmap is
    // destroyed before m_dc, so the old one goes back first.
    void TearDown() override { m_dc.SelectObject(m_pOld); }

    // A 4 x 4 image: a magenta frame round a yellow middle.
    CSharedBitmap FramedYellow()
    {
        CSharedBitmap image;
        // ASSERT works only in functions that return nothing, so a failed read is recorded here
        // and the image is returned all the same.
        EXPECT_TRUE(image.ReadStored(PictureFile(4, 4, [](int x, int y) {
            return x == 0 || y == 0 || x == 3 || y == 3 ? kMagenta : kYellow;
        })));
        return image;
    }

    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

TEST_F(SharedBitmapDrawingTest, OwnSizeCopiesThePixelsAndZeroSizeDrawsNothing)
{
    const CSharedBitmap image = FramedYellow();
    DrawPanelImage(m_dc, image, 10, 10, kOwnImageSize, kOwnImageSize);
    EXPECT_EQ(kMagenta, m_dc.GetPixel(10, 10));
    EXPECT_EQ(kYellow, m_dc.GetPixel(11, 11));
    EXPECT_EQ(kMagenta, m_dc.GetPixel(13, 13));
    // The image covers 10 to 13, so 14 is the first pixel outside it.
    EXPECT_EQ(kGrey, m_dc.GetPixel(14, 14));
    // A size of zero is a real size and is not taken as kOwnImageSize.
    DrawPanelImage(m_dc, image, 20, 20, 0, 0);
    EXPECT_EQ(kGrey, m_dc.GetPixel(20, 20));
    // Stretched to 8 x 8 the middle doubles.
    DrawPanelImage(m_dc, image, 20, 20, 8, 8);
    // Each source pixel covers 2 x 2 here: the yellow runs from 22 to 25, with the frame at 20,
    // 21, 26 and 27.
    EXPECT_EQ(kYellow, m_dc.GetPixel(22, 22));
    EXPECT_EQ(kYellow, m_dc.GetPixel(25, 25));
    EXPECT_EQ(kMagenta, m_dc.GetPixel(27, 27));
}

TEST_F(SharedBitmapDrawingTest, TheTopLeftColourIsTransparentAndTheRestIsTinted)
{
    const CSharedBitmap image = FramedYellow();
    // White has all its bits set, so combining it with a colour by AND leaves the colour as it
    // was.
    DrawPanelImageTransparent(m_dc, image, 10, 10, kOwnImageSize, kOwnImageSize, RGB(255, 255, 255));
    EXPECT_EQ(kGrey, m_dc.GetPixel(10, 10));
    EXPECT_EQ(kYellow, m_dc.GetPixel(11, 11));
    DrawPanelImageTransparent(m_dc, image, 20, 20, 4, 4, RGB(255, 0, 0));
    EXPECT_EQ(kGrey, m_dc.GetPixel(23, 23));
    EXPECT_EQ(RGB(255, 0, 0), m_dc.GetPixel(21, 21));   // yellow AND red

    // With a black key colour the visible pixels keep their colour.
    CSharedBitmap blackKeyed;
    ASSERT_TRUE(blackKeyed.ReadStored(PictureFile(2, 2, [](int x, int y) {
        return x == 0 && y == 0 ? RGB(0, 0, 0) : kYellow;
    })));
    // The same red tint as above turned yellow into red; here it must have no effect.
    DrawPanelImageTransparent(m_dc, blackKeyed, 30, 30, kOwnImageSize, kOwnImageSize, RGB(255, 0, 0));
    EXPECT_EQ(kGrey, m_dc.GetPixel(30, 30));
    EXPECT_EQ(kYellow, m_dc.GetPixel(31, 31));
}

TEST_F(SharedBitmapDrawingTest, StretchedDrawingShowsOnlyTheClip)
{
    const CSharedBitmap image = FramedYellow();
    // Over 10..17 inclusive, showing only columns 14 and on.
    DrawPanelImageStretched(m_dc, image, {10, 10, 17, 17}, {14, 0, 40, 40});
    // The 8 x 8 picture has yellow from 12 to 15, so this pixel would be yellow without the clip.
    EXPECT_EQ(kGrey, m_dc.GetPixel(12, 12));
    EXPECT_EQ(kYellow, m_dc.GetPixel(14, 14));
    EXPECT_EQ(kMagenta, m_dc.GetPixel(17, 17));
}

TEST_F(SharedBitmapDrawingTest, TilesLieOnTheOriginsGridAndAnEmptyImageFills)
{
    CSharedBitmap image;
    ASSERT_TRUE(image.ReadStored(PictureFile(4, 4, [](int x, int y) {
        return x == 0 && y == 0 ? kMagenta : kYellow;
    })));
    TilePanelImage(m_dc, image, {5, 5, 20, 20}, 2, 2, kGrey);
    // Tiles of 4 counted from 2 have their corners at 2, 6, 10, 14 and 18. The area starts at 5,
    // so the first tile is cut and the grid does not shift to the area's edge.
    for (int c : {6, 10, 14, 18})
        EXPECT_EQ(kMagenta, m_dc.GetPixel(c, c)) << c;
    EXPECT_EQ(kYellow, m_dc.GetPixel(7, 6));
    // The area's right and bottom edges are exclusive; a tile drawn here would show yellow.
    EXPECT_EQ(kGrey, m_dc.GetPixel(20, 20));
    TilePanelImage(m_dc, CSharedBitmap(), {25, 25, 30, 30}, 0, 0, kMagenta);
    EXPECT_EQ(kMagenta, m_dc.GetPixel(29, 29));
}

TEST_F(SharedBitmapDrawingTest, TheSkinsAreDrawnWithTransparentCorners)
{
    InstallPanelSkins();
    LoadPanelSkins();
    for (EPanelSkin skin : {EPanelSkin::kButtonBack, EPanelSkin::kButtonFore, EPanelSkin::kKnobBack,
                            EPanelSkin::kKnobFore, EPanelSkin::kSliderFore}) {
        const CSharedBitmap& image = GetPanelSkin(skin);
        ASSERT_TRUE(image.HasImage());
        const RECT all = {0, 0, 40, 40};
        // The background is renewed for each skin, or the one drawn before would show through the
        // corners.
        m_dc.FillSolidRect(&all, kGrey);
        DrawPanelImageTransparent(m_dc, image, 0, 0, kOwnImageSize, kOwnImageSize, RGB(255, 255, 255));
        EXPECT_EQ(kGrey, m_dc.GetPixel(0, 0));
        EXPECT_NE(kGrey, m_dc.GetPixel(image.GetWidth() / 2, image.GetHeight() / 2));
    }
    // The wallpaper is not part of the transparency check and only has to exist.
    EXPECT_TRUE(GetPanelSkin(EPanelSkin::kWallpaper).HasImage());
}

}   // namespace
