/*
 * Checks how a strip's background is cut into tile columns, so that neighbouring strips show one
 * unbroken pattern.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/ConsoleStripValues.h"

namespace {

TEST(ConsoleStripTips, TileColumnsContinueThePatternFromTheOffset)
{
    struct CCase
    {
        const char* szName;
        int nOffset;
        int nWidth;
        std::vector<int> expected;   // x, source x, width per column
    };
    // Offset 61 lies 61 - 32 = 29 into the second tile: 3 columns finish it, then 32 and 29 more
    // fill the width of 64.
    const CCase kCases[] = {
        {"first strip", 0, 61, {0, 0, 32, 32, 0, 29}},
        {"second strip", 61, 64, {0, 29, 3, 3, 0, 32, 35, 0, 29}},
        {"narrower than the rest", 40, 5, {0, 8, 5}},
        {"no bitmap", 0, 60, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::vector<int> flat;
        // An empty expectation doubles as the sign for a bitmap width of 0, which must give no
        // columns.
        for (const CTileColumn& column : TileColumns(c.nOffset, c.nWidth, c.expected.empty() ? 0 : 32))
            flat.insert(flat.end(), {column.x, column.xSource, column.cx});
        EXPECT_EQ(c.expected, flat);
    }
}

} // namespace
