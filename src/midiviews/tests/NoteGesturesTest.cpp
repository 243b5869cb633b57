#include <gtest/gtest.h>

#include "midiviews/NoteGestures.h"

namespace
{
// A 240-tick grid that snaps to the nearest step.
int SnapTo240(int nTicks)
{
    return (nTicks + 120) / 240 * 240;
}
}  // namespace

TEST(NoteGestures, ShiftChoosesTheDragAxesByZone)
{
    const struct
    {
        int nZone;
        bool bShift;
        bool bTime;
        bool bPitch;
    } kCases[] = {{1, false, true, true}, {2, false, true, true}, {3, false, true, true},
                  {1, true, true, false}, {2, true, false, true}, {3, true, true, true}};
    for (const auto& c : kCases)
    {
        const CDragAxes axes = DragAxesForZone(c.nZone, c.bShift);
        EXPECT_EQ(c.bTime, axes.bTime) << c.nZone << c.bShift;
        EXPECT_EQ(c.bPitch, axes.bPitch) << c.nZone << c.bShift;
    }
}

TEST(NoteGestures, ThreePixelsMakeADrag)
{
    EXPECT_FALSE(IsDragStart(0, 0));
    EXPECT_FALSE(IsDragStart(2, 2));
    EXPECT_FALSE(IsDragStart(-2, 2));
    EXPECT_TRUE(IsDragStart(3, 0));
    EXPECT_TRUE(IsDragStart(0, -3));
}

TEST(NoteGestures, DragDeltaSnapsToOrByTheGridAndStopsAtZero)
{
    // A group whose first note starts at tick 100: its snapped time is 0, 100 ticks off the grid.
    const struct
    {
        int nNewSnapped;
        bool bSnapTo;
        int nStartTicks;
        int nExpected;
        int nLandsOn;
    } kCases[] = {
        {480, true, 100, 380, 480},   // Move to: the note lands on the grid
        {480, false, 100, 480, 580},  // Move by: it keeps its 100-tick offset
        {0, true, 100, -100, 0},
        {-480, false, 100, -100, 0},  // stops at time 0
        {-240, true, 100, -100, 0},
    };
    for (const auto& c : kCases)
    {
        const int nDelta = DragTimeDelta(c.nNewSnapped, 0, 100, c.nStartTicks, c.bSnapTo);
        EXPECT_EQ(c.nExpected, nDelta) << c.nNewSnapped << c.bSnapTo;
        EXPECT_EQ(c.nLandsOn, c.nStartTicks + nDelta);
    }
}

TEST(NoteGestures, LassoLeavesOutItsEdgeRowsAndTakesWholeNotes)
{
    // 10-pixel rows with pitch 100 on top, 1 pixel per 10 ticks, the left edge at tick 1000.
    const auto xToTicks = [](int x) { return 10 * x; };
    const CLassoRange range = LassoRange(50, 45, 10, 5, 1000, 100, 10, xToTicks);
    EXPECT_EQ(1100, range.nFrom);
    EXPECT_EQ(1500, range.nThru);
    EXPECT_EQ(97, range.nLowPitch) << "the row of 96 under the bottom edge is left out";
    EXPECT_EQ(99, range.nHighPitch) << "the row of 100 under the top edge is left out";
    const struct
    {
        int nStart;
        int nDuration;
        int nPitch;
        bool bTaken;
    } kNotes[] = {{1100, 400, 98, true},  {1099, 100, 98, false}, {1200, 301, 98, false},
                  {1200, 100, 97, true},  {1200, 100, 99, true},  {1200, 100, 96, false},
                  {1200, 100, 100, false}};
    for (const auto& n : kNotes)
        EXPECT_EQ(n.bTaken, range.Takes(n.nStart, n.nDuration, n.nPitch)) << n.nStart << " " << n.nPitch;

    const CLassoRange oneRow = LassoRange(0, 21, 50, 28, 0, 100, 10, xToTicks);
    EXPECT_GT(oneRow.nLowPitch, oneRow.nHighPitch) << "a lasso inside one row takes nothing";
    // A corner the pane scrolled away from keeps its time and pitch, within the song's limits.
    const struct
    {
        int x;
        int y;
        int nFrom;
        int nHighPitch;
    } kOutside[] = {{-20, -20, 800, 101}, {-20, -1, 800, 100}, {-200, -260, 0, 125}, {-20, -2000, 800, 127}};
    for (const auto& c : kOutside)
    {
        const CLassoRange outside = LassoRange(c.x, c.y, 10, 35, 1000, 100, 10, xToTicks);
        EXPECT_EQ(c.nFrom, outside.nFrom) << c.x;
        EXPECT_EQ(c.nHighPitch, outside.nHighPitch) << c.y;
    }
}

TEST(NoteGestures, ALassoSelectsAndACtrlLassoToggles)
{
    EXPECT_TRUE(LassoSelects(false, false));
    EXPECT_TRUE(LassoSelects(true, false));
    EXPECT_TRUE(LassoSelects(false, true));
    EXPECT_FALSE(LassoSelects(true, true));
}

TEST(NoteGestures, ResizeEndsOnTheGridOrKeepsTheDuration)
{
    const struct
    {
        int nEnd;
        bool bSnap;
        int nExpected;
    } kCases[] = {
        {1500, false, 500},  // no grid: the pointer's end
        {1500, true, 440},   // snapped to 1440
        {1630, true, 680},   // snapped to 1680
        {1050, true, 480},   // the end snaps to 960, before the start: the pressed duration
        {1000, true, 300},   // at the start: no change
        {900, false, 300},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nExpected, ResizedDuration(c.nEnd, 1000, 300, 480, c.bSnap ? SnapTo240 : nullptr))
            << c.nEnd << c.bSnap;
}

TEST(NoteGestures, DrawnNotesLandOnOrByTheGridAndNotBeforeZero)
{
    EXPECT_EQ(480, DrawnNoteTime(530, 20, 100, true, SnapTo240));
    EXPECT_EQ(580, DrawnNoteTime(530, 20, 100, false, SnapTo240));
    EXPECT_EQ(510, DrawnNoteTime(530, 20, 0, false, nullptr));
    EXPECT_EQ(0, DrawnNoteTime(10, 50, 0, true, nullptr));
    EXPECT_EQ(0, DrawnNoteTime(10, 50, -100, false, SnapTo240));
}

TEST(NoteGestures, TheScrubLineSoundsANoteEnteringAndSilencesItLeaving)
{
    const struct
    {
        int nOld;
        int nNew;
        int nExpected;
    } kCases[] = {
        {kNoScrubTime, 100, 1}, {50, 100, 1},  {100, 150, 0}, {150, 200, -1},
        {250, 150, 1},          {150, 50, -1}, {150, kNoScrubTime, -1}, {kNoScrubTime, 300, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nExpected, ScrubChange(100, 200, c.nOld, c.nNew)) << c.nOld << " -> " << c.nNew;
}
