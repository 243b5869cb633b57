// The arithmetic of dragging clips on the clips pane: rows under the pointer, the block's
// snapped start time and the offsets of a drop on the pane the drag began in.
#include <gtest/gtest.h>

#include <vector>

#include "trackview/ClipsDrag.h"
#include "trackview/ClipsPaneModel.h"
#include "trackview/tests/TrackViewTestRows.h"

namespace clips_drag_test {

constexpr LONGLONG TT(LONGLONG nTicks)
{
    return nTicks * kTestUTick;
}

// The shared test pane with a quarter-note grid, and a drag on it.
struct CPane : CTestClipsPane
{
    void Snap(bool bOn) { ruler.GetSnapGrid().SetEnabled(bOn ? TRUE : FALSE); }

    CClipsDrag drag{model};
};

TEST(ClipsDrag, RowsBelowTheLastTrackCountOnEvery18Pixels)
{
    CPane pane;
    struct CCase { int y; int nRow; };
    const CCase kCases[] = {{15, 0}, {89, 2}, {90, 3}, {107, 3}, {108, 4}, {126, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.nRow, pane.drag.RowAt(c.y));
    }
}

// The press 22 pixels into a block that starts at 480 ticks: the block's start follows the
// pointer less that grip, never before 0, on the grid when snapping is on.
TEST(ClipsDrag, TheStartFollowsThePointerLessTheGrip)
{
    CPane pane;
    pane.drag.Begin(TT(480), TT(960), 0, 0, 70, 15, false);
    EXPECT_EQ(22, pane.drag.GetGeometry().xGrip);
    EXPECT_EQ(15, pane.drag.GetGeometry().yGrip);
    EXPECT_EQ(48, pane.drag.GetGeometry().nWidth);
    EXPECT_NEAR(TT(220), pane.drag.GetGeometry().span.nGrabOffset, kTestUTick);
    pane.Snap(false);
    // Without the grid, to the nearest sample.
    EXPECT_NEAR(TT(1000), pane.drag.StartTimeAt(122), kTestUTick);
    EXPECT_EQ(0, pane.drag.StartTimeAt(10)) << "not before 0";
    pane.Snap(true);
    EXPECT_EQ(TT(960), pane.drag.StartTimeAt(122));
}

// The block keeps its distance from the grid when the ruler moves by steps.
TEST(ClipsDrag, TheSnapOffsetIsTheBlocksDistanceFromTheGrid)
{
    CPane pane;
    pane.Snap(true);
    pane.drag.Begin(TT(300), TT(600), 0, 0, 40, 15, true);
    EXPECT_EQ(30, pane.drag.GetGeometry().nSnapOffset);
    pane.drag.Begin(TT(300), TT(600), 0, 0, 40, 15, false);
    EXPECT_EQ(0, pane.drag.GetGeometry().nSnapOffset);
}

TEST(ClipsDrag, OwnDropOffsets)
{
    struct CCase
    {
        const char* szName;
        bool bSnap;
        int nMoveMode;
        LONGLONG nTime;
        int nRow;
        LONGLONG nSelectionFrom;
        bool bMoves;
        LONGLONG dt;
        int nRows;
    };
    const CCase kCases[] = {
        {"its own place", false, 0, TT(300), 1, TT(300), false, 0, 0},
        {"moved by the grid's distance", true, 0, TT(1920), 1, TT(300), true, TT(1920), 0},
        {"moved onto the grid", true, 1, TT(1920), 1, TT(300), true, TT(1620), 0},
        {"left of time 0 stops at 0", false, 0, 0, 1, TT(200), true, TT(-200), 0},
        {"a row down", false, 0, TT(300), 2, TT(300), true, 0, 1},
        {"below the strips, at most past the last", false, 0, TT(300), 6, TT(300), true, 0, 3},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CPane pane;
        pane.Snap(c.bSnap);
        // Rows 0 and 1 hold the block; the press was on row 1.
        pane.drag.Begin(TT(300), TT(600), 0, 1, 40, 45, false);
        LONGLONG dt = -1;
        int nRows = -1;
        // The times the drop brings are snapped (with snapping off, to a sample).
        const LONGLONG nTime = pane.ruler.GetSnapGrid().SnapUTicks(c.nTime);
        EXPECT_EQ(c.bMoves, pane.drag.OwnDropOffsets(nTime, c.nRow, c.nSelectionFrom, c.nMoveMode, dt, nRows));
        EXPECT_EQ(c.dt, dt);
        EXPECT_EQ(c.nRows, nRows);
    }
}

} // namespace clips_drag_test
