/*
 * Draws through device contexts and checks the result by reading pixels back from a 60 by 40
 * window. The window retains its image, so a new CClientDC, including the ones the two pixel
 * helpers open, sees what earlier ones drew. Tests start from white, count the marked pixels and
 * probe both sides of an edge to pin down where a shape stops. Text positions are compared with
 * extents measured at run time, not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/tests/TestColors.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class Dc : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws on a window
        // that was not created.
        ASSERT_TRUE(m_wnd.CreateTopLevel(60, 40));
        // Paints now, so that no pending first WM_PAINT is left to erase what a test draws.
        m_wnd.UpdateWindow();
    }
    // Every pixel of the window's image, row by row.
    std::vector<COLORREF> Pixels()
    {
        // Gives 60 * 40 = 2400 colours, with (x, y) at index y * 60 + x. Two such snapshots
        // compare equal only if no pixel changed.
        CClientDC dc(&m_wnd);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        }
        return pixels;
    }
    // The pixels of the window's image that are not white.
    std::vector<CPoint> Marked()
    {
        // Drawing in pure white goes uncounted here, so shapes to be counted need another colour.
        CClientDC dc(&m_wnd);
        std::vector<CPoint> marked;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (dc.GetPixel(x, y) != kWhite)
                    marked.emplace_back(x, y);
            }
        }
        return marked;
    }

    // Declared before the window, so the application object is constructed first and destroyed
    // last.
    CTestApp m_app;
    CRecordingWnd m_wnd;
};

TEST_F(Dc, FillRectLeavesOutTheRightAndBottomEdges)
{
    CClientDC dc(&m_wnd);
    CBrush brush(kRed);
    const CRect rect(2, 3, 5, 7);
    dc.FillRect(&rect, &brush);

    const std::vector<CPoint> marked = Marked();
    // Columns 2 to 4 and rows 3 to 6: (5 - 2) * (7 - 3) = 12 pixels.
    EXPECT_EQ(3u * 4u, marked.size());
    EXPECT_EQ(kRed, dc.GetPixel(2, 3));
    EXPECT_EQ(kRed, dc.GetPixel(4, 6));
    EXPECT_EQ(kWhite, dc.GetPixel(5, 6));
    EXPECT_EQ(kWhite, dc.GetPixel(4, 7));
}

// Counter-clockwise from the top-right corner's ray to the bottom-left's: the upper-left half.
TEST_F(Dc, AnArcRunsCounterClockwiseBetweenItsRays)
{
    CClientDC dc(&m_wnd);
    CPen pen(PS_SOLID, 1, kRed);
    CPen* pOld = dc.SelectObject(&pen);
    // The box 10 to 31 excludes its far edges, so the circle spans pixels 10 to 30. The last four
    // numbers are the points the start and end rays pass through, not points on the arc.
    dc.Arc(10, 10, 31, 31, 31, 10, 10, 31);
    // The pen is declared after dc and so is destroyed first. Selecting the old one back keeps dc
    // from holding a deleted pen.
    dc.SelectObject(pOld);
    int nUpperLeft = 0;
    int nLowerRight = 0;
    // The rays lie along the diagonal x + y = 40. Pixels exactly on it count as lower right, which
    // is why up to two are tolerated there.
    for (const CPoint& point : Marked())
        ++(point.x + point.y < 40 ? nUpperLeft : nLowerRight);
    EXPECT_GT(nUpperLeft, 20);
    EXPECT_LE(nLowerRight, 2);
    EXPECT_EQ(kRed, dc.GetPixel(10, 20));   // the left end of the circle
    EXPECT_EQ(kWhite, dc.GetPixel(30, 20));
}

TEST_F(Dc, FillSolidRectLeavesTheBackgroundColourSet)
{
    CClientDC dc(&m_wnd);
    dc.FillSolidRect(0, 0, 1, 1, kBlue);
    EXPECT_EQ(kBlue, dc.GetBkColor());
    EXPECT_EQ(kBlue, dc.GetPixel(0, 0));
}

TEST_F(Dc, LineToLeavesOutItsLastPoint)
{
    // nPixels is the longer of the two distances: the steep line goes 2 across and 9 down, so it
    // has 9 pixels.
    struct CLineCase { const char* szName; CPoint from; CPoint to; std::size_t nPixels; };
    const CLineCase cases[] = {
        {"horizontal", {1, 1}, {11, 1}, 10}, {"vertical", {3, 2}, {3, 9}, 7},
        {"diagonal", {0, 0}, {5, 5}, 5}, {"backwards", {20, 10}, {10, 10}, 10},
        {"steep", {30, 0}, {32, 9}, 9},
    };
    for (const CLineCase& c : cases) {
        SCOPED_TRACE(c.szName);
        {
            CClientDC dc(&m_wnd);
            // Wipes the previous case's line, which would otherwise be counted again by Marked.
            dc.FillSolidRect(0, 0, 60, 40, kWhite);
            dc.MoveTo(c.from);
            dc.LineTo(c.to);
            EXPECT_EQ(kBlack, dc.GetPixel(c.from));
            EXPECT_EQ(kWhite, dc.GetPixel(c.to));
            // The position moves to the end although that pixel is not drawn. A following LineTo
            // starts there, so a joint is drawn once, which matters for XOR.
            EXPECT_EQ(c.to, dc.GetCurrentPosition());
        }
        EXPECT_EQ(c.nPixels, Marked().size());
    }
}

TEST_F(Dc, RectangleFramesWithThePenAndFillsWithTheBrush)
{
    CClientDC dc(&m_wnd);
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Rectangle(10, 10, 15, 14);
    EXPECT_EQ(kRed, dc.GetPixel(10, 10));
    EXPECT_EQ(kRed, dc.GetPixel(14, 13));
    EXPECT_EQ(kBlue, dc.GetPixel(11, 11));
    EXPECT_EQ(kBlue, dc.GetPixel(13, 12));
    EXPECT_EQ(kWhite, dc.GetPixel(15, 13));
    EXPECT_EQ(kWhite, dc.GetPixel(14, 14));
    // The frame spans columns 10 to 14 and rows 10 to 13, the brush the 3 by 2 pixels within it.
    EXPECT_EQ(5u * 4u, Marked().size());

    // The stock black pen was selected before.
    EXPECT_EQ(CGdiObject::FromHandle(GetStockObject(BLACK_PEN)), pOldPen);
    dc.SelectStockObject(NULL_PEN);
    // Without a pen the figure ends one pixel earlier on the right and bottom: the fill covers
    // columns 30 to 33 and rows 30 to 32.
    dc.Rectangle(30, 30, 35, 34);
    EXPECT_EQ(kBlue, dc.GetPixel(33, 32));
    EXPECT_EQ(kWhite, dc.GetPixel(34, 32));
    EXPECT_EQ(kWhite, dc.GetPixel(33, 33));
}

// XOR feedback (drag rectangles, now lines) is drawn and then drawn again to take it away.
TEST_F(Dc, XorDrawingOutsidePaintTwiceLeavesTheImageAsItWas)
{
    {
        CClientDC dc(&m_wnd);
        CBrush brush(RGB(10, 200, 30));
        const CRect rect(5, 5, 40, 30);
        dc.FillRect(&rect, &brush);
        dc.SetPixel(20, 20, kBlue);
    }
    const std::vector<COLORREF> before = Pixels();
    // Each of these modes undoes itself when repeated with the same pen. For R2_XORPEN the brush's
    // red 10 meets the pen's 255: 10 ^ 255 = 245, then 245 ^ 255 = 10.
    for (int nRop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
        SCOPED_TRACE(nRop);
        for (int nPass = 0; nPass < 2; ++nPass) {
            CDC* pDC = m_wnd.GetDC();
            CPen pen(PS_SOLID, 1, RGB(255, 128, 7));
            pDC->SelectObject(&pen);
            pDC->SelectStockObject(NULL_BRUSH);
            pDC->SetROP2(nRop);
            pDC->Rectangle(3, 4, 50, 33);
            pDC->MoveTo(0, 39);
            pDC->LineTo(59, 0);
            pDC->SelectStockObject(WHITE_BRUSH);
            pDC->Ellipse(10, 10, 30, 25);
            // Released while pen is still alive, and before Pixels opens a context of its own.
            m_wnd.ReleaseDC(pDC);
            // Without this check, drawing that did nothing at all would pass the comparison after
            // the second pass.
            if (nPass == 0) {
                EXPECT_NE(before, Pixels());
            }
        }
        EXPECT_EQ(before, Pixels());
    }
    const CRect focus(8, 8, 20, 16);
    CClientDC dc(&m_wnd);
    dc.DrawFocusRect(&focus);
    EXPECT_NE(before, Pixels());
    dc.DrawFocusRect(&focus);
    EXPECT_EQ(before, Pixels());
}

// What is drawn outside WM_PAINT is what the window shows, without a WM_PAINT of its own.
TEST_F(Dc, PaintShowsTheRetainedImage)
{
    {
        CClientDC dc(&m_wnd);
        dc.FillSolidRect(0, 0, 10, 10, kRed);
    }
    m_wnd.m_log.clear();
    const QImage shown = m_wnd.GetSafeWidget()->grab().toImage();
    // qRgb gives an opaque value, so the alpha bits are forced on to compare colour alone.
    EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(5, 5) | 0xFF000000);
    EXPECT_EQ(qRgb(255, 255, 255), shown.pixel(15, 15) | 0xFF000000);
}

TEST_F(Dc, PixelsOutsideTheImageOrClipAreInvalid)
{
    CClientDC dc(&m_wnd);
    EXPECT_EQ(kBlue, dc.SetPixel(3, 4, kBlue));
    EXPECT_EQ(kBlue, dc.GetPixel(3, 4));
    EXPECT_EQ(CLR_INVALID, dc.GetPixel(60, 0));
    EXPECT_EQ(CLR_INVALID, dc.SetPixel(-1, 0, kBlue));
    dc.IntersectClipRect(0, 0, 3, 3);
    // The pixel is still blue, but the clip now covers 0 to 2 on both axes, and reading outside it
    // fails just like reading outside the image.
    EXPECT_EQ(CLR_INVALID, dc.GetPixel(3, 4));
    CRect box;
    EXPECT_EQ(SIMPLEREGION, dc.GetClipBox(&box));
    EXPECT_EQ(CRect(0, 0, 3, 3), box);
}

TEST_F(Dc, ViewportOriginMovesLogicalPoints)
{
    CClientDC dc(&m_wnd);
    dc.SetViewportOrg(10, 5);
    dc.SetPixel(1, 1, kRed);
    // GetPixel takes logical points too. With the origin left at (10, 5), asking for (11, 6) would
    // read pixel (21, 11).
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(kRed, dc.GetPixel(11, 6));
}

TEST_F(Dc, BlitsCopyAndCombineThroughAMemoryDc)
{
    CClientDC dc(&m_wnd);
    dc.FillSolidRect(0, 0, 4, 4, kRed);
    CDC memDC;
    ASSERT_TRUE(memDC.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    // A new memory DC has just a 1 by 1 bitmap, so the 8 by 8 one must be selected before anything
    // is copied in.
    memDC.SelectObject(&bitmap);
    ASSERT_TRUE(memDC.BitBlt(0, 0, 8, 8, &dc, 0, 0, SRCCOPY));
    EXPECT_EQ(kRed, memDC.GetPixel(3, 3));
    EXPECT_EQ(kWhite, memDC.GetPixel(4, 4));

    const std::vector<COLORREF> before = Pixels();
    memDC.FillSolidRect(0, 0, 8, 8, RGB(1, 2, 3));
    // White XOR (1, 2, 3) gives 255 ^ 1 = 254, 255 ^ 2 = 253 and 255 ^ 3 = 252. The same blit
    // again brings white back.
    ASSERT_TRUE(dc.BitBlt(20, 20, 8, 8, &memDC, 0, 0, SRCINVERT));
    EXPECT_EQ(RGB(254, 253, 252), dc.GetPixel(20, 20));
    ASSERT_TRUE(dc.BitBlt(20, 20, 8, 8, &memDC, 0, 0, SRCINVERT));
    EXPECT_EQ(before, Pixels());

    // DSTINVERT needs no source: red (255, 0, 0) becomes (0, 255, 255). SRCCOPY does need one, so
    // the null source below is refused.
    EXPECT_TRUE(dc.PatBlt(0, 0, 2, 2, DSTINVERT));
    EXPECT_EQ(RGB(0, 255, 255), dc.GetPixel(1, 1));
    EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST_F(Dc, OpaqueTextFillsItsCellAndTransparentTextDoesNot)
{
    CClientDC dc(&m_wnd);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
    dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent("Ab", 2);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, extent.cy);
    EXPECT_GT(extent.cx, 0);

    dc.SetBkColor(kBlue);
    dc.SetTextColor(kRed);
    dc.TextOut(1, 1, "Ab", 2);
    EXPECT_EQ(kBlue, dc.GetPixel(1, 1));
    // The cell starts at (1, 1), so its last pixel is (extent.cx, extent.cy) and one further
    // either way is still white.
    EXPECT_EQ(kBlue, dc.GetPixel(extent.cx, extent.cy));
    EXPECT_EQ(kWhite, dc.GetPixel(extent.cx + 1, 1));
    EXPECT_EQ(kWhite, dc.GetPixel(1, extent.cy + 1));

    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(30, 1, "Ab", 2);
    EXPECT_EQ(kWhite, dc.GetPixel(30, 1));
}

TEST_F(Dc, DrawTextPlacesTheLineByItsFlags)
{
    CClientDC dc(&m_wnd);
    dc.SetBkMode(TRANSPARENT);
    const CSize extent = dc.GetTextExtent("W", 1);
    CRect rcCalc(0, 0, 0, 0);
    // DT_CALCRECT measures and grows the rectangle without drawing, so these calls leave nothing
    // for Marked to find later.
    EXPECT_EQ(extent.cy, dc.DrawText("W", 1, &rcCalc, DT_CALCRECT | DT_SINGLELINE));
    EXPECT_EQ(CRect(0, 0, extent.cx, extent.cy), rcCalc);
    CRect rcTwo(0, 0, 0, 0);
    dc.DrawText("W\nW", -1, &rcTwo, DT_CALCRECT);
    EXPECT_EQ(2 * extent.cy, rcTwo.Height());
    // The prefix mark takes no room.
    CRect rcPrefix(0, 0, 0, 0);
    dc.DrawText("&W", -1, &rcPrefix, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(extent.cx, rcPrefix.Width());

    CRect rect(0, 0, 60, 40);
    const int nBottom = dc.DrawText("W", 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ((40 - extent.cy) / 2 + extent.cy, nBottom);
    const std::vector<CPoint> marked = Marked();
    ASSERT_FALSE(marked.empty());
    // Starts from a marked pixel, which is why the list must not be empty. Each pixel counts as a
    // 1 by 1 rectangle, making right and bottom exclusive like the cell's edges.
    CRect ink(marked.front(), CSize(1, 1));
    for (const CPoint& pt : marked)
        ink |= CRect(pt, CSize(1, 1));
    const int nLeft = (60 - extent.cx) / 2;
    const int nTop = (40 - extent.cy) / 2;
    // Ink may be smaller than its cell, so the bounds are limits and not exact positions.
    EXPECT_GE(ink.left, nLeft);
    EXPECT_LE(ink.right, nLeft + extent.cx);
    EXPECT_GE(ink.top, nTop);
    EXPECT_LE(ink.bottom, nTop + extent.cy);
}

TEST_F(Dc, FontsAskedByCellHeightGetThatCell)
{
    CClientDC dc(&m_wnd);
    for (const char* pszFace : {"MS Sans Serif", "Courier New", "Times New Roman", "System"}) {
        SCOPED_TRACE(pszFace);
        CFont font;
        // A positive height asks for the whole cell, which is what tmHeight reports; a negative
        // one would ask for the character height without internal leading.
        ASSERT_TRUE(font.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, pszFace));
        CFont* pOld = dc.SelectObject(&font);
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_NEAR(16, tm.tmHeight, 1);
        EXPECT_EQ(FW_BOLD, tm.tmWeight);
        // The font ends with this pass of the loop, so the old one goes back in first.
        dc.SelectObject(pOld);
    }
}

} // namespace
