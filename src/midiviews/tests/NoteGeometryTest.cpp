/*
 * Checks the arithmetic that links pixels, pitches and scroll positions in the note pane and its
 * keyboard. Pitch falls as y grows, so most expectations come from the top pitch minus a number of
 * rows, held within 0 to 127. The functions take plain numbers and the tests share no state, so a
 * case can be worked out by hand from its arguments.
 */
#include <gtest/gtest.h>

#include "midiviews/NoteGeometry.h"

TEST(NoteGeometry, NoteHeightIsTwoLinesOverTheDivisor)
{
    const struct
    {
        int L;
        int Z;
        int h;
    } kCases[] = {{13, 2, 13}, {13, 3, 8}, {13, 4, 6}, {13, 6, 4}, {13, 8, 3}, {13, 12, 2}, {8, 12, 1}};
    // The division drops the remainder: 2 * 13 / 3 is 26 / 3 = 8, and 2 * 8 / 12 is 16 / 12 = 1.
    for (const auto& c : kCases)
        EXPECT_EQ(c.h, NoteHeight(c.L, c.Z)) << c.L << "/" << c.Z;
}

TEST(NoteGeometry, RowsPitchesAndTheLowestVisiblePitch)
{
    // Rows are 10 pixels high with pitch 100 on top; 205 pixels hold 20 whole rows, and the 5 left
    // over do not count.
    const CPitchAxis axis(10, 100, 205);
    EXPECT_EQ(20, axis.VisibleRows());
    EXPECT_EQ(80, axis.LowestVisiblePitch());
    EXPECT_EQ(100, axis.YToPitch(0));
    EXPECT_EQ(99, axis.YToPitch(10));
    // The row index must round down, not towards zero: -1 / 10 truncates to 0 and would give 100.
    EXPECT_EQ(101, axis.YToPitch(-1)) << "above the pane";
    EXPECT_EQ(0, axis.YToPitch(5000));
    EXPECT_EQ(30, axis.RowTop(97));
    // 15 - 20 would be -5, so the result stops at pitch 0.
    EXPECT_EQ(0, CPitchAxis(10, 15, 205).LowestVisiblePitch());
}

TEST(NoteGeometry, CenterPitch)
{
    EXPECT_EQ(72, CenterPitch(false, 0, 0, 20));
    // The middle of 60 and 64 is 62, and half of the 20 rows on top of it gives 72.
    EXPECT_EQ(72, CenterPitch(true, 60, 64, 20));
    EXPECT_EQ(64, CenterPitch(true, 60, 64, 0)) << "no rows: the highest pitch";
    EXPECT_EQ(40, CenterPitch(true, 0, 2, 40)) << "at least the rows";
    // 123 + 20 passes the highest pitch, so the result is cut to 127.
    EXPECT_EQ(127, CenterPitch(true, 120, 127, 40));
}

TEST(NoteGeometry, KeyScrollCodes)
{
    // The top pitch stays between the row count, 20, and 127. Codes 2 and 3 move it by the 20
    // rows, so 30 - 20 = 10 is raised to 20. For the thumb, position 60 gives 20 - 60 + 127 = 87.
    // Code 8 leaves the top alone.
    const struct
    {
        int nCode;
        int nPosition;
        int nTop;
        int nExpected;
    } kCases[] = {
        {0, 0, 100, 101}, {0, 0, 127, 127},   // line up
        {1, 0, 100, 99},  {1, 0, 20, 20},     // line down stops at the rows
        {2, 0, 100, 120}, {2, 0, 120, 127}, {2, 0, 127, 127},
        {3, 0, 100, 80},  {3, 0, 30, 20},     {3, 0, 20, 20},
        {4, 20, 100, 127}, {5, 60, 100, 87},  // thumb: rows - position + 127
        {6, 0, 50, 127},  {7, 0, 50, 20},     {8, 0, 50, 50},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nExpected, ScrollKeys(c.nCode, c.nPosition, c.nTop, 20)) << c.nCode << " from " << c.nTop;
}

TEST(NoteGeometry, KeyScrollBarIsDisabledWhenEveryPitchFits)
{
    const CKeyScrollBar bar = KeyScrollBar(100, 20);
    EXPECT_EQ(20, bar.nMin);
    // The position is the thumb formula turned round: 20 - 100 + 127 = 47.
    EXPECT_EQ(47, bar.nPos);
    EXPECT_TRUE(bar.bEnabled);
    EXPECT_EQ(100, ScrollKeys(4, bar.nPos, 0, 20)) << "the position scrolls back to the top";
    EXPECT_FALSE(KeyScrollBar(127, 130).bEnabled);
    // 20 - 0 + 127 = 147 is past the end of the bar, hence 127.
    EXPECT_EQ(127, KeyScrollPosition(0, 20));
}

