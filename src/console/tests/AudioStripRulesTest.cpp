// The audio track strip's window-free rules: how its send cells tile, which part of a cell a
// press lands in, and the steps its fine drag and its keys make.
#include <gtest/gtest.h>

#include "console/AudioStripRules.h"
#include "platform/base/VirtualKeys.h"

// Sends fill a column from top to bottom before the next one starts, so six sends by four make two
// columns. The row count is that of the fullest column, 4, not the total. Without tiling the
// column size is ignored.
TEST(SendTiling, ColumnsFollowTheColumnSizeOrOneColumnWithoutTiling)
{
    struct CCase { const char* szName; int nSends; BOOL bTile; int nSize; int nColumns; int nRows; };
    const CCase kCases[] = {
        {"no sends, no area", 0, TRUE, 4, 0, 0},
        {"six sends tiled by four", 6, TRUE, 4, 2, 4},
        {"six sends untiled", 6, FALSE, 4, 1, 6},
        {"sixteen sends untiled", 16, FALSE, 4, 1, 16},
        {"three sends in a column of four", 3, TRUE, 4, 1, 3},
        {"a column size of 0 counts as 1", 2, TRUE, 0, 2, 1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const CSendTiling tiling(c.nSends, c.bTile, c.nSize);
        EXPECT_EQ(c.nColumns, tiling.GetColumnCount());
        EXPECT_EQ(c.nRows, tiling.GetRowCount());
    }
}

TEST(SendTiling, TheFifthSendStartsTheSecondColumnAtTheTop)
{
    // Indexes start at 0: index 3 is the last row of column 0, while index 4 gives column 4 / 4 =
    // 1 and row 4 % 4 = 0. The arguments 2 and 100 are the left and top of the whole area.
    const CSendTiling tiling(6, TRUE, 4);
    const RECT rcFourth = tiling.GetCell(3, 2, 100);
    const RECT rcFifth = tiling.GetCell(4, 2, 100);
    EXPECT_EQ(2, rcFourth.left);
    EXPECT_EQ(100 + 3 * CSendTiling::kCellHeight, rcFourth.top);
    EXPECT_EQ(2 + CSendTiling::kCellWidth, rcFifth.left);
    EXPECT_EQ(100, rcFifth.top);
    EXPECT_EQ(CSendTiling::kCellHeight, rcFifth.bottom - rcFifth.top);
}

TEST(SendCellAreas, ALeftPressFindsThePrePostTheEnableOrTheLevel)
{
    // In this cell the 16 by 8 picture covers x 24 to 39 and y 31 to 38, so (39, 38) is still
    // inside. Without an enable button the same corner falls through to the level.
    const RECT rcCell{10, 20, 65, 43};
    struct CCase { const char* szName; int x; int y; BOOL bEnable; ESendArea area; };
    const CCase kCases[] = {
        {"the pre/post picture", 24, 31, TRUE, ESendArea::kPrePost},
        {"the picture's last pixel", 24 + 15, 31 + 7, TRUE, ESendArea::kPrePost},
        {"the enable corner", 44, 33, TRUE, ESendArea::kEnable},
        {"the enable corner without a button", 44, 33, FALSE, ESendArea::kLevel},
        {"the thumb row", 30, 22, TRUE, ESendArea::kLevel},
        {"left of the picture", 12, 35, TRUE, ESendArea::kLevel},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.area, SendAreaForPress(rcCell, c.x, c.y, 16, 8, c.bEnable));
    }
}

TEST(SendCellAreas, ARightPressUsesTheNarrowerEnableAreaAndTheSectionsPrePostRectangle)
{
    const RECT rcCell{10, 20, 65, 43};
    // A right press is given the pre/post rectangle ready made instead of a picture size. Its
    // enable area is smaller: (45, 34) is the fader here, while a left press beside it at (44, 33)
    // hits the enable corner.
    const RECT rcPrePost{24, 31, 40, 39};
    struct CCase { const char* szName; int x; int y; BOOL bEnable; ESendArea area; };
    const CCase kCases[] = {
        {"the enable indicator", 50, 38, TRUE, ESendArea::kEnable},
        {"beside the indicator is the fader", 45, 34, TRUE, ESendArea::kLevel},
        {"no enable button", 50, 38, FALSE, ESendArea::kLevel},
        {"the pre/post rectangle", 30, 33, TRUE, ESendArea::kPrePost},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.area, SendAreaForMenu(rcCell, c.x, c.y, rcPrePost, c.bEnable));
    }
}

