// The staff tools' rules without a window: the rubber band's corners and its (row, class)
// test, the dragged extent's checks, the scrub's sounding rule and the triplet-group start.
#include <gtest/gtest.h>

#include "notation/StaffToolRules.h"

namespace {

// A row from y 100 to 180 with a gap of 8 and fonts of 9 (lyric), 30 (expression), 36 (chord).
const CStaffBandMetrics kRow{100, 180, 8, 9, 30, 36};

}  // namespace

TEST(StaffToolRules, TheUpperCornerReachesIntoTheBandsBelowAndAboveTheStaff)
{
    struct CCase { const char* szName; int nClass; int y; int nExpected; };
    const CCase kCases[] = {
        {"in the lyric band", kClassLyric, 180 + 6, kClassLyric},
        {"two thirds of the lyric size down", kClassLyric, 180 + 7, kClassPedal},
        {"a gap down", kClassLyric, 180 + 9, kClassExpression},
        {"to half the expression size", kClassLyric, 180 + 16 + 15, kClassExpression},
        {"below every band", kClassLyric, 180 + 16 + 16, kClassNoneBelow},
        {"just above the staff", kClassChord, 100 - 47, kClassChord},
        {"six gaps above the staff", kClassChord, 100 - 48, kClassChordGrid},
        {"a pitch stays", 64, 140, 64},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nExpected, RefineUpperCornerClass(c.nClass, c.y, kRow));
    }
}

TEST(StaffToolRules, TheLowerCornerStopsAtTheBandItReaches)
{
    struct CCase { const char* szName; int nClass; int y; int nExpected; };
    const CCase kCases[] = {
        {"in the lyric band", kClassLyric, 180 + 19, kClassLyric},
        {"in the pedal band", kClassLyric, 180 + 20, kClassPedal},
        {"in the expression band", kClassLyric, 180 + 46, kClassExpression},
        {"on the chord text", kClassChord, 100 - 20, kClassChord},
        {"above the chord text", kClassChord, 100 - 21, kClassNoneAbove},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nExpected, RefineLowerCornerClass(c.nClass, c.y, kRow));
    }
}

// A band from key 64 on row 0 down to key 60 on row 1: row 0's notes at or below 64 and its
// marks, row 1's notes at or above 60 and its chords.
TEST(StaffToolRules, ABandAcrossTwoRowsTakesWhatLiesBetweenItsCorners)
{
    const CStaffBandCorner upper{0, 64};
    const CStaffBandCorner lower{1, 60};
    struct CCase { int nRow; int nClass; bool bTaken; };
    const CCase kCases[] = {
        {0, 65, false}, {0, 64, true}, {0, 10, true}, {0, kClassLyric, true}, {0, kClassPedal, true},
        {0, kClassExpression, true}, {0, kClassChord, false}, {1, kClassChord, true}, {1, kClassChordGrid, true},
        {1, 60, true}, {1, 59, false}, {1, kClassLyric, false}, {2, 100, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.nRow << " class " << c.nClass);
        EXPECT_EQ(c.bTaken, IsBetweenCorners(c.nRow, c.nClass, upper, lower));
    }
}

TEST(StaffToolRules, ADraggedSelectionStaysInTimeTracksAndKeys)
{
    CStaffDragExtent extent;
    extent.Add(480, 960, 0, 60);
    extent.Add(960, 1920, 1, 120);
    struct CCase { const char* szName; int nTime; int nEntry; int nKey; bool bAllowed; };
    const CCase kCases[] = {
        {"later", 960, 0, 0, true},        {"back to time 0", -480, 0, 0, true},
        {"before time 0", -481, 0, 0, false}, {"beyond the last track", 0, 1, 0, false},
        {"above key 127", 0, 0, 8, false}, {"to key 127", 0, 0, 7, true},
        {"below key 0", 0, 0, -61, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bAllowed, extent.AllowsMove(c.nTime, c.nEntry, c.nKey, 2));
    }
    CStaffDragExtent marks;
    marks.Add(0, 0, 0, -1);
    EXPECT_TRUE(marks.AllowsMove(0, 0, 200, 1)) << "marks have no key to push out";
    EXPECT_FALSE(CStaffDragExtent().AllowsMove(0, 0, 0, 1)) << "nothing to move";
}

TEST(StaffToolRules, ANoteSoundsForTheLongerOfItsDurationAndTheMinimum)
{
    EXPECT_FALSE(NoteSoundsAt(480, 10, 61, 479));
    EXPECT_TRUE(NoteSoundsAt(480, 10, 61, 480));
    EXPECT_TRUE(NoteSoundsAt(480, 10, 61, 540));
    EXPECT_FALSE(NoteSoundsAt(480, 10, 61, 541));
    EXPECT_TRUE(NoteSoundsAt(480, 960, 61, 1439));
    EXPECT_FALSE(NoteSoundsAt(480, 960, 61, 1440));
}

// Quarter-note triplets (length 8 thirty-seconds, 120 ticks each): groups start every half note.
TEST(StaffToolRules, ATripletGroupStartsEveryTwoNoteLengths)
{
    struct CCase { int nOffset; bool bStarts; };
    const CCase kCases[] = {{0, true}, {640, false}, {1280, false}, {1920, true}, {1900, true}, {960, false}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nOffset);
        EXPECT_EQ(c.bStarts, StartsTripletGroup(c.nOffset, 120, 120, 8));
    }
}
