/*
 * Checks the arithmetic behind the tempo graph: vertical zoom and scroll, the stepped path, the
 * scale's values and the readout. Tempos are integers in hundredths, so 12000 is 120.00, and the
 * vertical zoom is the number of those units per pixel row. The scale turns tempos into rows
 * counted down from its top, and the path builder combines it with a tick ruler and a tempo map.
 * Tests that need a map or a sequence take them from a fixture that creates a new sequence for
 * each test.
 */
#include <gtest/gtest.h>

#include "model/Seq.h"
#include "model/TempoMap.h"
#include "uikit/TimeRulerModel.h"
#include "views/TempoGraphModel.h"

namespace {

class TempoGraphModelTest : public ::testing::Test
{
protected:
    TempoGraphModelTest() : m_pSeq(CSeq::Create()) {}
    ~TempoGraphModelTest() override { CSeq::Destroy(m_pSeq); }

    CTempoMap& Map() { return *m_pSeq->GetTempoMap(); }
    void Add(int nTick, int nTempo)
    {
        CTempoEntry entry;
        entry.nTick = nTick;
        entry.nTempo = nTempo;
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // entry missing.
        ASSERT_TRUE(Map().AddTempo(nullptr, entry, nullptr));
    }
    // 120.00 at 0, 90.00 at 1920, 140.00 at 3840.
    void AddThreeTempos()
    {
        Add(0, 12000);
        Add(1920, 9000);
        Add(3840, 14000);
    }

