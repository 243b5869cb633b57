/*
 * Checks the console's scrolling arithmetic without a window. The first checks derive scroll
 * maxima from content and view sizes, and the table then uses such maxima to find where each
 * scroll bar code leads. The two axes have their own steps and end rules.
 */
#include <gtest/gtest.h>

#include "console/ConsoleScroll.h"

namespace {

TEST(ConsoleScrollMath, PagesMaximaAndSteps)
{
    // Page columns = width / 60; maximum = total - width + columns + 1.
    EXPECT_EQ(640 - 300 + 5 + 1, CConsoleScroll::HorzMaximum(640, 300));
    // The plain sum, 100 - 400 + 6 + 1, would be negative.
    EXPECT_EQ(0, CConsoleScroll::HorzMaximum(100, 400));
    EXPECT_EQ(0, CConsoleScroll::HorzMaximum(0, 0)) << "nothing to scroll without strips";
    EXPECT_EQ(0, CConsoleScroll::VertMaximum(200, 300));
    EXPECT_EQ(400 - 300 + 10 - 1, CConsoleScroll::VertMaximum(400, 300));

    // A horizontal line is 60 and a page nPage * 60, here 300. The last position is nMax - nPage +
    // 1, so 346 gives 342.
    struct CCase
    {
        bool bHorz;
        UINT nCode;
        int nPos;
        int nThumb;
        int nMax;
        int nPage;
        int nExpected;
    } cases[] = {
        {true, SB_LINELEFT, 100, 0, 346, 5, 40},      {true, SB_LINELEFT, 20, 0, 346, 5, 0},
        {true, SB_LINERIGHT, 0, 0, 346, 5, 60},       {true, SB_LINERIGHT, 320, 0, 346, 5, 342},
        {true, SB_PAGELEFT, 400, 0, 646, 5, 100},     {true, SB_PAGERIGHT, 0, 0, 646, 5, 300},
        {true, SB_LEFT, 200, 0, 346, 5, 0},           {true, SB_RIGHT, 0, 0, 346, 5, 342},
        {true, SB_THUMBTRACK, 0, 77, 346, 5, 77},     {true, SB_ENDSCROLL, 10, 0, 346, 5, 10},
        {true, SB_LINERIGHT, 350, 0, 346, 5, 342},   // beyond the last position: back to it
        {false, SB_LINEUP, 10, 0, 109, 10, 0},        {false, SB_LINEDOWN, 0, 0, 109, 10, 15},
        {false, SB_LINEDOWN, 109, 0, 109, 10, 109},   {false, SB_PAGEDOWN, 0, 0, 109, 10, 30},
        {false, SB_PAGEUP, 50, 0, 109, 10, 20},       {false, SB_TOP, 50, 0, 109, 10, 0},
        {false, SB_BOTTOM, 0, 0, 109, 10, 100},       {false, SB_BOTTOM, 109, 0, 109, 10, 109},
        {false, SB_THUMBPOSITION, 0, 33, 109, 10, 33},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bHorz ? "horz " : "vert ") << c.nCode << " at " << c.nPos);
        // The axis must be chosen here, because Windows gives SB_LINELEFT and SB_LINEUP the same
        // number. Vertically, a position already past the last one, 109 against 100, stays.
        const int nResult = c.bHorz ? CConsoleScroll::HorzTarget(c.nCode, c.nPos, c.nThumb, c.nMax, c.nPage)
                                    : CConsoleScroll::VertTarget(c.nCode, c.nPos, c.nThumb, c.nMax, c.nPage);
        EXPECT_EQ(c.nExpected, nResult);
    }
}

} // namespace
