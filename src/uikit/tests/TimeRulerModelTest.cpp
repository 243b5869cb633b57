/*
 * Pins down the arithmetic behind the time ruler: zoom steps, pixel and time conversions,
 * scrolling, hit tests, drags and the layout of scale marks. Tables of rows run through free
 * functions such as ComputeRulerScroll and HitTestMarkerBand, with exact integers expected, so a
 * change in rounding or in an inclusive bound shows up as a failure. The history and drag tests
 * instead drive one object through a sequence, where each result depends on the calls before it.
 * Tests that need tempo or meter build their own CTestSong and change only that one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/TempoMap.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/tests/PropTestSupport.h"

namespace {

// Collects the zooms that repeated single steps pass through. The loop ends when a step returns
// its own input, so RulerZoomIn must settle at the maximum or this would not finish.
std::vector<int> ZoomInSteps(int nZoom, int nMaximum)
{
    std::vector<int> steps;
    // The body assigns nNext to nZoom before the loop expression runs, so each step starts from
    // the zoom just recorded.
    for (int nNext = RulerZoomIn(nZoom, nMaximum, false); nNext != nZoom; nNext = RulerZoomIn(nZoom, nMaximum, false))
        steps.push_back(nZoom = nNext);
    return steps;
}

std::vector<int> ZoomOutSteps(int nZoom)
{
    std::vector<int> steps;
    for (int nNext = RulerZoomOut(nZoom, false); nNext != nZoom; nNext = RulerZoomOut(nZoom, false))
        steps.push_back(nZoom = nNext);
    return steps;
}

}  // namespace

TEST(TimeRulerZoom, IntegerStepsStopAtTheirLimits)
{
    // A step in is a factor of 1.25 rounded up: 10 gives 12.5, so 13, and 13 gives 16.25, so 17.
    // From 87 the result 108.75 is cut to the maximum of 100.
    EXPECT_EQ((std::vector<int>{13, 17, 22, 28, 35, 44, 55, 69, 87, 100}), ZoomInSteps(10, 100));
    EXPECT_EQ((std::vector<int>{125, 157, 197, 247, 309, 387, 400}), ZoomInSteps(100, 400));
    // A step out is a factor of 0.8 rounded down: 64 gives 51.2, so 51. Rounding down keeps small
    // zooms moving, as 2 gives 1.6 and so reaches 1.
    EXPECT_EQ((std::vector<int>{80, 64, 51, 40, 32, 25, 20, 16, 12, 9, 7, 5, 4, 3, 2, 1}), ZoomOutSteps(100));
    // At the limits the commands are disabled: the step is the zoom itself.
    EXPECT_EQ(100, RulerZoomIn(100, 100, false));
    EXPECT_EQ(1, RulerZoomOut(1, false));
    // With the last argument true the zoom jumps straight to its limit, whatever the start.
    EXPECT_EQ(400, RulerZoomIn(17, 400, true));
    EXPECT_EQ(1, RulerZoomOut(17, true));
}

TEST(TimeRulerZoom, FloatStepsAreNotRounded)
{
    EXPECT_FLOAT_EQ(12.5f, RulerZoomIn(10.0f, kXRulerMaxZoom, false));
    EXPECT_FLOAT_EQ(15.625f, RulerZoomIn(12.5f, kXRulerMaxZoom, false));
    // 1.2 times 0.8 is 0.96, which is raised to the lower limit of 1.
    EXPECT_FLOAT_EQ(1.0f, RulerZoomOut(1.2f, false));
    EXPECT_EQ(kXRulerMaxZoom, RulerZoomIn(3000000.0f, kXRulerMaxZoom, false));
    EXPECT_EQ(kXRulerMaxZoom, RulerZoomIn(kXRulerMaxZoom, kXRulerMaxZoom, false));
    EXPECT_EQ(1.0f, RulerZoomOut(1.0f, false));
}

TEST(TimeRulerZoom, HistoryRestoresNewestFirst)
{
    CZoomHistory<float, LONGLONG> history;
    CZoomHistory<float, LONGLONG>::Step step{0.0f, 0};
    // Popping an empty history reports false instead of delivering a step.
    EXPECT_FALSE(history.Pop(step));
    history.Push(10.0f, 100);
    history.Push(12.5f, 200);
    ASSERT_TRUE(history.Pop(step));
    EXPECT_EQ(12.5f, step.zoom);
    EXPECT_EQ(200, step.start);
    ASSERT_TRUE(history.Pop(step));
    EXPECT_EQ(100, step.start);
    EXPECT_TRUE(history.IsEmpty());
}

TEST(TimeRulerConversions, TickScaleTruncatesWithWideProducts)
{
    CTickRulerScale scale;
    scale.nZoom = 13;
    // The zoom is the width in pixels of 960 ticks, so 960 ticks give 13. Negative widths truncate
    // toward zero, not down.
    EXPECT_EQ(13, scale.TicksToWidth(960));
    EXPECT_EQ(-13, scale.TicksToWidth(-960));
    // 960 / 13 is 73.8, truncated to 73.
    EXPECT_EQ(73, scale.WidthToTicks(1));
    // The product 2000000000 * 13 is 26000000000, so it needs 64 bits before the division by 960.
    EXPECT_EQ(27083333, scale.TicksToWidth(2000000000));   // no 32-bit overflow
    // XOf subtracts two truncated widths: 13000 / 960 gives 13, 1300 / 960 gives 1, so x is 12.
    // Positions computed this way share the rounding of the absolute scale.
    EXPECT_EQ(scale.TicksToWidth(1000) - scale.TicksToWidth(100), scale.XOf(1000, 100));
}

TEST(TimeRulerConversions, UTickScaleClampsTo16Bits)
{
    CUTickRulerScale scale;
    scale.SetZoom(kXRulerMaxZoom);
    // A quarter note is 3,200,000 pixels: a marker far right gets 32767 (and is not drawn).
    EXPECT_EQ(32767, scale.TimeToPixel(kUTicksPerQuarter));
    EXPECT_EQ(-32768, scale.TimeToPixel(-kUTicksPerQuarter));
    EXPECT_EQ(32767, scale.TimeToPixel(LLONG_MAX / 2));
    // The 64-bit variant keeps the value that the 16-bit one clamps, so layout far to the right
    // needs this one.
    EXPECT_EQ(3200000, scale.TimeToPixel64(kUTicksPerQuarter));
    EXPECT_EQ(32767, scale.TicksToPixels(960));

    scale.SetZoom(10.0f);
    EXPECT_EQ(10, scale.TimeToPixel64(kUTicksPerQuarter));
    // A twentieth short of a quarter lies at about 9.5 pixels: TimeToPixel truncates it to 9,
    // TimeToPixelRounded takes 10.
    EXPECT_EQ(9, scale.TimeToPixel(kUTicksPerQuarter - kUTicksPerQuarter / 20));
    EXPECT_EQ(10, scale.TimeToPixelRounded(kUTicksPerQuarter - kUTicksPerQuarter / 20));
    // The way back from pixels is not exact, hence the tolerance in time units.
    EXPECT_NEAR(static_cast<double>(kUTicksPerQuarter), static_cast<double>(scale.PixelToTime(10)), 65536.0);
    EXPECT_EQ(96, scale.WidthToTicks(1));
    EXPECT_EQ(10, scale.TicksToPixels(960));
}

// Every scroll code against a start of 5000 with a line of 960, a page of 3000, a song end of
// 20000 and a margin of 3000 after it.
TEST(TimeRulerScroll, CodesMoveTheStart)
{
    struct CCase
    {
        int nCode;
        LONGLONG nStart;
        LONGLONG nThumb;
        bool bChanges;
        LONGLONG nExpected;
    };
    // Lines move by 960 and pages by 3000, both stopping at 0: from 500 a line back would be -460.
    // Code 7 goes to the song end at 20000, not to the end of the bar at 23000, while a page on
    // from 21000 stops at 23000 instead of 24000. The thumb position is taken as given, even
    // 90000.
    const CCase kCases[] = {
        {0, 5000, 0, true, 4040},  {0, 500, 0, true, 0},      {0, 0, 0, false, 0},
        {1, 5000, 0, true, 5960},  {2, 5000, 0, true, 2000},  {2, 2000, 0, true, 0},
        {2, 0, 0, false, 0},       {3, 5000, 0, true, 8000},  {4, 5000, 7000, true, 7000},
        {5, 5000, 5000, false, 5000}, {6, 5000, 0, true, 0},  {7, 5000, 0, true, 20000},
        {7, 20000, 0, false, 20000},  {8, 5000, 0, false, 5000}, {0x101, 5000, 0, true, 5960},
        // A page or line on never goes past the end of the scroll bar, however often it comes;
        // a start already past it (following the now time) stays, and goes back from there.
        {3, 21000, 0, true, 23000},   {3, 23000, 0, false, 23000}, {1, 23000, 0, false, 23000},
        {1, 90000, 0, false, 90000},  {0, 90000, 0, true, 89040},  {4, 5000, 90000, true, 90000},
    };
    const CRulerScrollLengths lengths{960, 3000, 20000, 23000};
    for (const CCase& c : kCases)
    {
        LONGLONG nStart = c.nStart;
        // The call without apply only answers whether the start would change. It has to come
        // first, since the second call overwrites nStart.
        EXPECT_EQ(c.bChanges, ComputeRulerScroll(c.nCode, c.nThumb, lengths, false, nStart)) << c.nCode;
        EXPECT_EQ(c.nStart, nStart) << "without apply the start stays";
        ComputeRulerScroll(c.nCode, c.nThumb, lengths, true, nStart);
        EXPECT_EQ(c.nExpected, nStart) << c.nCode << " from " << c.nStart;
    }
}

TEST(TimeRulerScroll, UTickLineIsWholePixels)
{
    CUTickRulerScale scale;
    scale.SetZoom(10.0f);
    // 1000 pixels are 100 quarters: the line is capped at one quarter (10 whole pixels).
    EXPECT_EQ(scale.PixelToTime(10), UTickRulerScrollLine(scale, 1000, 1));
    // The last argument multiplies the line after the cap, so 4 gives four quarters. The
    // expectation uses PixelToTime because the line is made of whole pixels, which need not equal
    // kUTicksPerQuarter exactly.
    EXPECT_EQ(4 * scale.PixelToTime(10), UTickRulerScrollLine(scale, 1000, 4));
}

TEST(TimeRulerSamples, TableMeasuresEachTempoSpan)
{
    CTestSong song;   // 120 BPM, 44100 samples per second: a quarter is 22050 samples
    CTempoEntry faster;
    faster.nTick = 1920;
    // The tempo is in hundredths of a BPM, so this is 240 BPM and a quarter shrinks to 11025
    // samples.
    faster.nTempo = 24000;
    ASSERT_TRUE(song.Tempo().AddTempo(nullptr, faster, nullptr));
    ITimeServer* pServer = song.Get()->GetTimeServer();
    const std::vector<float> table = BuildSamplesPerPixel(pServer, 10.0f);
    // One value per tempo entry. At 10 pixels a quarter the spans give 22050 / 10 = 2205 and 11025
    // / 10 = 1102.5 samples per pixel.
    ASSERT_EQ(2u, table.size());
    EXPECT_NEAR(2205.0, table[0], 0.01);
    EXPECT_NEAR(1102.5, table[1], 0.01);
    EXPECT_NEAR(2205.0, SamplesPerPixelAt(table, pServer, 100), 0.01);
    EXPECT_NEAR(1102.5, SamplesPerPixelAt(table, pServer, 5000), 0.01);
    // Without a time server, or with an empty table, the lookup falls back to 1, a value callers
    // can divide by.
    EXPECT_EQ(1.0f, SamplesPerPixelAt(table, nullptr, 5000));
    EXPECT_EQ(1.0f, SamplesPerPixelAt({}, pServer, 5000));
}

TEST(TimeRulerSamples, TwoEntriesOnOneTickGiveFiniteValues)
{
    CTestSong song;
    CTempoEntry entry;
    entry.nTick = 960;
    entry.nTempo = 6000;
    ASSERT_TRUE(song.Tempo().AddTempo(nullptr, entry, nullptr));
    // Load the map as a file would: an entry sharing the tick of the next one.
    ASSERT_EQ(2, song.Tempo().GetCount());
    CTempoEntry same = song.Tempo().GetEntry(1);
    same.nTick = 0;
    song.Tempo().SetEntry(1, same, nullptr);
    ASSERT_EQ(2, song.Tempo().GetCount());
    // Confirms that the map really holds two entries on tick 0, without merging or moving them.
    // The span between them has no length, so a plain quotient over it would be 0 / 0.
    ASSERT_EQ(0, song.Tempo().GetEntry(1).nTick);
    const std::vector<float> table = BuildSamplesPerPixel(song.Get()->GetTimeServer(), 3.0f);
    ASSERT_FALSE(table.empty());
    for (float f : table)
        EXPECT_TRUE(std::isfinite(f)) << f;
}

TEST(TimeRulerHits, MarkerLoopAndPunch)
{
    CRulerPoints points;
    points.markers = {1000, 5000};
    points.bLoop = true;
    points.nLoopStart = 8000;
    points.nLoopEnd = 12000;
    points.bPunch = true;
    points.nPunchIn = 15000;
    points.nPunchOut = 18000;
    struct CCase
    {
        LONGLONG t;
        int nKind;
        int nEnd;
    };
    // The 200 is the reach to the right of a marker or loop start, so 1200 still hits and 1201
    // does not. The 100 is the reach around the loop end and the punch points: 12100 hits, 12101
    // misses. nEnd is 1 for a start, 2 for an end and 0 for a marker or a miss.
    const CCase kCases[] = {
        {999, CRulerHit::kNone, 0},   {1000, CRulerHit::kMarker, 0}, {1200, CRulerHit::kMarker, 0},
        {1201, CRulerHit::kNone, 0},  {8000, CRulerHit::kLoop, 1},   {8200, CRulerHit::kLoop, 1},
        {11900, CRulerHit::kLoop, 2}, {12100, CRulerHit::kLoop, 2},  {12101, CRulerHit::kNone, 0},
        {14900, CRulerHit::kPunch, 1}, {15100, CRulerHit::kPunch, 1}, {17900, CRulerHit::kPunch, 2},
        {16000, CRulerHit::kNone, 0},
    };
    for (const CCase& c : kCases)
    {
        const CRulerHit hit = HitTestMarkerBand(points, c.t, 200, 100);
        EXPECT_EQ(c.nKind, hit.nKind) << c.t;
        EXPECT_EQ(c.nEnd, hit.nPointEnd) << c.t;
    }
}

TEST(TimeRulerHits, RangeBetweenMarkers)
{
    struct CCase
    {
        const char* szName;
        std::vector<LONGLONG> markers;
        bool bLoop;
        LONGLONG t;
        bool bSelects;
        LONGLONG nFrom;
        LONGLONG nThru;
    };
    // The range takes the nearest bound on each side. Before the first marker it starts at 0,
    // after the last it runs to the 20000 passed in. In the tighter loop case the loop's 2000 and
    // 4000 lie nearer to 3000 than the markers at 1000 and 9000.
    const CCase kCases[] = {
        {"before the first marker", {1000, 5000}, false, 500, true, 0, 1000},
        {"between two markers", {1000, 5000}, false, 3000, true, 1000, 5000},
        {"after the last marker", {1000, 5000}, false, 7000, true, 5000, 20000},
        {"a tighter loop inside", {1000, 9000}, true, 3000, true, 2000, 4000},
        {"no markers, no loop around", {}, true, 6000, false, 0, 0},
        {"no markers, no loop", {}, false, 3000, false, 0, 0},
        {"no markers, the loop around", {}, true, 3000, true, 2000, 4000},
    };
    for (const CCase& c : kCases)
    {
        CRulerPoints points;
        points.markers = c.markers;
        points.bLoop = c.bLoop;
        // The loop points are set in each row, so rows with bLoop false also show that stale
        // points are ignored.
        points.nLoopStart = 2000;
        points.nLoopEnd = 4000;
        LONGLONG nFrom = -1;
        LONGLONG nThru = -1;
        EXPECT_EQ(c.bSelects, RangeBetweenMarkers(points, c.t, 20000, nFrom, nThru)) << c.szName;
        // The outputs are compared only when a range was found; a false result promises nothing
        // about them here.
        if (c.bSelects)
        {
            EXPECT_EQ(c.nFrom, nFrom) << c.szName;
            EXPECT_EQ(c.nThru, nThru) << c.szName;
        }
    }
}

TEST(TimeRulerHits, MovingLoopAndPunchEnds)
{
    struct CCase
    {
        int nEnd;
        LONGLONG nStart, nStop, t, nGap, nNewStart, nNewStop;
    };
    // nGap is taken off an end that lands after the start: 6000 with a gap of 1 gives 5999. When
    // both points collapse onto t no gap is taken, so 500 gives 500 and 500.
    const CCase kCases[] = {
        {2, 1000, 4000, 6000, 1, 1000, 5999},   // the end after the start: one unit before
        {2, 1000, 4000, 500, 1, 500, 500},      // the end before the start takes both
        {1, 1000, 4000, 5000, 1, 5000, 5000},   // the start past the end takes both
        {1, 1000, 4000, 2000, 1, 2000, 4000},
        {1, 3000, 3000, 5000, 1, 3000, 4999},   // equal ends: t after them moves the end
        {1, 3000, 3000, 2000, 1, 2000, 3000},   // and before them the start
        {2, 1000, 4000, 6000, 0, 1000, 6000},   // punch points keep the time
    };
    for (const CCase& c : kCases)
    {
        LONGLONG nStart = c.nStart;
        LONGLONG nStop = c.nStop;
        MoveRangePoint(c.nEnd, c.t, c.nGap, nStart, nStop);
        EXPECT_EQ(c.nNewStart, nStart) << c.t;
        EXPECT_EQ(c.nNewStop, nStop) << c.t;
    }
}

TEST(TimeRulerDrag, PressTurnsIntoDragAfterThreePixels)
{
    CRulerDrag drag;
    drag.Press(CRulerDrag::kMarkerPressed, 100, 2, 0);
    EXPECT_FALSE(drag.Move(102));
    EXPECT_FALSE(drag.Move(98));
    EXPECT_EQ(CRulerDrag::kMarkerPressed, drag.GetMode());
    // 97 is three pixels from the press at 100, while 102 and 98 were only two away. Move returns
    // true for this one change of mode, so the later Move(50) returns false.
    EXPECT_TRUE(drag.Move(97));
    EXPECT_EQ(CRulerDrag::kMarkerDragged, drag.GetMode());
    EXPECT_FALSE(drag.Move(50));
    drag.End();
    EXPECT_EQ(CRulerDrag::kNone, drag.GetMode());

    drag.Press(CRulerDrag::kPunchPressed, 10, -1, 2);
    EXPECT_TRUE(drag.Move(13));
    EXPECT_EQ(CRulerDrag::kPunchDragged, drag.GetMode());
    EXPECT_EQ(2, drag.nPointEnd);
    // A range has no pressed stage: Move only updates nCurrentX and returns false, though 80 is 40
    // pixels from the anchor.
    drag.BeginRange(40);
    EXPECT_FALSE(drag.Move(80));
    EXPECT_EQ(40, drag.nAnchorX);
    EXPECT_EQ(80, drag.nCurrentX);
}

TEST(TimeRulerScales, MeasureCellsGroupMeasures)
{
    CTestSong song;
    CTickRulerScale scale;
    scale.nZoom = 1;   // a measure is 4 pixels; "0000" 28 pixels wide groups 8 measures
    // Seven measures of 4 pixels are exactly 28, which is not enough; eight give 32. The last
    // check below shows the same rule, where a 28-pixel measure needs two per cell.
    const int k = MeasuresPerCell(scale.TicksToWidth(kRulerTicksPerMeasure), 28);
    EXPECT_EQ(8, k);
    const int nStart = 10 * 3840 + 100;   // inside measure 11
    const auto cells = LayoutMeasureCells(song.Meter(), nStart, nStart + scale.WidthToTicks(100), k,
                                          [&](int t) -> LONGLONG { return scale.XOf(t, nStart); });
    ASSERT_FALSE(cells.empty());
    // Groups of eight start at measures 1, 9 and 17, so the first cell begins at 9, left of the
    // visible start in measure 11. Counting from the song start keeps the groups fixed while
    // scrolling.
    EXPECT_EQ(9, cells[0].nMeasure);
    EXPECT_EQ(17, cells[1].nMeasure);
    EXPECT_EQ(cells[0].nRight, cells[1].nLeft);
    // Inner lines separate the eight measures of a cell, so there are seven.
    EXPECT_EQ(7u, cells[0].inner.size());
    EXPECT_EQ(1, MeasuresPerCell(100, 28));
    EXPECT_EQ(2, MeasuresPerCell(28, 28));
}

TEST(TimeRulerScales, BeatLinesNumberMeasureStarts)
{
    CTestSong song;
    const auto lines = LayoutBeatLines(song.Meter(), 3840 - 100, 2 * 3840, [](int t) -> LONGLONG { return t; });
    // The lines are at 2880, 3840, 4800, 5760, 6720 and 7680: the first is the beat before the
    // start at 3740, and the end is included. Plain beats carry measure 0.
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(2880, lines[0].nX);
    EXPECT_EQ(0, lines[0].nMeasure);
    EXPECT_EQ(2, lines[1].nMeasure);
    EXPECT_EQ(3, lines[5].nMeasure);
}

TEST(TimeRulerScales, SampleScaleSpacing)
{
    struct CCase
    {
        double dSamplesPerPixel;
        LONGLONG nLong, nShort, nLabel;
    };
    // At 5 samples per pixel a long mark every 100 samples would be 20 pixels apart, less than the
    // gap of 49, so it is 1000 samples or 200 pixels. Short marks are a tenth of that.
    const CCase kCases[] = {{1.0, 100, 10, 100}, {5.0, 1000, 100, 500}, {0.1, 10, 1, 10}};
    for (const CCase& c : kCases)
    {
        const CSampleAxis axis{0, c.dSamplesPerPixel};
        const CScaleLayout layout = LayoutSampleScale(axis, static_cast<LONGLONG>(1000 * c.dSamplesPerPixel), 49, 7);
        EXPECT_EQ(c.nLong, layout.nLongEvery) << c.dSamplesPerPixel;
        EXPECT_EQ(c.nShort, layout.nShortEvery) << c.dSamplesPerPixel;
        EXPECT_EQ(c.nLabel, layout.nLabelEvery) << c.dSamplesPerPixel;
    }
}

TEST(TimeRulerScales, SmpteLabelFramesRoundToTheNearestFrame)
{
    EXPECT_EQ(0, SmpteLabelFrames(0, 30, 44100));
    EXPECT_EQ(1, SmpteLabelFrames(1470, 30, 44100));
    // A frame is 44100 / 30 = 1470 samples, so 735 is exactly half a frame and rounds up.
    EXPECT_EQ(1, SmpteLabelFrames(1470 - 735, 30, 44100));
    EXPECT_EQ(30, SmpteLabelFrames(44100, 30, 44100));
}