TEST(NoteGeometry, VerticalZoomSteps)
{
    std::vector<int> in;
    // The loop ends when a step returns its own input, so the last zoom must map to itself or the
    // test never finishes.
    for (int z = 12; z != ZoomInVertically(z, false); z = ZoomInVertically(z, false))
        in.push_back(ZoomInVertically(z, false));
    EXPECT_EQ((std::vector<int>{8, 6, 4, 3, 2}), in);
    std::vector<int> out;
    for (int z = 2; z != ZoomOutVertically(z, false); z = ZoomOutVertically(z, false))
        out.push_back(ZoomOutVertically(z, false));
    EXPECT_EQ((std::vector<int>{3, 4, 6, 8, 12}), out);
    // With true, one call goes straight to the end of the scale.
    EXPECT_EQ(2, ZoomInVertically(8, true));
    EXPECT_EQ(12, ZoomOutVertically(3, true));
    // A fader value goes to the nearest zoom, and a tie goes to the larger: 5 lies midway between
    // 4 and 6 and gives 6, 10 lies between 8 and 12 and gives 12.
    const std::pair<double, int> kFader[] = {{9.9, 8}, {10, 12}, {2.4, 2}, {2.5, 3}, {3.5, 4}, {5, 6}, {7, 8}};
    for (const auto& [x, z] : kFader)
        EXPECT_EQ(z, ZoomFromFaderValue(x)) << x;
}

TEST(NoteGeometry, ZoomKeepsTheMiddlePitchAndCentringHasAFloor)
{
    // 400 pixels: 20 rows of 10 above the middle, 40 rows of 5 after zooming in.
    EXPECT_EQ(100 + 40 - 20, TopAfterZoom(100, 400, 10, 5));
    EXPECT_EQ(127, TopAfterZoom(120, 400, 10, 5));
    // 400 / 10 = 40 rows, and half of them above pitch 60 puts 80 on top.
    EXPECT_EQ(80, TopCenteredOn(60, 400, 10));
    EXPECT_EQ(40, TopCenteredOn(20, 400, 10)) << "pitch 0 on the bottom row";
}

TEST(NoteGeometry, KeyboardRowsAndMarks)
{
    EXPECT_EQ(72, KeyAtY(0, 72, 8));
    EXPECT_EQ(71, KeyAtY(8, 72, 8));
    EXPECT_EQ(73, KeyAtY(-1, 72, 8)) << "above the pane";
    EXPECT_EQ(0, KeyAtY(5000, 72, 8));
    EXPECT_EQ(127, KeyAtY(-5000, 72, 8));

    // Marks drop out as the zoom number grows and rows get thinner: the black key shows at 6 but
    // not at 7, the F line at 6 but not at 12, while the C line is still there at 8.
    const struct
    {
        int nKey;
        int nZoom;
        bool bC;
        bool bBlack;
        bool bF;
    } kCases[] = {{60, 2, true, false, false},  {61, 2, false, true, false}, {65, 6, false, false, true},
                  {70, 6, false, true, false},  {64, 6, false, false, false}, {60, 8, true, false, false},
                  {61, 7, false, false, false}, {65, 12, false, false, false}};
    for (const auto& c : kCases)
    {
        const CKeyMarks marks = KeyMarks(c.nKey, c.nZoom);
        EXPECT_EQ(c.bC, marks.bCLine) << c.nKey << "/" << c.nZoom;
        EXPECT_EQ(c.bBlack, marks.bBlackKey) << c.nKey << "/" << c.nZoom;
        EXPECT_EQ(c.bF, marks.bFLine) << c.nKey << "/" << c.nZoom;
    }

    const CKeyRows rows = KeyRangeRows(60, 62, 72, 8);
    EXPECT_EQ(80, rows.yTop);
    // The bottom is the lower edge of the row of 60: (72 - 60 + 1) * 8 = 104.
    EXPECT_EQ(104, rows.yBottom);
    EXPECT_EQ(80, KeyRangeRows(62, 60, 72, 8).yTop) << "either order";
}
