/*
 * Tests an overlay that shades rectangles with a dot pattern or an even tint. Each test creates
 * the overlay from a canvas's device context, draws it over one or more rectangles and reads the
 * pixels back. The main rule is that the pattern belongs to the canvas and not to the rectangle
 * drawn, so areas shaded piece by piece join without a seam.
 */
#include <gtest/gtest.h>

#include "foundation/ui/ShadeOverlay.h"
#include "foundation/ui/tests/DrawTestSupport.h"

namespace {

// Both sizes are prime, so none of the larger bitmap sizes below divides them and the pattern is
// cut off inside a tile at the right and bottom.
constexpr int kCx = 23;
constexpr int kCy = 17;

struct COverlayCase
{
    const char* szName;
    int nKind;
    int nWidth;
    int nHeight;
    int nPhaseX;
    int nPhaseY;
};

const COverlayCase kOverlays[] = {
    {"fine dots", CShadeOverlay::kFineDots, 8, 8, 0, 0},
    {"fine dots with a phase", CShadeOverlay::kFineDots, 8, 8, 1, 0},
    {"fine dots on a tiny bitmap", CShadeOverlay::kFineDots, 1, 1, 0, 1},
    {"sparse dots", CShadeOverlay::kSparseDots, 8, 8, 0, 0},
    {"sparse dots with phases", CShadeOverlay::kSparseDots, 7, 5, 2, 3},
    {"solid", CShadeOverlay::kSolid, 4, 4, 0, 0},
};

// The overlay drawn over each rectangle in turn on a white canvas.
std::vector<COLORREF> Shade(const COverlayCase& c, std::initializer_list<CRect> rects)
{
    // Each call starts from a fresh canvas and overlay, so two results differ only through the
    // rectangles given.
    CCanvas canvas(kCx, kCy, kWhite);
    CShadeOverlay overlay;
    EXPECT_TRUE(overlay.Create(&canvas.dc(), c.nWidth, c.nHeight, c.nPhaseX, c.nPhaseY, c.nKind, 96, kBlue));
    for (const CRect& rect : rects)
        overlay.Draw(&canvas.dc(), &rect);
    return canvas.Pixels();
}

using ShadeOverlay = DrawTest;

TEST_F(ShadeOverlay, AdjacentDrawsEqualOneDrawOverTheirUnion)
{
    for (const COverlayCase& c : kOverlays) {
        SCOPED_TRACE(c.szName);
        const std::vector<COLORREF> whole = Shade(c, {CRect(1, 2, 22, 16)});
        // The pieces share an edge but no pixel, since right and bottom are exclusive. A pattern
        // started anew at each piece's corner could shift at the seam, and overlapping pieces
        // would blend the tint twice.
        EXPECT_EQ(whole, Shade(c, {CRect(1, 2, 8, 16), CRect(8, 2, 22, 16)}));
        EXPECT_EQ(whole, Shade(c, {CRect(1, 2, 22, 7), CRect(1, 7, 22, 16)}));
        EXPECT_EQ(whole, Shade(c, {CRect(1, 2, 12, 9), CRect(12, 2, 22, 9), CRect(1, 9, 5, 16), CRect(5, 9, 22, 16)}));
    }
}

TEST_F(ShadeOverlay, FineDotsMakeACheckerboard)
{
    CCanvas canvas(kCx, kCy, kWhite);
    CShadeOverlay overlay;
    ASSERT_TRUE(overlay.Create(&canvas.dc(), 8, 8, 0, 0, CShadeOverlay::kFineDots, 0, kBlue));
    // An unusual text colour is set first, so the last check can tell that Draw put it back.
    canvas.dc().SetTextColor(RGB(1, 2, 3));
    const CRect rect(0, 0, kCx, kCy);
    overlay.Draw(&canvas.dc(), &rect);
    // This pixel fixes the phase. As each pixel must differ from its left and upper neighbours,
    // the dots then lie exactly where x + y is even.
    EXPECT_EQ(kBlue, canvas.Pixel(0, 0));
    for (int y = 0; y < kCy; ++y) {
        for (int x = 0; x < kCx; ++x) {
            const bool bDot = canvas.Pixel(x, y) == kBlue;
            ASSERT_TRUE(bDot || canvas.Pixel(x, y) == kWhite);
            if (x > 0) {
                ASSERT_NE(bDot, canvas.Pixel(x - 1, y) == kBlue) << x << "," << y;
            }
            if (y > 0) {
                ASSERT_NE(bDot, canvas.Pixel(x, y - 1) == kBlue) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(RGB(1, 2, 3), canvas.dc().GetTextColor());
}

TEST_F(ShadeOverlay, SparseDotsFallOnEveryThirdPixelOfEverySecondRowSteppingAlong)
{
    CCanvas canvas(kCx, kCy, kWhite);
    CShadeOverlay overlay;
    ASSERT_TRUE(overlay.Create(&canvas.dc(), 8, 8, 0, 0, CShadeOverlay::kSparseDots, 0, kBlue));
    const CRect rect(0, 0, kCx, kCy);
    overlay.Draw(&canvas.dc(), &rect);
    int nFirstBefore = -1;
    for (int y = 0; y < kCy; ++y) {
        SCOPED_TRACE(y);
        std::vector<int> dots;
        for (int x = 0; x < kCx; ++x) {
            if (canvas.Pixel(x, y) == kBlue)
                dots.push_back(x);
        }
        // An empty odd row leaves nFirstBefore alone, so each even row is compared with the even
        // row before it.
        if (y % 2) {
            EXPECT_TRUE(dots.empty());
            continue;
        }
        ASSERT_FALSE(dots.empty());
        for (std::size_t i = 1; i < dots.size(); ++i)
            EXPECT_EQ(3, dots[i] - dots[i - 1]);
        // A first dot below 3 means that none is missing at the left edge.
        EXPECT_LT(dots.front(), 3);
        if (nFirstBefore >= 0) {
            // The first dot moves one column right per dotted row and wraps after three, for
            // example 0, 1, 2, 0.
            EXPECT_EQ((nFirstBefore + 1) % 3, dots.front());
        }
        nFirstBefore = dots.front();
    }
}

TEST_F(ShadeOverlay, SolidMixesTheColourInWithTheAlpha)
{
    CCanvas canvas(kCx, kCy, kWhite);
    CShadeOverlay overlay;
    ASSERT_TRUE(overlay.Create(&canvas.dc(), 4, 4, 0, 0, CShadeOverlay::kSolid, 0x180, kBlue));
    const CRect rect(2, 3, 20, 15);
    overlay.Draw(&canvas.dc(), &rect);
    // Alpha 0x80 (the low byte): white and blue half and half.
    EXPECT_EQ(rect, canvas.BoundsOf(RGB(127, 127, 255)));
    EXPECT_EQ(kWhite, canvas.Pixel(20, 15));
    EXPECT_EQ(kWhite, canvas.Pixel(1, 3));
}

TEST_F(ShadeOverlay, NothingIsDrawnWithoutABitmap)
{
    CCanvas canvas(kCx, kCy, kWhite);
    CShadeOverlay overlay;
    // Create refuses the kind 3, and the Draw after it must do nothing. Delete further down brings
    // the overlay back to that same state.
    EXPECT_FALSE(overlay.Create(&canvas.dc(), 8, 8, 0, 0, 3, 0, kBlue));
    const CRect rect(0, 0, kCx, kCy);
    overlay.Draw(&canvas.dc(), &rect);
    ASSERT_TRUE(overlay.Create(&canvas.dc(), 8, 8, 0, 0, CShadeOverlay::kFineDots, 0, kBlue));
    overlay.Delete();
    overlay.Draw(&canvas.dc(), &rect);
    EXPECT_EQ(CRect(), canvas.BoundsOf(kBlue));
}

} // namespace
