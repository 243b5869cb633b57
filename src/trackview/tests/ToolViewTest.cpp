/*
 * Checks how a tool view turns mouse drags into time and row rectangles and these into pixels,
 * using a small fixed pane and a test ruler instead of a window. The view needs its ruler, and
 * where it matters its time origin, before it converts anything. A drag is snapped first and the
 * snapped rectangle is then drawn; drops and the nearness test for the last node are checked apart
 * from that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "trackview/ToolView.h"
#include "trackview/tests/TrackViewTestRows.h"

namespace {

// Ticks to uticks.
constexpr LONGLONG T(LONGLONG nTicks)
{
    return nTicks * kTestUTick;
}

// A pane of four visible strips of 20 pixels, 400 pixels wide; strip positions are the rows.
class CTestToolView : public CToolView
{
public:
    static constexpr int kStrips = 4;
    static constexpr int kHeight = 20;
    CTestToolView()
    {
        RECT rc;
        rc.right = 400;
        rc.bottom = 200;
        SetPaneRect(rc);
    }
    RECT GetRowRect(int nRow) const override
    {
        // A row outside the four strips returns the rectangle untouched, which the last test
        // expects to equal an empty RECT.
        RECT rc;
        if (nRow < 0 || nRow >= kStrips)
            return rc;
        rc.right = 400;
        rc.top = nRow * kHeight;
        rc.bottom = rc.top + kHeight;
        return rc;
    }
    int StripPosOfRow(int nRow) const override { return nRow; }
    int RowOfStripPos(int nPos) const override { return nPos; }
    int GetVisibleStripCount() const override { return kStrips; }
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// A lasso drawn backwards (right to left, bottom to top) snaps and draws as the same lasso
// drawn forwards; one that starts before the time origin is drawn from 10 pixels left of the
// pane; one past the visible span ends 10 pixels right of it; rows past the strips count 18.
TEST(ToolView, DragRectanglesSnapOutwardAndDrawTheSameEitherWay)
{
    struct CCase { const char* szName; LONGLONG nOrigin; CTimeTrackRect drawn; CTimeTrackRect snapped;
                   LONG nLeft; LONG nTop; LONG nRight; LONG nBottom; };
    // 96 pixels a quarter note: 10 ticks a pixel.
    const CCase kCases[] = {
        {"forwards", 0, {T(1060), T(3140), 1, 2}, {T(960), T(3840), 1, 2}, 96, 20, 384, 60},
        {"backwards", 0, {T(3140), T(1060), 2, 1}, {T(960), T(3840), 1, 2}, 96, 20, 384, 60},
        {"an end on a grid point moves one step out", 0, {T(960), T(1920), 0, 0}, {T(960), T(2880), 0, 0},
         96, 0, 288, 20},
        {"starting before the origin", T(3840), {T(3000), T(4140), 0, 1}, {T(-960), T(960), 0, 1},
         -10, 0, 96, 40},
        {"ending past the pane", 0, {T(100), T(9000), 0, 0}, {T(0), T(9600), 0, 0}, 0, 0, 410, 20},
        {"rows past the strips", 0, {T(960), T(1920), 3, 5}, {T(960), T(2880), 3, 5}, 96, 60, 288, 134},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTrackViewSong song;
        CTestRuler ruler(song, 96.0f);
        CTestToolView view;
        // The view is given a pointer, so the ruler is declared before it and outlives it.
        view.SetRuler(&ruler);
        view.SetTimeOrigin(c.nOrigin);
        CTimeTrackRect rect = c.drawn;
        view.SnapDragRect(rect);
        EXPECT_EQ(c.snapped.nStart, rect.nStart);
        EXPECT_EQ(c.snapped.nEnd, rect.nEnd);
        EXPECT_EQ(c.snapped.nTop, rect.nTop);
        EXPECT_EQ(c.snapped.nBottom, rect.nBottom);
        // Takes the snapped rectangle, from which the origin has already been subtracted.
        const RECT rc = view.DragRectToPixels(rect);
        EXPECT_EQ(c.nLeft, rc.left);
        EXPECT_EQ(c.nTop, rc.top);
        EXPECT_EQ(c.nRight, rc.right);
        EXPECT_EQ(c.nBottom, rc.bottom);
    }
}

TEST(ToolView, DropRectClampsRowsAndAppliesTheGrabOffset)
{
    struct CCase { const char* szName; int x; int nRow; CDragSpan span; CTimeTrackRect expected; };
    // Pixel 96 is tick 960; less the grab offset of 240 it starts at 720 and ends 480 later, at
    // 1200. The span's third value comes off the row and its fourth is added for the bottom: row 2
    // gives 2 - 1 = 1 and 1 + 2 = 3. Row 9 would give 8, which is held at the strip count, 4.
    const CCase kCases[] = {
        {"the grabbed row's offset", 96, 2, {T(0), T(480), 1, 2, T(240)}, {T(720), T(1200), 1, 3}},
        {"an offset above the row starts at row 0", 96, 1, {T(0), T(480), 3, 1, 0}, {T(960), T(1440), 0, 1}},
        {"beyond the strips, limited to the strip count", 96, 9, {T(0), T(480), 1, 2, 0}, {T(960), T(1440), 4, 6}},
        {"a grab offset past the origin starts at 0", 10, 0, {T(0), T(480), 0, 1, T(500)}, {0, T(480), 0, 1}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTrackViewSong song;
        CTestRuler ruler(song, 96.0f);
        CTestToolView view;
        view.SetRuler(&ruler);
        const CTimeTrackRect rect = view.DropRectAt(c.x, c.nRow, c.span);
        // The start comes from a pixel and may be off by a tick, but the length of the span must
        // be kept exactly.
        EXPECT_NEAR(c.expected.nStart, rect.nStart, kTestUTick);
        EXPECT_EQ(rect.nStart + (c.span.nEnd - c.span.nStart), rect.nEnd);
        EXPECT_EQ(c.expected.nTop, rect.nTop);
        EXPECT_EQ(c.expected.nBottom, rect.nBottom);
    }
}

TEST(ToolView, LastNodeIsNearWithinBothTolerances)
{
    struct CCase { const char* szName; std::vector<CShapeItemPoint> items; LONGLONG nSamples; double dValue;
                   bool bNear; };
    const std::vector<CShapeItemPoint> kEnd = {{1, 0, 0.2}, {CShapeItemPoint::kSegmentEnd, 100000, 0.5}};
    // Both distances count in either direction, and 20000 samples is already too far. The last row
    // matches time and value exactly and still fails, because its item is not a segment end.
    const CCase kCases[] = {
        {"an empty list", {}, 100000, 0.5, false},
        {"19999 samples and 0.099 away", kEnd, 119999, 0.599, true},
        {"19999 samples before", kEnd, 80001, 0.401, true},
        {"20000 samples away", kEnd, 120000, 0.5, false},
        {"just over 0.1 away in value", kEnd, 100000, 0.601, false},
        {"a last item that is not a segment end", {{1, 100000, 0.5}}, 100000, 0.5, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bNear, CToolView::IsNearLastNode(c.items, c.nSamples, c.dValue));
    }
}

// Without a ruler the conversions give 0 and the snap only orders the rectangle.
TEST(ToolView, WithoutARulerNothingConverts)
{
    CTestToolView view;
    CTimeTrackRect rect{T(500), T(100), 1, 0};
    // The ends 500 and 100 change places but are not moved to a grid, which would need the ruler.
    view.SnapDragRect(rect);
    EXPECT_EQ(T(100), rect.nStart);
    EXPECT_EQ(T(500), rect.nEnd);
    EXPECT_EQ(0, view.TimeToPixel(T(960)));
    EXPECT_EQ(0, view.GetStepAt(T(960)));
    EXPECT_TRUE(SameRect(view.GetRowRect(9), RECT{}));
}
