/*
 * Checks the arithmetic that ties pixels to samples in a zoomed, horizontally scrolled pane. The
 * zoom is in samples per pixel, so zooming in makes it smaller. The extent and the pane's width
 * together set the scroll range, so the tests set the extent and call UpdateScroll before they
 * send scroll codes. Each test, and each table row that needs one, uses a fresh scroll object.
 */
#include <gtest/gtest.h>

#include "platform/base/ScrollCodes.h"
#include "views/LoopZoomScroll.h"

namespace {

struct CConversionCase
{
    const char* szName;
    float fZoom;
    LONG nFirst;
    int x;
    double dFactor;
    LONGLONG nTime;
};

// The result is (nFirst + x * fZoom) * dFactor, rounded: the second row is (1000 + 2 * 400) * 2000
// = 3600000. A negative column is not clamped to the first sample, as the last row shows.
const CConversionCase kConversions[] = {
    {"default zoom from the start", 400.0f, 0, 3, 1.0, 1200},
    {"scrolled, in uticks", 400.0f, 1000, 2, 2000.0, 3600000},
    {"half a sample rounds up", 0.5f, 0, 1, 1.0, 1},
    {"below half a sample rounds down", 0.25f, 0, 1, 1.0, 0},
    {"left of the first sample", 10.0f, 100, -3, 1.0, 70},
};

} // namespace

TEST(LoopZoomScroll, PixelToSampleRoundsAndScales)
{
    for (const CConversionCase& c : kConversions) {
        SCOPED_TRACE(c.szName);
        CLoopZoomScroll scroll;
        ASSERT_TRUE(scroll.SetZoom(c.fZoom));
        scroll.SetFirstSample(c.nFirst);
        EXPECT_EQ(c.nTime, scroll.PixelToSample(c.x, c.dFactor));
    }
}

TEST(LoopZoomScroll, SampleToPixelIsRelativeToTheFirstSampleAndLimited)
{
    CLoopZoomScroll scroll;
    scroll.SetFirstSample(4000);
    EXPECT_EQ(0, scroll.SampleToPixel(4000));
    // At the default zoom of 400, sample 6000 is 2000 samples, or 5 pixels, right of the first
    // one.
    EXPECT_EQ(5, scroll.SampleToPixel(6000));
    EXPECT_EQ(-10, scroll.SampleToPixel(0));
    ASSERT_TRUE(scroll.SetZoom(CLoopZoomScroll::kMinZoom));
    // Far samples are held to the signed 16-bit range instead of growing with the distance.
    EXPECT_EQ(32767, scroll.SampleToPixel(1000000));
    EXPECT_EQ(-32768, scroll.SampleToPixel(-1000000));
}

TEST(LoopZoomScroll, ZoomStepsStayWithinTheLimits)
{
    CLoopZoomScroll scroll;
    scroll.ZoomIn(false);
    // A plain step divides or multiplies by 1.2, so a step in and a step out cancel.
    EXPECT_FLOAT_EQ(400.0f / 1.2f, scroll.GetZoom());
    scroll.ZoomOut(false);
    EXPECT_FLOAT_EQ(400.0f, scroll.GetZoom());
    scroll.ZoomIn(true);
    EXPECT_EQ(CLoopZoomScroll::kMinZoom, scroll.GetZoom());
    scroll.ZoomIn(false);
    EXPECT_EQ(CLoopZoomScroll::kMinZoom, scroll.GetZoom());
    // From the closest zoom, one Shift step out reaches the widest within its 32 doublings.
    scroll.ZoomOut(true);
    EXPECT_EQ(CLoopZoomScroll::kMaxZoom, scroll.GetZoom());
    scroll.ZoomOut(false);
    EXPECT_EQ(CLoopZoomScroll::kMaxZoom, scroll.GetZoom());
}

TEST(LoopZoomScroll, FaderZoomIsTakenOnlyWhenNewAndWithinLimits)
{
    CLoopZoomScroll scroll;
    scroll.SetFirstSample(500);
    // 400 is already the zoom in force, so nothing is adopted. Refused values also leave the first
    // sample at 500, while an accepted one sends it back to 0.
    EXPECT_FALSE(scroll.AdoptZoom(400.0f));
    EXPECT_FALSE(scroll.AdoptZoom(0.01f));
    EXPECT_FALSE(scroll.AdoptZoom(200000.0f));
    EXPECT_EQ(500, scroll.GetFirstSample());
    EXPECT_TRUE(scroll.AdoptZoom(100.0f));
    EXPECT_EQ(100.0f, scroll.GetZoom());
    EXPECT_EQ(0, scroll.GetFirstSample());
}

