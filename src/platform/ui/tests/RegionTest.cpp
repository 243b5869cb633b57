/*
 * Checks regions as sets of pixels that are combined, moved and hit-tested, as clip and fill
 * shapes on a device context, and as the update area of a window. Two tests take their expected
 * colours from PtInRegion of the same region, so hit-testing and painting must agree pixel by
 * pixel. Canvas tests undo a clip or mapping mode before they read pixels back. Window tests flush
 * the first paint, whiten the window and only then invalidate, so red marks just the later paint.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/tests/TestCanvas.h"
#include "platform/ui/tests/TestColors.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

using Region = UiTest;

TEST_F(Region, CombineRgnGivesTheSetOperations)
{
    // Two overlapping squares; each sample point is in A only, in both, in B only or in none.
    CRgn a;
    CRgn b;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    const CPoint samples[] = {{2, 2}, {7, 7}, {12, 12}, {20, 20}};
    struct CCombineCase { const char* szName; int nMode; bool in[4]; int nKind; };
    const CCombineCase cases[] = {
        {"and", RGN_AND, {false, true, false, false}, SIMPLEREGION},
        {"or", RGN_OR, {true, true, true, false}, COMPLEXREGION},
        {"xor", RGN_XOR, {true, false, true, false}, COMPLEXREGION},
        {"diff", RGN_DIFF, {true, false, false, false}, COMPLEXREGION},
        {"copy", RGN_COPY, {true, true, false, false}, SIMPLEREGION},
    };
    // RGN_COPY ignores B, so (12, 12) is outside. A less the overlap is an L shape, hence complex,
    // while the overlap itself is a plain 5 by 5 square.
    for (const CCombineCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CRgn result;
        ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(c.nKind, result.CombineRgn(&a, &b, c.nMode));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.in[i], result.PtInRegion(samples[i]) != FALSE) << samples[i].x;
    }
    CRgn both;
    both.CreateRectRgn(0, 0, 0, 0);
    both.CombineRgn(&a, &b, RGN_AND);
    CRect box;
    EXPECT_EQ(SIMPLEREGION, both.GetRgnBox(&box));
    EXPECT_EQ(CRect(5, 5, 10, 10), box);
    // The right and bottom edges are outside.
    EXPECT_FALSE(both.PtInRegion(10, 7));
    EXPECT_TRUE(both.PtInRegion(9, 9));
    // touching starts at the excluded corner (10, 10) and shares no pixel with the overlap;
    // crossing shares just (9, 9).
    const CRect touching(10, 10, 12, 12);
    const CRect crossing(9, 9, 12, 12);
    EXPECT_FALSE(both.RectInRegion(&touching));
    EXPECT_TRUE(both.RectInRegion(&crossing));
    // 9 is no combine mode: the call must report ERROR and leave the earlier intersection in
    // place, which the EqualRgn checks below rely on.
    EXPECT_EQ(ERROR, both.CombineRgn(&a, &b, 9));
    EXPECT_TRUE(both.PtInRegion(7, 7));

    CRgn moved;
    moved.CreateRectRgn(0, 0, 5, 5);
    moved.OffsetRgn(5, 5);
    EXPECT_TRUE(moved.EqualRgn(&both));
    moved.SetRectRgn(0, 0, 1, 1);
    EXPECT_FALSE(moved.EqualRgn(&both));
}

TEST_F(Region, EllipticAndPolygonRegionsHoldTheirInsides)
{
    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 20, 10));
    EXPECT_TRUE(ellipse.PtInRegion(10, 5));
    EXPECT_FALSE(ellipse.PtInRegion(0, 0));
    EXPECT_FALSE(ellipse.PtInRegion(19, 9));
    // A bow tie: two triangles meeting at (10, 10).
    const POINT bow[] = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
    CRgn alternate;
    ASSERT_TRUE(alternate.CreatePolygonRgn(bow, 4, ALTERNATE));
    // The outline crosses itself in the middle and closes along the left and right sides, so the
    // triangles lie left and right. (18, 10) is in the right one, (10, 2) in the open gap above
    // the crossing.
    EXPECT_TRUE(alternate.PtInRegion(18, 10));
    EXPECT_FALSE(alternate.PtInRegion(10, 2));
    CRgn bad;
    EXPECT_FALSE(bad.CreatePolygonRgn(bow, 4, 7));
}

TEST_F(Region, AClipRegionLimitsAFillToTheRegion)
{
    CCanvas canvas(20, 20, kWhite);
    CRgn clip;
    CRgn second;
    clip.CreateRectRgn(2, 2, 8, 8);
    second.CreateEllipticRgn(10, 10, 18, 18);
    // The destination may also be a source. The square ends at 8 and the ellipse starts at 10, so
    // the union is two separate parts.
    clip.CombineRgn(&clip, &second, RGN_OR);
    EXPECT_EQ(COMPLEXREGION, canvas.dc.SelectClipRgn(&clip));
    canvas.dc.FillSolidRect(0, 0, 20, 20, kRed);
    // GetPixel outside the clip region gives CLR_INVALID instead of a colour, so the clip has to
    // come off before the whole canvas can be compared.
    EXPECT_EQ(CLR_INVALID, canvas.dc.GetPixel(0, 0));
    EXPECT_EQ(SIMPLEREGION, canvas.dc.SelectClipRgn(nullptr));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(clip.PtInRegion(x, y) ? kRed : kWhite, canvas.dc.GetPixel(x, y));
        }
    }
}

TEST_F(Region, ExtSelectClipRgnCombinesWithTheClipRegion)
{
    CCanvas canvas(10, 1, kWhite);
    CRgn left;
    CRgn middle;
    left.CreateRectRgn(0, 0, 6, 1);
    middle.CreateRectRgn(3, 0, 8, 1);
    canvas.dc.SelectClipRgn(&left);
    // RGN_DIFF takes the new region away from the current clip: 0..6 less 3..8 leaves 0..3, still
    // one rectangle.
    EXPECT_EQ(SIMPLEREGION, canvas.dc.ExtSelectClipRgn(&middle, RGN_DIFF));
    canvas.dc.FillSolidRect(0, 0, 10, 1, kRed);
    EXPECT_EQ(SIMPLEREGION, canvas.dc.SelectClipRgn(nullptr));
    std::vector<COLORREF> row;
    for (int x = 0; x < 10; ++x)
        row.push_back(canvas.dc.GetPixel(x, 0));
    const std::vector<COLORREF> expected = {kRed, kRed, kRed, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
    EXPECT_EQ(expected, row);
    EXPECT_EQ(ERROR, canvas.dc.ExtSelectClipRgn(nullptr, RGN_AND));
}

TEST_F(Region, FrameAndInvertRgnTouchOnlyTheirPixels)
{
    CCanvas canvas(10, 10, kWhite);
    CRgn square;
    square.CreateRectRgn(1, 1, 9, 9);
    CBrush red(kRed);
    // The frame is 2 wide at the sides and 1 high at top and bottom, and lies inside the region:
    // columns 1, 2, 7 and 8 and rows 1 and 8 turn red.
    ASSERT_TRUE(canvas.dc.FrameRgn(&square, &red, 2, 1));
    struct CPixelCase { int x; int y; COLORREF cr; };
    const CPixelCase framed[] = {
        {0, 0, kWhite}, {1, 1, kRed}, {2, 4, kRed}, {3, 4, kWhite}, {7, 4, kRed}, {4, 1, kRed}, {4, 2, kWhite}, {4, 8, kRed},
    };
    for (const CPixelCase& c : framed) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.cr, canvas.dc.GetPixel(c.x, c.y));
    }
    ASSERT_TRUE(canvas.dc.InvertRgn(&square));
    EXPECT_EQ(RGB(0, 255, 255), canvas.dc.GetPixel(1, 1));
    EXPECT_EQ(RGB(0, 0, 0), canvas.dc.GetPixel(4, 4));
    EXPECT_EQ(kWhite, canvas.dc.GetPixel(9, 9));
    CBrush blue(kBlue);
    canvas.dc.SelectObject(&blue);
    ASSERT_TRUE(canvas.dc.PaintRgn(&square));
    EXPECT_EQ(kBlue, canvas.dc.GetPixel(8, 8));
    EXPECT_EQ(kWhite, canvas.dc.GetPixel(0, 9));
}

// Paints red over everything it may, so what turned red is what the paint DC was clipped to.
class CRedPaintWnd : public CRecordingWnd
{
public:
    CRgn m_update;
    int m_nUpdateKind = ERROR;

protected:
    // The update region has to be read before CPaintDC is built, because beginning the paint
    // validates the window and empties it. m_update must hold no region when CreateRectRgn runs,
    // so a test deletes the old one before it causes another paint.
    void OnPaint() override
    {
        m_update.CreateRectRgn(0, 0, 0, 0);
        m_nUpdateKind = GetUpdateRgn(&m_update);
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 100, 100, kRed);
    }
};

TEST_F(Region, AnInvalidatedRegionIsWhatThePaintDcDraws)
{
    CRedPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(40, 40));
    // Gets the paint that creation left pending out of the way, so that the next OnPaint is due to
    // InvalidateRgn alone.
    wnd.UpdateWindow();
    {
        // A client DC draws without OnPaint, giving a white ground that shows what the next paint
        // covers.
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 40, 40, kWhite);
    }
    wnd.m_update.DeleteObject();
    CRgn dirty;
    dirty.CreateEllipticRgn(5, 5, 35, 25);
    wnd.InvalidateRgn(&dirty, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(COMPLEXREGION, wnd.m_nUpdateKind);
    CClientDC dc(&wnd);
    for (int y = 0; y < 40; y += 3) {
        for (int x = 0; x < 40; x += 3) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(dirty.PtInRegion(x, y) ? kRed : kWhite, dc.GetPixel(x, y));
            EXPECT_EQ(dirty.PtInRegion(x, y), wnd.m_update.PtInRegion(x, y));
        }
    }
}

TEST_F(Region, PolyPolygonRegionsMakeHolesByTheFillMode)
{
    // An outer square and an inner one: with ALTERNATE the inner is a hole whichever way it
    // runs; with WINDING only when it runs against the outer.
    const POINT kOuter[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    const POINT kInnerSame[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const POINT kInnerReversed[] = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
    struct CCase { const char* szName; const POINT* pInner; int nMode; bool bHole; };
    const CCase kCases[] = {
        {"alternate, same way", kInnerSame, ALTERNATE, true},
        {"alternate, reversed", kInnerReversed, ALTERNATE, true},
        {"winding, same way", kInnerSame, WINDING, false},
        {"winding, reversed", kInnerReversed, WINDING, true},
    };
    // From (15, 15) outwards ALTERNATE crosses two edges, an even number, so the point is in a
    // hole. WINDING adds up directions: 1 + 1 = 2 fills it, 1 - 1 = 0 leaves it open.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::vector<POINT> points(kOuter, kOuter + 4);
        points.insert(points.end(), c.pInner, c.pInner + 4);
        const INT counts[] = {4, 4};
        CRgn rgn;
        ASSERT_TRUE(rgn.CreatePolyPolygonRgn(points.data(), counts, 2, c.nMode));
        EXPECT_TRUE(rgn.PtInRegion(5, 5));
        EXPECT_EQ(!c.bHole, rgn.PtInRegion(15, 15) != FALSE);
        EXPECT_FALSE(rgn.PtInRegion(35, 15));
    }
    const INT kTooShort[] = {4, 1};
    CRgn bad;
    // One point makes no polygon, so the call fails as a whole and bad gets no handle.
    EXPECT_FALSE(bad.CreatePolyPolygonRgn(kOuter, kTooShort, 2, ALTERNATE));
    EXPECT_EQ(nullptr, bad.m_hObject);
}

TEST_F(Region, RegionsAreDrawnThroughTheMappingMode)
{
    CCanvas canvas(60, 60, kWhite);
    // Two device pixels a unit, y upward from the bottom left.
    canvas.dc.SetMapMode(MM_ANISOTROPIC);
    // Device x becomes 2 * x and device y 60 - 2 * y. The fixed modes ignore extents, so
    // SetMapMode has to come first.
    canvas.dc.SetWindowExt(1, 1);
    canvas.dc.SetViewportExt(2, -2);
    canvas.dc.SetViewportOrg(0, 60);
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(5, 5, 10, 10));
    CBrush red(kRed);
    ASSERT_TRUE(canvas.dc.FillRgn(&rgn, &red));
    // GetPixel takes logical coordinates, so the mapping is undone before device pixels are read.
    canvas.dc.SetMapMode(MM_TEXT);
    canvas.dc.SetViewportOrg(0, 0);
    // Logical (5,5)-(10,10) is device x 10..20, y 40..50.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool bInside = x >= 10 && x < 20 && y >= 40 && y < 50;
            EXPECT_EQ(bInside ? kRed : kWhite, canvas.dc.GetPixel(x, y));
        }
    }
}

TEST_F(Region, AValidatedRegionIsLeftOutOfThePaint)
{
    CRedPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(40, 40));
    wnd.UpdateWindow();
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 40, 40, kWhite);
    }
    wnd.m_update.DeleteObject();
    wnd.Invalidate(FALSE);
    CRgn done;
    done.CreateRectRgn(0, 0, 20, 40);
    // Takes x 0..20 out of the pending paint, so (5, 5) keeps its white and (25, 5) turns red.
    wnd.ValidateRgn(&done);
    wnd.UpdateWindow();
    CClientDC dc(&wnd);
    EXPECT_EQ(kWhite, dc.GetPixel(5, 5));
    EXPECT_EQ(kRed, dc.GetPixel(25, 5));
    // Validating everything leaves nothing to paint.
    wnd.Invalidate(FALSE);
    wnd.ValidateRgn(nullptr);
    CRect rcUpdate;
    EXPECT_FALSE(wnd.GetUpdateRect(&rcUpdate));
}

} // namespace
