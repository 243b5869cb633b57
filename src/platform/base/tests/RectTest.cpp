/*
 * Checks rectangle and point arithmetic: which edges belong to a rectangle, how empty ones
 * combine, and how packed mouse coordinates keep their sign.
 */
#include <gtest/gtest.h>

#include "platform/base/CRect.h"
#include "platform/base/PackedParams.h"

namespace {

TEST(Rect, RightAndBottomEdgesAreOutside)
{
    const CRect rect(10, 20, 30, 40);
    EXPECT_EQ(20, rect.Width());
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(rect.PtInRect(CPoint(29, 39)));
    EXPECT_FALSE(rect.PtInRect(CPoint(30, 39)));
    EXPECT_FALSE(rect.PtInRect(CPoint(29, 40)));
}

TEST(Rect, IntersectAndUnionTreatEmptyRectanglesAsNothing)
{
    struct CCase { const char* szName; CRect a; CRect b; CRect intersection; CRect unionRect; };
    // Rectangles that share an edge have no area in common, so they intersect in nothing. An
    // inverted one counts as empty, and the union is then the other rectangle unchanged.
    const CCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
        {"shared edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}},
        {"empty second", {0, 0, 10, 10}, {50, 50, 50, 60}, {0, 0, 0, 0}, {0, 0, 10, 10}},
        {"inverted second", {0, 0, 10, 10}, {8, 8, 2, 2}, {0, 0, 0, 0}, {0, 0, 10, 10}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CRect intersection;
        // The return value says whether anything is left, and an empty result is set to zeros.
        EXPECT_EQ(!c.intersection.IsRectEmpty(), intersection.IntersectRect(&c.a, &c.b) != FALSE);
        EXPECT_EQ(c.intersection, intersection);
        EXPECT_EQ(c.unionRect, c.a | c.b);
    }
}

TEST(Rect, PointsComeFromMouseParametersWithTheirSign)
{
    // Each coordinate travels in 16 bits: -5 is packed as 0xFFFB and must be sign-extended, or it
    // would read as 65531.
    EXPECT_EQ(CPoint(-5, 7), CPoint(MAKELPARAM(-5, 7)));
    EXPECT_EQ(CPoint(32767, -32768), CPoint(MAKELPARAM(32767, -32768)));
    CRect rect(30, 40, 10, 20);
    // Swaps left with right and top with bottom where they are reversed: 30 and 10 become 10 and
    // 30.
    rect.NormalizeRect();
    EXPECT_EQ(CRect(10, 20, 30, 40), rect);
}

} // namespace