TEST(LoopZoomScroll, ScrollStateFollowsThePaneWidth)
{
    CLoopZoomScroll scroll;
    scroll.SetExtent(400 * 1000);
    scroll.SetFirstSample(1234);
    // 400000 samples at 400 a pixel fill exactly 1000 pixels. Everything fits, so scrolling is
    // disabled and the first sample returns to 0.
    scroll.UpdateScroll(1000);
    EXPECT_FALSE(scroll.IsEnabled());
    EXPECT_EQ(0, scroll.GetFirstSample());

    scroll.SetFirstSample(100000);
    scroll.UpdateScroll(200);   // 80000 samples visible
    EXPECT_TRUE(scroll.IsEnabled());
    // The page is half the visible 80000 samples and the line a sixteenth. The furthest first
    // sample is 400000 - 80000 = 320000, or 800 pixels.
    EXPECT_EQ(40000, scroll.GetPage());
    EXPECT_EQ(5000, scroll.GetLine());
    EXPECT_EQ(320000, scroll.GetMaxFirst());
    EXPECT_EQ(800, scroll.GetMaxFirstPixels());
    EXPECT_EQ(250, scroll.GetThumb());
}

TEST(LoopZoomScroll, ScrollCodesMoveWithinTheRange)
{
    struct CCase
    {
        const char* szName;
        UINT nCode;
        int nThumb;
        LONG nFirst;
    };
    // Thumb values are in pixels: 400 * 400 = 160000, while 2000 would give 800000 and is held at
    // 320000.
    const CCase kCases[] = {
        {"line right", SB_LINERIGHT, 0, 105000},  {"line left", SB_LINELEFT, 0, 95000},
        {"page right", SB_PAGERIGHT, 0, 140000},  {"page left", SB_PAGELEFT, 0, 60000},
        {"thumb track", SB_THUMBTRACK, 400, 160000}, {"thumb track past the end", SB_THUMBTRACK, 2000, 320000},
        {"top", SB_LEFT, 0, 0},                   {"bottom", SB_RIGHT, 0, 320000},
        {"thumb position ignored", SB_THUMBPOSITION, 400, 100000},
        {"end scroll ignored", SB_ENDSCROLL, 0, 100000},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CLoopZoomScroll scroll;
        scroll.SetExtent(400 * 1000);
        scroll.UpdateScroll(200);
        // Set after UpdateScroll, which may reset the first sample and supplies the range that
        // OnScroll keeps to.
        scroll.SetFirstSample(100000);
        scroll.OnScroll(c.nCode, c.nThumb);
        EXPECT_EQ(c.nFirst, scroll.GetFirstSample());
    }
    CLoopZoomScroll atStart;
    atStart.SetExtent(400 * 1000);
    atStart.UpdateScroll(200);
    // False reports that the position did not move.
    EXPECT_FALSE(atStart.OnScroll(SB_LINELEFT, 0));
    EXPECT_EQ(0, atStart.GetFirstSample());
}

TEST(LoopZoomScroll, RulerStepsGrowWithTheZoom)
{
    struct CCase
    {
        float fZoom;
        LONG nMajor;
        LONG nMinor;
    };
    // Major steps are powers of ten, with minor steps a tenth of them. At zoom 10 a step of 1000
    // spans 100 pixels; at 11 it would span about 91, and the next power is taken.
    const CCase kCases[] = {
        {0.03125f, 10, 1}, {0.125f, 10, 1}, {0.25f, 100, 10}, {1.0f, 100, 10},
        {10.0f, 1000, 100}, {11.0f, 10000, 1000}, {400.0f, 100000, 10000},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.fZoom);
        LONG nMajor = 0;
        LONG nMinor = 0;
        CLoopZoomScroll::GetRulerSteps(c.fZoom, nMajor, nMinor);
        EXPECT_EQ(c.nMajor, nMajor);
        EXPECT_EQ(c.nMinor, nMinor);
    }
}
