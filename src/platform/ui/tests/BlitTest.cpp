/*
 * Draws on small in-memory bitmaps and reads them back pixel by pixel, to fix the exact result of
 * stretched, blended, monochrome and transparent copies and of clipped text. Destinations are
 * mostly wider than the area drawn, so a write outside it shows up. The closing tests check system
 * colours, metrics and the work area.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/TestColors.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// A memory DC on a bitmap of its own.
struct CMemoryCanvas
{
    CMemoryCanvas(int cx, int cy, COLORREF crFill)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, cx, cy);
        // The bitmap has to be selected before the fill, or the colour would not land on it.
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, crFill);
    }
    std::vector<COLORREF> Row(int y, int cx) const
    {
        std::vector<COLORREF> row;
        for (int x = 0; x < cx; ++x)
            row.push_back(dc.GetPixel(x, y));
        return row;
    }
    CDC dc;
    CBitmap bitmap;
};

using Blit = UiTest;

TEST_F(Blit, StretchBltTakesTheNearestSourcePixel)
{
    CMemoryCanvas source(2, 1, kRed);
    source.dc.SetPixel(1, 0, kBlue);
    CMemoryCanvas dest(6, 2, kWhite);
    // Two source pixels over four columns give each one twice; columns 0 and 5 lie outside the
    // target and stay white.
    ASSERT_TRUE(dest.dc.StretchBlt(1, 0, 4, 2, &source.dc, 0, 0, 2, 1, SRCCOPY));
    const std::vector<COLORREF> doubled = {kWhite, kRed, kRed, kBlue, kBlue, kWhite};
    EXPECT_EQ(doubled, dest.Row(0, 6));
    EXPECT_EQ(doubled, dest.Row(1, 6));

    CMemoryCanvas shrunk(2, 1, kWhite);
    // Six columns shrunk to two take source columns 0 and 3 (x * 6 / 2), which are white and blue;
    // nothing is averaged.
    ASSERT_TRUE(shrunk.dc.StretchBlt(0, 0, 2, 1, &dest.dc, 0, 0, 6, 2, SRCCOPY));
    EXPECT_EQ((std::vector<COLORREF>{kWhite, kBlue}), shrunk.Row(0, 2));
    // A negative target width and an empty source height are refused, not mirrored or ignored.
    EXPECT_FALSE(shrunk.dc.StretchBlt(0, 0, -2, 1, &dest.dc, 0, 0, 6, 2, SRCCOPY));
    EXPECT_FALSE(shrunk.dc.StretchBlt(0, 0, 2, 1, &dest.dc, 0, 0, 6, 0, SRCCOPY));
}

TEST_F(Blit, AlphaBlendMixesWithAConstantAlpha)
{
    CMemoryCanvas source(1, 1, kWhite);
    struct CAlphaCase { const char* szName; BYTE nAlpha; COLORREF expected; };
    // White over black gives 255 * alpha / 255, so each expected grey level equals the alpha
    // itself.
    const CAlphaCase cases[] = {
        {"transparent", 0, kBlack},
        {"half", 128, RGB(128, 128, 128)},
        {"a quarter", 64, RGB(64, 64, 64)},
        {"opaque", 255, kWhite},
    };
    for (const CAlphaCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CMemoryCanvas dest(3, 1, kBlack);
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = c.nAlpha;
        ASSERT_TRUE(dest.dc.AlphaBlend(1, 0, 2, 1, &source.dc, 0, 0, 1, 1, blend));
        EXPECT_EQ((std::vector<COLORREF>{kBlack, c.expected, c.expected}), dest.Row(0, 3));
    }
    CMemoryCanvas dest(1, 1, kBlack);
    BLENDFUNCTION perPixel;
    // Blending by per-pixel alpha is refused, as is a null source, and the destination must stay
    // black after both.
    perPixel.AlphaFormat = AC_SRC_ALPHA;
    EXPECT_FALSE(dest.dc.AlphaBlend(0, 0, 1, 1, &source.dc, 0, 0, 1, 1, perPixel));
    EXPECT_FALSE(dest.dc.AlphaBlend(0, 0, 1, 1, nullptr, 0, 0, 1, 1, BLENDFUNCTION{}));
    EXPECT_EQ(kBlack, dest.dc.GetPixel(0, 0));
}

TEST_F(Blit, AMonochromeBitmapTakesTheTextAndBackgroundColours)
{
    // Rows padded to 16 bits: 1010 and 0101 in the highest bits, a set bit white.
    const BYTE bits[] = {0xA0, 0x00, 0x50, 0x00};
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(4, 2, 1, 1, bits));
    BITMAP info;
    ASSERT_TRUE(mono.GetBitmap(&info));
    EXPECT_EQ(1, info.bmBitsPixel);
    EXPECT_EQ(2, info.bmWidthBytes);
    EXPECT_FALSE(CBitmap().CreateBitmap(4, 2, 1, 8, bits));

    CDC monoDC;
    monoDC.CreateCompatibleDC(nullptr);
    monoDC.SelectObject(&mono);
    CMemoryCanvas dest(4, 2, kBlack);
    // A set bit takes the background colour and a clear bit the text colour, so 1010 becomes blue,
    // red, blue, red.
    dest.dc.SetTextColor(kRed);
    dest.dc.SetBkColor(kBlue);
    ASSERT_TRUE(dest.dc.BitBlt(0, 0, 4, 2, &monoDC, 0, 0, SRCCOPY));
    EXPECT_EQ((std::vector<COLORREF>{kBlue, kRed, kBlue, kRed}), dest.Row(0, 4));
    EXPECT_EQ((std::vector<COLORREF>{kRed, kBlue, kRed, kBlue}), dest.Row(1, 4));
}

TEST_F(Blit, ExtTextOutFillsAndClipsToItsRectangle)
{
    CMemoryCanvas canvas(60, 30, kRed);
    // Transparent mode concerns only the gaps in the text; ETO_OPAQUE must still fill the
    // rectangle with the background colour.
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetBkColor(kWhite);
    canvas.dc.SetTextColor(kBlack);
    // The right and bottom edges are exclusive: columns 5 to 14 and rows 5 to 24 are inside.
    const CRect rect(5, 5, 15, 25);
    ASSERT_TRUE(canvas.dc.ExtTextOut(5, 5, ETO_OPAQUE | ETO_CLIPPED, &rect, "WWWW", 4));
    int nBlack = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            const COLORREF cr = canvas.dc.GetPixel(x, y);
            const bool bInside = rect.PtInRect(CPoint(x, y));
            nBlack += cr == kBlack;
            // Allowing only pure black and white inside also rules out smoothed text edges.
            ASSERT_TRUE(bInside ? cr == kBlack || cr == kWhite : cr == kRed) << x << "," << y;
        }
    }
    // Without this, a rectangle filled with white but holding no text would pass.
    EXPECT_GT(nBlack, 0);
}

TEST_F(Blit, TransparentBltLeavesTheDestinationUnderTheTransparentColour)
{
    CMemoryCanvas source(3, 1, kRed);
    source.dc.SetPixel(1, 0, kBlue);
    CMemoryCanvas dest(7, 1, kWhite);
    // Each source pixel doubled; the blue one is the transparent colour.
    ASSERT_TRUE(dest.dc.TransparentBlt(1, 0, 6, 1, &source.dc, 0, 0, 3, 1, kBlue));
    EXPECT_EQ((std::vector<COLORREF>{kWhite, kRed, kRed, kWhite, kWhite, kRed, kRed}), dest.Row(0, 7));
    // A null source and a zero target width both fail.
    EXPECT_FALSE(dest.dc.TransparentBlt(0, 0, 1, 1, nullptr, 0, 0, 1, 1, kBlue));
    EXPECT_FALSE(dest.dc.TransparentBlt(0, 0, 0, 1, &source.dc, 0, 0, 1, 1, kBlue));
}

TEST(SystemMetrics, ColoursAndSizesComeFromTheFixedTable)
{
    EXPECT_EQ(RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(RGB(128, 128, 128), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(RGB(255, 255, 255), GetSysColor(COLOR_3DHIGHLIGHT));
    // Indexes outside the colour table give black, and an unknown metric below gives 0.
    EXPECT_EQ(RGB(0, 0, 0), GetSysColor(-1));
    EXPECT_EQ(RGB(0, 0, 0), GetSysColor(99));
    EXPECT_EQ(16, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(2, GetSystemMetrics(SM_CXEDGE));
    EXPECT_EQ(0, GetSystemMetrics(9999));
}

TEST_F(Blit, TheWorkAreaLiesOnTheScreen)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), GetSystemMetrics(SM_CYSCREEN));
    RECT area;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    // The work area may be smaller than the screen, so only its bounds are checked, not exact
    // values.
    EXPECT_GE(area.left, 0);
    EXPECT_GE(area.top, 0);
    EXPECT_LE(area.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_LT(area.left, area.right);
    // An action other than those supported fails, and so does a missing output rectangle.
    EXPECT_FALSE(SystemParametersInfo(0x0001, 0, &area, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}

} // namespace