    CSeq* m_pSeq;
};

TEST(TempoVertZoom, StepsAndLimits)
{
    struct Case { int nZoom; bool bShift; int nIn; int nOut; };
    // The plain steps fit four fifths rounded down going in and five quarters rounded up going
    // out: 64 gives 51 and 80, 5 gives 4 and 7. Rounding up lets 1 grow to 2 instead of sticking.
    // Shift goes straight to the limit.
    const Case cases[] = {
        {5, false, 4, 7}, {2, false, 1, 3}, {1, false, 1, 2}, {99, false, 79, 100},
        {100, false, 80, 100}, {64, false, 51, 80}, {5, true, 1, 100}, {1, true, 1, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nIn, TempoVertZoomIn(c.nZoom, c.bShift)) << c.nZoom << " " << c.bShift;
        EXPECT_EQ(c.nOut, TempoVertZoomOut(c.nZoom, c.bShift)) << c.nZoom << " " << c.bShift;
    }
    EXPECT_EQ(1, ClampTempoVertZoom(0));
    EXPECT_EQ(100, ClampTempoVertZoom(500));
    EXPECT_EQ(37, ClampTempoVertZoom(37));
}

TEST(TempoVertScale, RowsAndTempos)
{
    CTempoVertScale scale;
    EXPECT_EQ(25000, scale.GetTop());
    EXPECT_EQ(64, scale.GetZoom());
    scale.Set(20000, 10);
    EXPECT_EQ(800, scale.RowOf(12000));
    // The tempo is 5 above the top, and -5 / 10 truncates to 0, so it shares the top row.
    EXPECT_EQ(0, scale.RowOf(20005));   // integer division toward zero
    EXPECT_EQ(12000, scale.TempoAt(800));
    // The scroll position counts down from the highest tempo: 25000 - 20000.
    EXPECT_EQ(5000, scale.ScrollPos());
    // Set brings values into range instead of refusing them; a zoom of 0 becomes 1, which keeps
    // the row division valid.
    scale.Set(30000, 0);
    EXPECT_EQ(25000, scale.GetTop());
    EXPECT_EQ(1, scale.GetZoom());
}

TEST(TempoVertScale, ZoomKeepsTheMiddleAndUndoWalksBack)
{
    CTempoVertScale scale;
    scale.Set(20000, 10);
    // Unlike Set, SetZoom refuses a zoom outside 1 to 100 and then records no undo step.
    EXPECT_FALSE(scale.SetZoom(0, 200));
    EXPECT_FALSE(scale.SetZoom(101, 200));
    EXPECT_EQ(0, scale.HistoryCount());
    ASSERT_TRUE(scale.SetZoom(20, 200));
    // The pane's middle stays at 19000: half of 200 rows is 1000 units at zoom 10 and 2000 at zoom
    // 20, so the top rises to 21000.
    EXPECT_EQ(20000 + 200 * 20 / 2 - 200 * 10 / 2, scale.GetTop());
    EXPECT_EQ(20, scale.GetZoom());
    ASSERT_TRUE(scale.SetZoom(100, 200));
    // Keeping the middle would need a top of 19000 + 10000 = 29000. The cap loses that middle, so
    // undo has to restore a saved top as well as the zoom.
    EXPECT_EQ(25000, scale.GetTop());   // capped
    ASSERT_TRUE(scale.UndoZoom());
    EXPECT_EQ(21000, scale.GetTop());
    EXPECT_EQ(20, scale.GetZoom());
    ASSERT_TRUE(scale.UndoZoom());
    EXPECT_EQ(20000, scale.GetTop());
    EXPECT_EQ(10, scale.GetZoom());
    EXPECT_FALSE(scale.UndoZoom());

    scale.CenterOn(12000, 201);
    // Half of 201 rows is 100 in integer division.
    EXPECT_EQ(12000 + 100 * 10, scale.GetTop());
    scale.CenterOn(24000, 400);
    EXPECT_EQ(25000, scale.GetTop());
}

TEST(TempoVertScale, BandZoom)
{
    CTempoVertScale scale;
    scale.Set(20000, 50);
    // The first pair is the shown range's top and bottom, the second the band's. A band with its
    // top at 0 is refused and leaves no undo step.
    EXPECT_FALSE(scale.ZoomToRange(20000, 10000, 0, -50));
    EXPECT_EQ(0, scale.HistoryCount());
    ASSERT_TRUE(scale.ZoomToRange(20000, 10000, 15000, 13000));
    EXPECT_EQ(10, scale.GetZoom());   // 2000 / 10000 x 50
    EXPECT_EQ(15000, scale.GetTop());
    ASSERT_TRUE(scale.ZoomToRange(20000, 10000, 15000, 14990));
    EXPECT_EQ(1, scale.GetZoom());    // at least 1
    // The shown range is 100 units at zoom 1, so a band of 25000 would need zoom 250.
    ASSERT_TRUE(scale.ZoomToRange(200, 100, 25000, -10));
    EXPECT_EQ(100, scale.GetZoom());  // at most 100, the bottom taken as 0
    EXPECT_EQ(3, scale.HistoryCount());
}

TEST(TempoVertScale, ScrollRules)
{
    // A pane 100 pixels high at zoom 10 shows a page of 1000.
    struct Case { int nTop; UINT nCode; int nThumb; int nWanted; bool bChanged; };
    // A line is 20 rows, 200 units here. The lowest top is one more than a page, 1001: paging down
    // from 1500 stops there. A line down is refused at 1001 but may pass below it from 1002,
    // giving 802. Thumb tracking sets 25000 - 5000 = 20000, and the final thumb position is
    // ignored.
    const Case cases[] = {
        {20000, SB_LINEUP, 0, 20200, true},
        {24900, SB_LINEUP, 0, 25000, true},
        {25000, SB_LINEUP, 0, 25000, false},
        {20000, SB_LINEDOWN, 0, 19800, true},
        {1002, SB_LINEDOWN, 0, 802, true},
        {1001, SB_LINEDOWN, 0, 1001, false},
        {1100, SB_LINEDOWN, 0, 900, true},
        {20000, SB_PAGEUP, 0, 21000, true},
        {24500, SB_PAGEUP, 0, 25000, true},
        {20000, SB_PAGEDOWN, 0, 19000, true},
        {1500, SB_PAGEDOWN, 0, 1001, true},
        {1001, SB_PAGEDOWN, 0, 1001, false},
        {3000, SB_TOP, 0, 25000, true},
        {3000, SB_BOTTOM, 0, 1001, true},
        {3000, SB_THUMBTRACK, 5000, 20000, true},
        {3000, SB_THUMBPOSITION, 22000, 3000, false},
    };
    for (const Case& c : cases) {
        CTempoVertScale scale;
        scale.Set(c.nTop, 10);
        EXPECT_EQ(c.bChanged, scale.Scroll(c.nCode, c.nThumb, 100)) << c.nTop << " " << c.nCode;
        EXPECT_EQ(c.nWanted, scale.GetTop()) << c.nTop << " " << c.nCode;
    }
    // Line down can go below a page, down to 0.
    CTempoVertScale scale;
    scale.Set(150, 1);
    EXPECT_TRUE(scale.Scroll(SB_LINEDOWN, 0, 100));
    EXPECT_EQ(130, scale.GetTop());
    // One row at zoom 100 makes a page of 100, so 101 is already the lowest top.
    scale.Set(101, 100);
    EXPECT_FALSE(scale.Scroll(SB_LINEDOWN, 0, 1));
}

TEST_F(TempoGraphModelTest, GraphStepsAtTheTickColumns)
{
    AddThreeTempos();
    CTickRulerScale ruler;
    ruler.nZoom = 48;   // 20 ticks a pixel: 1920 is column 96
    CTempoVertScale scale;
    scale.Set(25000, 64);
    CTempoGraphShape shape;
    BuildTempoGraph(Map(), 0, &ruler, scale, 400, shape);
    EXPECT_TRUE(shape.bStartMarker);
    const int y0 = (25000 - 12000) / 64, y1 = (25000 - 9000) / 64, y2 = (25000 - 14000) / 64;
    // Each change adds two points in its column, the old level and then the new one, which draws a
    // vertical step. The last level runs on to the pane's width.
    const std::vector<CPoint> wanted = {{0, y0}, {96, y0}, {96, y1}, {192, y1}, {192, y2}, {400, y2}};
    EXPECT_EQ(wanted, shape.path);

    // Scrolled right: the marker goes, the level in force starts at the left edge.
    BuildTempoGraph(Map(), 960, &ruler, scale, 400, shape);
    // The same shape object is filled again, so each build has to replace the earlier path and
    // marker. From tick 960, the change at 1920 moves to column 960 / 20 = 48.
    EXPECT_FALSE(shape.bStartMarker);
    const std::vector<CPoint> scrolled = {{0, y0}, {48, y0}, {48, y1}, {144, y1}, {144, y2}, {400, y2}};
    EXPECT_EQ(scrolled, shape.path);

    // A narrow pane stops at the first entry beyond its right edge, capped at the width.
    BuildTempoGraph(Map(), 0, &ruler, scale, 50, shape);
    // The change at column 96 lies outside 50 columns, so its level is not drawn.
    const std::vector<CPoint> narrow = {{0, y0}, {50, y0}};
    EXPECT_EQ(narrow, shape.path);
}

TEST_F(TempoGraphModelTest, OneEntryDrawsOneLevelAcross)
{
    Add(0, 12000);
    CTickRulerScale ruler;
    CTempoVertScale scale;
    CTempoGraphShape shape;
    BuildTempoGraph(Map(), 0, &ruler, scale, 300, shape);
    const int y = (25000 - 12000) / 64;
    const std::vector<CPoint> wanted = {{0, y}, {300, y}};
    EXPECT_EQ(wanted, shape.path);
    EXPECT_TRUE(shape.bStartMarker);
    // Without a ruler, every tick would have no scale to use; the result is column 0.
    EXPECT_EQ(0, TempoTickToX(960, nullptr));
}

TEST(TempoScaleValues, EveryTwentyPixels)
{
    CTempoVertScale scale;
    scale.Set(20050, 10);   // a step of 200: 20000, 19800, ...
    const std::vector<int> graphLines = TempoScaleValues(scale, 800, 3000);
    ASSERT_FALSE(graphLines.empty());
    // Values are multiples of the step, so the first is 20000, just under the top of 20050.
    EXPECT_EQ(20000, graphLines.front());
    EXPECT_EQ(800, graphLines.back());
    EXPECT_EQ(size_t((20000 - 800) / 200 + 1), graphLines.size());
    // The scale's labels go down to 0 but not below the zero row; rows limit them too.
    EXPECT_EQ(0, TempoScaleValues(scale, 0, 2005).back());
    // 105 rows reach down to 20050 - 1050 = 19000, which is the fifth step below 20000.
    EXPECT_EQ(20000 - 200 * 5, TempoScaleValues(scale, 0, 105).back());
}

TEST_F(TempoGraphModelTest, ReadoutChangesOnlyWithItsPair)
{
    CTempoReadout readout;
    // The first update counts as a change; after that, a new tick or a new tempo alone is enough.
    EXPECT_TRUE(readout.Update(0, 12000));
    EXPECT_FALSE(readout.Update(0, 12000));
    EXPECT_TRUE(readout.Update(1, 12000));
    EXPECT_TRUE(readout.Update(1, 11990));
    EXPECT_FALSE(readout.Update(1, 11990));

    const CString text = CTempoReadout::Format(1920, 12345, m_pSeq);
    const std::string s = text.c_str();
    ASSERT_NE(std::string::npos, s.find('\n'));
    EXPECT_EQ("123.45", s.substr(s.find('\n') + 1));
    EXPECT_FALSE(s.substr(0, s.find('\n')).empty());
    const std::string low = CTempoReadout::Format(1920, 799, m_pSeq).c_str();
    // A tempo of 7.99 is below the lowest one shown, so nothing follows the line break.
    EXPECT_EQ('\n', low.back());
}

}  // namespace