TEST(SendFineDrag, SmallMovesStepAHundredthLargeOnesATenthAndTheEndsHold)
{
    struct CCase { const char* szName; float fValue; int dx; float fResult; };
    // The step is a share of the range of 127, not of the distance: 3 and 5 pixels both move 1.27,
    // 6 and 8 both move 12.7. At the top, 126.5 + 12.7 would give 139.2 and is held at 127.
    const CCase kCases[] = {
        {"no move", 50.0f, 0, 50.0f},
        {"3 pixels right", 50.0f, 3, 51.27f},
        {"5 pixels left", 50.0f, -5, 48.73f},
        {"8 pixels right", 50.0f, 8, 62.7f},
        {"6 pixels left", 50.0f, -6, 37.3f},
        {"the top holds", 126.5f, 8, 127.0f},
        {"the bottom holds", 0.5f, -3, 0.0f},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_NEAR(c.fResult, FineDragValue(c.fValue, 0.0f, 127.0f, c.dx), 1e-4);
    }
}

TEST(SendKeys, PlusMinusAndBracketsStepTheLevel)
{
    struct CCase { UINT nKey; int nStep; };
    // The bracket keys, VK_OEM_4 and VK_OEM_6 on a US layout, step by ten. A result of 0 means the
    // key makes no step.
    const CCase kCases[] = {{VK_ADD, 1},      {VK_OEM_PLUS, 1}, {VK_SUBTRACT, -1},
                            {VK_OEM_MINUS, -1}, {VK_OEM_6, 10}, {VK_OEM_4, -10}, {'A', 0}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nKey);
        EXPECT_EQ(c.nStep, SendKeyStep(c.nKey));
    }
}

TEST(Interleave, ZeroIsAutomaticUpToAHalfMonoAboveStereo)
{
    EXPECT_EQ(0, InterleaveFromValue(0.0f));
    EXPECT_EQ(1, InterleaveFromValue(0.01f));
    EXPECT_EQ(1, InterleaveFromValue(0.5f));
    EXPECT_EQ(2, InterleaveFromValue(0.6f));
    // The value made for each setting has to fall inside that setting's own band, or a stored
    // choice would come back as another one.
    for (int n = 0; n <= 2; ++n)
        EXPECT_EQ(n, InterleaveFromValue(InterleaveToValue(n)));
}

TEST(SelectorKeys, UpAndDownWalkTheInputsAndTheBusesAndStopAtTheEnds)
{
    // Three inputs: Up walks 2, 1, 0, none and stays; Down walks back and stops at 2.
    int nInput = 2;
    const int kUp[] = {1, 0, -1, -1};
    for (int nExpected : kUp) {
        nInput = StepAudioInput(nInput, 3, TRUE);
        EXPECT_EQ(nExpected, nInput);
    }
    const int kDown[] = {0, 1, 2, 2};
    for (int nExpected : kDown) {
        nInput = StepAudioInput(nInput, 3, FALSE);
        EXPECT_EQ(nExpected, nInput);
    }
    // With no inputs at all, Down has nowhere to go and -1, none, stays.
    EXPECT_EQ(-1, StepAudioInput(-1, 0, FALSE));
    // Buses are numbered downward from -1, so the last of four is -4. Down therefore lowers the
    // number here, while it raises an input's.
    EXPECT_EQ(-1, StepOutputPort(-1, 4, TRUE));
    EXPECT_EQ(-2, StepOutputPort(-1, 4, FALSE));
    EXPECT_EQ(-4, StepOutputPort(-4, 4, FALSE));
    EXPECT_EQ(-3, StepOutputPort(-4, 4, TRUE));
}
