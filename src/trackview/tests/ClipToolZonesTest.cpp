// The crop tool's edge and middle zones and the fade tool's handles of a clip rectangle, as
// tables of clip widths and fades.
#include "trackview/ClipToolZones.h"

#include <gtest/gtest.h>

namespace {

constexpr LONG kLeft = 100;
constexpr LONG kTop = 10;
constexpr LONG kBottom = 38;   // 28 high: a quarter is 7

RECT ClipOfWidth(LONG nWidth)
{
    return {kLeft, kTop, kLeft + nWidth, kBottom};
}

} // namespace

// Narrow clips have their edge zones moved outward; the zones are 6 pixels wide.
TEST(ClipToolZones, CropZonesWidenNarrowClips)
{
    struct CCase
    {
        LONG nWidth;
        LONG nStartFrom, nStartTo;   // relative to the clip's left
        LONG nEndFrom, nEndTo;       // relative to its right
    };
    const CCase kCases[] = {
        {40, 0, 6, -6, 0},
        {18, 0, 6, -6, 0},
        {17, 0, 6, -6, 0},
        {10, -4, 2, -4, 2},
        {1, -8, -2, -2, 4},
        {0, -9, -3, -2, 4},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nWidth);
        const RECT rc = ClipOfWidth(c.nWidth);
        const CCropZones zones = CropZonesOf(rc);
        EXPECT_EQ(kLeft + c.nStartFrom, zones.start.left);
        EXPECT_EQ(kLeft + c.nStartTo, zones.start.right);
        EXPECT_EQ(rc.right + c.nEndFrom, zones.end.left);
        EXPECT_EQ(rc.right + c.nEndTo, zones.end.right);
        EXPECT_EQ(kTop, zones.start.top);
        EXPECT_EQ(kBottom, zones.end.bottom);
    }
    const CCropZones wide = CropZonesOf(ClipOfWidth(40));
    EXPECT_EQ(kLeft + 6, wide.middle.left);
    EXPECT_EQ(kLeft + 34, wide.middle.right);
}

// A handle lies inside the fade's inner end, or from the clip's edge when the fade is shorter
// than the handle; without a fade only the top quarter; none where the other fade reaches the
// clip's edge.
TEST(ClipToolZones, FadeHandlesSitAtTheInnerEndsOfTheFades)
{
    struct CCase
    {
        const char* pszWhat;
        LONG nWidth;
        CFadeEdgesInPixels edges;   // x relative to the clip's left
        RECT fadeIn;                // relative to the clip's left and top; all 0: none
        RECT fadeOut;
    };
    const CCase kCases[] = {
        {"long fades", 40, {20, 20, true, true, 30, 10, true, true}, {14, 0, 20, 28}, {30, 0, 36, 28}},
        {"no fades: top quarter at the edges", 40, {0, 0, false, true, 39, 0, false, true}, {0, 0, 6, 7}, {33, 0, 39, 7}},
        {"short fades start at the edges", 40, {3, 3, true, true, 37, 2, true, true}, {0, 0, 6, 28}, {33, 0, 39, 28}},
        {"a 10-pixel clip has 2-pixel handles", 10, {5, 5, true, true, 7, 2, true, true}, {3, 0, 5, 28}, {7, 0, 9, 28}},
        {"a fade-out from the clip start: no fade-in handle", 40, {0, 0, false, false, 0, 39, true, true},
         {0, 0, 0, 0}, {0, 0, 6, 28}},
        {"too narrow for handles", 6, {3, 3, true, true, 3, 3, true, true}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const auto shifted = [](const RECT& rc, const RECT& rel) {
        if (rel.left == 0 && rel.top == 0 && rel.right == 0 && rel.bottom == 0)
            return RECT{};
        return RECT{rc.left + rel.left, rc.top + rel.top, rc.left + rel.right, rc.top + rel.bottom};
    };
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        const RECT rc = ClipOfWidth(c.nWidth);
        CFadeEdgesInPixels edges = c.edges;
        edges.xInEnd += kLeft;
        edges.xOutStart += kLeft;
        const CFadeHandles handles = FadeHandlesOf(rc, edges);
        EXPECT_TRUE(same(shifted(rc, c.fadeIn), handles.fadeIn));
        EXPECT_TRUE(same(shifted(rc, c.fadeOut), handles.fadeOut));
    }
}
