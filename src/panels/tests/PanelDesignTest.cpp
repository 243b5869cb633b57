// Where a point lies on a widget being laid out, and how a dragged edge lands on the grid.
#include <gtest/gtest.h>

#include "panels/PanelDesign.h"

TEST(PanelDesign, ThePointsZoneChoosesBetweenMovingAndSizingEdges)
{
    const RECT rect{100, 50, 160, 130};
    struct CCase
    {
        const char* szName;
        int x;
        int y;
        int nZone;
    };
    const CCase kCases[] = {
        {"outside", 99, 60, kZoneNone},
        {"right edge is outside", 160, 60, kZoneNone},
        {"3 inside the left, 7 below the top", 103, 57, kZoneLeft | kZoneTop},
        {"6 inside every edge moves", 106, 56, kZoneMove},
        {"middle moves", 130, 90, kZoneMove},
        {"left band", 101, 90, kZoneLeft},
        {"right band", 158, 90, kZoneRight},
        {"bottom band", 130, 128, kZoneBottom},
        {"top-right corner", 158, 52, kZoneRight | kZoneTop},
        {"bottom-left corner", 102, 127, kZoneLeft | kZoneBottom},
        {"left band, 8 below the top, stays left and top", 102, 58, kZoneLeft | kZoneTop},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nZone, PanelHitZone(rect, c.x, c.y));
    }
}

TEST(PanelDesign, ADraggedEdgeIsPulledBackOntoTheGrid)
{
    // A selection starting at 12 dragged by 10 is pulled back by 2: its edge lands on 20.
    EXPECT_EQ(2, SnapPullBack(12, 10, 5));
    EXPECT_EQ(20, 12 + 10 - SnapPullBack(12, 10, 5));
    // Left of the origin the remainder keeps the dividend's sign.
    EXPECT_EQ(-3, SnapPullBack(2, -5, 5));
    EXPECT_EQ(0, SnapPullBack(7, 3, 5));
    EXPECT_EQ(10, SnapDown(14, 5));
    EXPECT_EQ(-5, SnapDown(-1, 5));
}
