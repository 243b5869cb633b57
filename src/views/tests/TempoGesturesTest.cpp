#include <gtest/gtest.h>

#include "views/TempoGestures.h"
#include "views/TempoGraphModel.h"

namespace {

// 20 ticks a column from tick 1000; top 20000 at 10 tempo units a row.
int TickOf(int x)
{
    return 1000 + x * 20;
}

class TempoGesturesTest : public ::testing::Test
{
protected:
    TempoGesturesTest() { m_scale.Set(20000, 10); }
    CTempoVertScale m_scale;
};

TEST_F(TempoGesturesTest, LowestRowAndClamping)
{
    EXPECT_EQ(250, TempoDrawLowestRow(100, 400));   // the zero row is higher
    EXPECT_EQ(300, TempoDrawLowestRow(10, 300));    // the pane's bottom is higher
    EXPECT_EQ(800, ClampDrawnTempo(5));
    EXPECT_EQ(25000, ClampDrawnTempo(26000));
    EXPECT_EQ(12345, ClampDrawnTempo(12345));
}

TEST_F(TempoGesturesTest, StrokeOnOneRowGivesOneChangeAtItsLeftmostColumn)
{
    CFreeDrawStroke stroke;
    ASSERT_TRUE(stroke.Begin(400, 2000));
    EXPECT_EQ(CRect(50, 800, 50, 2000), stroke.AddPoint(50, 800));
    EXPECT_EQ(CRect(40, 800, 50, 2000), stroke.AddPoint(40, 800));
    stroke.AddPoint(90, 800);
    stroke.AddPoint(60, 800);
    ASSERT_TRUE(stroke.HasRange());
    EXPECT_EQ(40, stroke.Leftmost());
    EXPECT_EQ(90, stroke.Rightmost());
    const std::vector<CDrawnTempo> wanted = {{TickOf(40), 12000}};
    EXPECT_EQ(wanted, stroke.Entries(&TickOf, m_scale, nullptr));
}

TEST_F(TempoGesturesTest, StrokeIsClampedIntoThePaneAndTheTempoRange)
{
    CFreeDrawStroke stroke;
    ASSERT_TRUE(stroke.Begin(100, 1990));
    stroke.AddPoint(-20, -5);     // column 0, row 0: the top's tempo
    stroke.AddPoint(10, 1950);    // in the grey band: 8.00
    stroke.AddPoint(500, 1000);   // column 99
    const std::vector<CDrawnTempo> wanted = {{TickOf(0), 20000}, {TickOf(10), 800}, {TickOf(99), 10000}};
    EXPECT_EQ(wanted, stroke.Entries(&TickOf, m_scale, nullptr));
}

TEST_F(TempoGesturesTest, SnappedNeighboursKeepBothInColumnOrder)
{
    CFreeDrawStroke stroke;
    ASSERT_TRUE(stroke.Begin(100, 1990));
    stroke.AddPoint(10, 800);
    stroke.AddPoint(11, 900);
    const auto snap = [](int nTick) { return nTick / 960 * 960; };
    const std::vector<CDrawnTempo> entries = stroke.Entries(&TickOf, m_scale, snap);
    // Added in order, the later column's tempo replaces the earlier one at the shared tick.
    const std::vector<CDrawnTempo> wanted = {{960, 12000}, {960, 11000}};
    EXPECT_EQ(wanted, entries);
}

TEST_F(TempoGesturesTest, LineEntries)
{
    struct Case { CPoint pt0; CPoint pt1; std::vector<CDrawnTempo> wanted; };
    const Case cases[] = {
        // Horizontal and vertical lines give one change each, at the press point's row.
        {{10, 100}, {50, 100}, {{TickOf(10), 19000}}},
        {{30, 100}, {30, 300}, {{TickOf(30), 19000}}},
        // A slope of one row per column gives a change at each column.
        {{0, 100}, {3, 103}, {{TickOf(0), 19000}, {TickOf(1), 18990}, {TickOf(2), 18980}, {TickOf(3), 18970}}},
        // Two columns a row: interpolated from the press point, truncated.
        {{0, 0}, {4, 2}, {{TickOf(0), 20000}, {TickOf(2), 19990}, {TickOf(4), 19980}}},
        // Right to left, from the press point: the rows truncate the other way.
        {{4, 2}, {0, 0}, {{TickOf(0), 20000}, {TickOf(1), 19990}, {TickOf(3), 19980}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wanted, LineDrawEntries(c.pt0, c.pt1, &TickOf, m_scale)) << c.pt0.x << "," << c.pt0.y;
}

TEST(TempoEraseStroke, ReachesPastTheRightEdgeAndStopsAtTheLeft)
{
    CEraseStroke stroke;
    stroke.Begin(400);
    EXPECT_FALSE(stroke.HasRange());
    EXPECT_EQ(CRect(300, 50, 300, 200), stroke.AddPoint(300, 50, 200));
    EXPECT_EQ(CRect(300, 0, 650, 200), stroke.AddPoint(650, -10, 200));   // past the right edge
    EXPECT_EQ(CRect(0, 20, 650, 200), stroke.AddPoint(-40, 20, 200));     // left of the pane: 0
    ASSERT_TRUE(stroke.HasRange());
    EXPECT_EQ(0, stroke.Leftmost());
    EXPECT_EQ(650, stroke.Rightmost());
    stroke.Begin(400);
    stroke.AddPoint(120, 10, 200);   // a click alone is a range of one column
    EXPECT_TRUE(stroke.HasRange());
    EXPECT_EQ(120, stroke.Leftmost());
    EXPECT_EQ(120, stroke.Rightmost());
}

TEST(TempoSelectExtend, ShiftClickMovesTheNearerEnd)
{
    struct Case { int nClick; int nLow; int nHigh; };
    const Case cases[] = {
        {5000, 1000, 5000},   // right of the range
        {500, 500, 3000},     // left of it
        {1500, 1500, 3000},   // nearer the low end
        {2500, 1000, 2500},   // nearer the high end
        {2000, 1000, 2000},   // as near: the high end
    };
    for (const Case& c : cases) {
        int nLow = 1000, nHigh = 3000;
        ExtendTickRange(c.nClick, nLow, nHigh);
        EXPECT_EQ(c.nLow, nLow) << c.nClick;
        EXPECT_EQ(c.nHigh, nHigh) << c.nClick;
    }
}

}  // namespace
