/*
 * Checks the pixel arithmetic of strips stacked in a pane, with plain numbers and no window. The
 * tables cover one strip first, its height, size state and meter place, and then a whole list of
 * heights, from which the scroll functions pick the strip to put at the top. Most edge cases turn
 * on the 18 pixels that a strip keeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "trackview/StripGeometry.h"

TEST(StripGeometry, SizingKeepsEighteenPixelsAndSetsTheButtons)
{
    struct Case { int cy; int nState; int cyOut; int nStateOut; bool bMin; bool bMax; bool bExpanded; };
    // At 18 pixels or less a strip is held at 18 and its state becomes 1, except that state 0
    // stays 0. From 19 pixels on the state is kept. The three flags follow the resulting state: 1
    // minimize, 0 maximize, 4 expanded.
    const Case cases[] = {
        {10, 3, 18, 1, true, false, false},
        {10, 0, 18, 0, false, true, false},
        {18, 2, 18, 1, true, false, false},
        {19, 3, 19, 3, false, false, false},
        {80, 0, 80, 0, false, true, false},
        {80, 1, 80, 1, true, false, false},
        {80, 2, 80, 2, false, false, false},
        {80, 4, 80, 4, false, false, true},
        {-5, 4, 18, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cy << " " << c.nState);
        const CStripSizing s = ResolveStripSizing(c.cy, c.nState);
        EXPECT_EQ(c.cyOut, s.cy);
        EXPECT_EQ(c.nStateOut, s.nState);
        EXPECT_EQ(c.bMin, s.bMinimizePressed);
        EXPECT_EQ(c.bMax, s.bMaximizePressed);
        EXPECT_EQ(c.bExpanded, s.bExpanded);
    }
}

TEST(StripGeometry, TheMeterSitsUnderTheControlsAtTheBottomOrNowhere)
{
    struct Case { int cy; int nControlsBottom; int nMeter; int nTop; int nBottom; };
    // The meter keeps 2 pixels free below it. At height 56 both rules agree, since 40 + 2 + 12 =
    // 56 - 2; at 55 the bottom wins and the top is 55 - 2 - 12 = 41.
    const Case cases[] = {
        {100, 40, 12, 42, 54},   // tall: 2 pixels under the lowest control
        {56, 40, 12, 42, 54},    // exactly tall enough
        {55, 40, 12, 41, 53},    // too low under the controls: at the bottom
        {31, 40, 12, 17, 29},    // 13 pixels below the header still take it
        {30, 40, 12, 30, 30},    // too low for a meter: empty at the bottom
        {18, 18, 8, 18, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cy);
        const RECT rc = StripMeterRect({0, 0, 200, c.cy}, c.nControlsBottom, c.nMeter);
        EXPECT_EQ(2, rc.left);
        EXPECT_EQ(198, rc.right);
        EXPECT_EQ(c.nTop, rc.top);
        EXPECT_EQ(c.nBottom, rc.bottom);
    }
}

TEST(StripGeometry, ABorderDragNeverGoesBelowEighteenPixels)
{
    // A strip already under 18 pixels is not enlarged by a shrinking drag: 10 with -3 stays 10.
    const int cases[][3] = {{40, 10, 50}, {40, -10, 30}, {40, -30, 18}, {18, -1, 18}, {18, 5, 23}, {10, -3, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], DraggedStripHeight(c[0], c[1])) << c[0] << " " << c[1];
}

TEST(StripGeometry, ScrollPositionsOverStripHeights)
{
    const std::vector<int> none;
    const std::vector<int> strips = {40, 40, 40, 40, 40, 40};   // a 100-pixel pane
    struct Case { const char* pszWhat; const std::vector<int>* pHeights; int nArg; int nDown; int nUp; int nCentre; };
    // Two 40-pixel strips fit whole into 100 pixels, so a page is two strips, and paging down from
    // 4 stops at the last index, 5. Centering returns an index outside the list unchanged.
    const Case cases[] = {
        {"empty, 0", &none, 0, 0, 0, 0},
        {"empty, 3", &none, 3, 0, 0, 3},
        {"from the top", &strips, 0, 2, 0, 0},
        {"from 2", &strips, 2, 4, 0, 1},
        {"from 4", &strips, 4, 5, 2, 3},
        {"past the end", &strips, 6, 6, 4, 6},
        {"negative", &strips, -1, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(c.nDown, StripPageDownIndex(*c.pHeights, c.nArg, 0, 100));
        EXPECT_EQ(c.nUp, StripPageUpIndex(*c.pHeights, c.nArg, 0, 100));
        EXPECT_EQ(c.nCentre, StripCenteringIndex(*c.pHeights, c.nArg, 0, 100));
    }
    // All strips fit: the last one is the page's end.
    EXPECT_EQ(2, StripPageDownIndex({10, 10, 10}, 0, 0, 100));
    // A strip taller than half the pane stands with its middle in the middle.
    EXPECT_EQ(2, StripCenteringIndex({20, 20, 20, 60}, 3, 0, 100));
    // Half of 40 leaves 30 pixels above the strip, which takes strips 2 and 1 to fill. The
    // 60-pixel strip leaves 20, which strip 2 fills alone.
    EXPECT_EQ(1, StripCenteringIndex({20, 20, 20, 40}, 3, 0, 100));
}
