#include <gtest/gtest.h>

#include <vector>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ColorTable.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/ui/ColorPens.h"
#include "views/TempoGraphModel.h"
#include "views/ui/TempoGraphPainter.h"

namespace {

constexpr int kPaintWidth = 400;
constexpr int kPaintHeight = 300;

// A song with 120.00 at tick 0, 90.00 at 1920 and 140.00 at 3840 in 4/4, painted into a
// memory bitmap at 20 ticks a pixel and the opening vertical scale.
class TempoGraphPainterTest : public ::testing::Test
{
protected:
    // The device context needs the window layer before the fixture is made.
    static void SetUpTestSuite() { InitUiForTesting(); }
    void SetUp() override
    {
        ASSERT_EQ(1, InitColorTable());
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, kPaintWidth, kPaintHeight));
        m_dc.SelectObject(&m_bitmap);
        for (auto [nTick, nTempo] : {std::pair{0, 12000}, {1920, 9000}, {3840, 14000}}) {
            CTempoEntry entry;
            entry.nTick = nTick;
            entry.nTempo = nTempo;
            ASSERT_TRUE(m_pSeq->GetTempoMap()->AddTempo(nullptr, entry, nullptr));
        }
        m_ruler.nZoom = 48;
        m_scene.pTempos = m_pSeq->GetTempoMap();
        m_scene.pMeters = m_pSeq->GetMeterMap();
        m_scene.pRuler = &m_ruler;
        m_scene.pScale = &m_scale;
        m_scene.size = CSize(kPaintWidth, kPaintHeight);
    }
    void TearDown() override
    {
        ExitColorTable();
        DeleteColorPens();
        CSeq::Destroy(m_pSeq);
    }
    void Paint() { PaintTempoGraph(&m_dc, m_scene, CRect(0, 0, kPaintWidth, kPaintHeight)); }
    COLORREF At(int x, int y) const { return m_dc.GetPixel(x, y); }
    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kPaintHeight; y += 3)
            for (int x = 0; x < kPaintWidth; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    int BlackNearLeftEdge(int y) const
    {
        int n = 0;
        for (int x = 0; x < 2; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                n += At(x, y + dy) == RGB(0, 0, 0);
        return n;
    }

    CSeq* m_pSeq = CSeq::Create();
    CDC m_dc;
    CBitmap m_bitmap;
    CTickRulerScale m_ruler;
    CTempoVertScale m_scale;
    CTempoGraphScene m_scene;
};

TEST_F(TempoGraphPainterTest, LevelsStepAtTheTickColumnsInTheGraphColour)
{
    m_scale.Set(25000, 100);   // the zero row inside the pane
    Paint();
    const COLORREF crGraph = GetAppColor(kTempoGraphLineColor);
    const int y0 = m_scale.RowOf(12000), y1 = m_scale.RowOf(9000), y2 = m_scale.RowOf(14000);
    EXPECT_EQ(crGraph, At(50, y0));
    EXPECT_EQ(crGraph, At(150, y1));
    EXPECT_EQ(crGraph, At(300, y2));
    EXPECT_EQ(crGraph, At(96, (y0 + y1) / 2));    // the step down at 1920
    EXPECT_EQ(crGraph, At(192, (y1 + y2) / 2));   // the step up at 3840
    EXPECT_NE(crGraph, At(150, y0));
    EXPECT_NE(crGraph, At(50, y1));
    // Rows from 8.00 down to the zero row are grey.
    EXPECT_EQ(kTempoGraphLowBandColor, At(50, m_scale.RowOf(400)));
    EXPECT_EQ(GetAppColor(kTempoGraphBackgroundColor), At(50, m_scale.RowOf(20000) + 5));
}

TEST_F(TempoGraphPainterTest, StartMarkerOnlyAtTheSongStart)
{
    Paint();
    const int y0 = m_scale.RowOf(12000);
    EXPECT_GT(BlackNearLeftEdge(y0), 0);
    m_scene.nStart = 960;
    Paint();
    EXPECT_EQ(0, BlackNearLeftEdge(y0));
}

TEST_F(TempoGraphPainterTest, OneEntryDrawsOneLevelAcross)
{
    CTempoEntry entry;
    entry.nTempo = 12000;
    ASSERT_TRUE(m_pSeq->GetTempoMap()->ReplaceAll(nullptr, entry));
    Paint();
    const int y = m_scale.RowOf(12000);
    for (int x : {5, 100, 250, kPaintWidth - 1})
        EXPECT_EQ(GetAppColor(kTempoGraphLineColor), At(x, y)) << x;
}

TEST_F(TempoGraphPainterTest, BeatLinesGoFrom121TicksAPixelMeasureLinesStay)
{
    const COLORREF crBeat = GetAppColor(kTempoGraphRuleColor);
    const COLORREF crMeasure = GetAppColor(kTempoGraphMeasureColor);
    const COLORREF crBack = GetAppColor(kTempoGraphBackgroundColor);
    ASSERT_NE(crBeat, crBack);
    ASSERT_NE(crMeasure, crBack);
    const int y = 20;   // between two value lines, above the graph
    struct Case { int nZoom; bool bBeats; };
    for (const Case& c : {Case{8, true}, Case{7, false}}) {   // 120 and 137 ticks a pixel
        m_ruler.nZoom = c.nZoom;
        Paint();
        EXPECT_EQ(c.bBeats ? crBeat : crBack, At(m_ruler.TicksToWidth(960), y)) << c.nZoom;
        EXPECT_EQ(crMeasure, At(m_ruler.TicksToWidth(3840), y)) << c.nZoom;
    }
}

TEST_F(TempoGraphPainterTest, NowLineAndSelectionAreInverted)
{
    m_scene.nSelFrom = 960;
    m_scene.nSelThru = 2880;
    Paint();
    const COLORREF crBack = GetAppColor(kTempoGraphBackgroundColor);
    EXPECT_EQ(crBack ^ 0xFFFFFF, At(60, 20));    // inside the band
    EXPECT_EQ(crBack, At(150, 20));              // right of it
    const std::vector<COLORREF> before = Pixels();
    InvertTempoNowLine(&m_dc, m_scene, 3000);
    EXPECT_EQ(crBack ^ 0xFFFFFF, At(m_ruler.TicksToWidth(3000), 20));
    InvertTempoNowLine(&m_dc, m_scene, 3000);
    EXPECT_EQ(before, Pixels());
    InvertTempoNowLine(&m_dc, m_scene, 100000);   // beyond the right edge: nothing
    EXPECT_EQ(before, Pixels());
}

// The pane's empty part below the zero row is painted too: a second paint shows what the first
// did, the now line there included, not the line inverted away.
TEST_F(TempoGraphPainterTest, APaintAgainShowsTheSamePaneBelowTheZeroRowToo)
{
    m_scale.Set(25000, 200);   // the zero row well inside the pane
    ASSERT_LT(m_scale.RowOf(0) + 10, kPaintHeight);
    m_scene.nNow = 480;
    Paint();
    const int x = m_ruler.TicksToWidth(480);
    const COLORREF crBack = GetAppColor(kTempoGraphBackgroundColor);
    EXPECT_EQ(crBack ^ 0xFFFFFF, At(x, kPaintHeight - 2)) << "the now line below the zero row";
    const std::vector<COLORREF> first = Pixels();
    Paint();
    EXPECT_EQ(first, Pixels());
}

TEST_F(TempoGraphPainterTest, ScaleLinesEveryTwentyPixelsDownToTheZeroRow)
{
    // Rows of the scale's lines along its right edge, where no label reaches.
    auto lineRows = [this] {
        std::vector<int> rows;
        for (int y = 0; y < kPaintHeight; ++y)
            if (At(kPaintWidth - 1, y) == GetSysColor(COLOR_BTNTEXT))
                rows.push_back(y);
        return rows;
    };
    m_scale.Set(2050, 10);   // lines at 20.00, 18.00, ... 2.00 and the zero row 205
    PaintTempoScale(&m_dc, m_scale, CSize(kPaintWidth, kPaintHeight));
    EXPECT_EQ((std::vector<int>{5, 25, 45, 65, 85, 105, 125, 145, 165, 185, 205}), lineRows());
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), At(kPaintWidth - 1, 250));

    m_scale.Set(25000, 100);   // the zero row at 250
    PaintTempoScale(&m_dc, m_scale, CSize(kPaintWidth, kPaintHeight));
    const std::vector<int> rows = lineRows();
    ASSERT_EQ(13u, rows.size());
    EXPECT_EQ(10, rows.front());   // 240.00
    EXPECT_EQ(250, rows.back());
}

}  // namespace
