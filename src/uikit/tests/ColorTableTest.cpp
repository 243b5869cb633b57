/*
 * Checks the application's colour table: the default set chosen by colour depth, the registry
 * values laid over it, the entries that follow the system colours, the track colours and the saved
 * custom colours. The table is state shared by the tests, so the fixture loads the defaults anew
 * before each one and puts SchemeColor in place of the system's colours. Registry values take
 * effect only when LoadColorTable runs, after CopyDefaultColors has set the defaults.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/RegKey.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"

namespace {

// A system colour scheme the test can change while the table is in use.
COLORREF g_crSchemeWindow = RGB(255, 255, 255);

// Index 5 is COLOR_WINDOW, the one colour a test varies. The others share a colour that is easily
// told from the table's own.
COLORREF SchemeColor(int nIndex)
{
    return nIndex == 5 ? g_crSchemeWindow : RGB(1, 2, 3);
}

class ColorTable : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUikitResources();
        g_crSchemeWindow = RGB(255, 255, 255);
        SetSystemColorSource(&SchemeColor);
        CopyDefaultColors(1u << 24);
    }
    // Takes the test's function out again, so that later tests do not read their colours through
    // it.
    void TearDown() override { SetSystemColorSource(nullptr); }
};

} // namespace

TEST_F(ColorTable, TheDisplaysColourDepthChoosesTheDefaultSet)
{
    struct CCase { DWORD dwColors; int nIndex; COLORREF crExpected; };
    // The limit lies between 65534 and 65535 colours: from 65535 up entry 2 is grey, below that it
    // is teal. Entry 7 is a system colour in the first set and plain black in the second.
    const CCase kCases[] = {
        {1u << 24, 2, RGB(192, 192, 192)}, {1u << 24, 3, RGB(134, 157, 200)}, {1u << 24, 7, RGB(1, 2, 3)},
        {65535, 2, RGB(192, 192, 192)},    {65534, 2, RGB(0, 128, 128)},      {256, 2, RGB(0, 128, 128)},
        {256, 3, RGB(0, 0, 255)},          {256, 7, RGB(0, 0, 0)},            {256, 45, RGB(173, 174, 179)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.dwColors << " colours, entry " << c.nIndex);
        CopyDefaultColors(c.dwColors);
        EXPECT_EQ(c.crExpected, GetAppColor(c.nIndex));
    }
}

TEST_F(ColorTable, AnExplicitColourWinsOverAnAssignmentAndMissingValuesKeepTheDefaults)
{
    {
        // The block ends the key object's life before LoadColorTable reads the values.
        CRegKey assignments("Color Assignments", TRUE);
        assignments.SetInt("Values", 12);
        assignments.SetInt("Drawing", 12);
        assignments.SetInt("Erasing", 22);    // not a standard colour: ignored
        assignments.SetInt("Rules", 16);      // the window background's system colour
    }
    LoadColorTable();
    EXPECT_EQ(RGB(255, 0, 0), GetAppColor(4));
    EXPECT_EQ(RGB(255, 188, 188), GetAppColor(6));
    // Entry 2 is RGB(192, 192, 192) by default, so white here comes from the assignment to the
    // window background.
    EXPECT_EQ(RGB(255, 255, 255), GetAppColor(2));
    EXPECT_EQ(RGB(85, 66, 255), GetAppColor(14));

    // The assignment of 12 to the same name is still stored, so this shows which of the two wins.
    // The defaults are copied again first, so that nothing is left from the previous load.
    CRegKey("Colors", TRUE).SetInt("Values", static_cast<int>(RGB(10, 20, 30)));
    CopyDefaultColors(1u << 24);
    LoadColorTable();
    EXPECT_EQ(RGB(10, 20, 30), GetAppColor(4));
    EXPECT_EQ(RGB(255, 0, 0), GetAppColor(5));
}

TEST_F(ColorTable, SystemColourEntriesFollowTheSchemeWithoutAReload)
{
    EXPECT_EQ(RGB(255, 255, 255), GetAppColor(kColorWindowBackground));
    // No reload follows: the entry holds a code, and the colour is looked up at each call.
    g_crSchemeWindow = RGB(0, 0, 64);
    EXPECT_EQ(RGB(0, 0, 64), GetAppColor(kColorWindowBackground));
    EXPECT_EQ(RGB(0, 0, 64), ResolveColor(SysColorCode(kSysWindow)));
    // Only a value whose low 28 bits are clear and whose code is 1 to 6 is a code.
    EXPECT_EQ(SysColorCode(7), ResolveColor(SysColorCode(7)));
    // The first value has a valid code but a low bit set; the second has bits set below its top
    // four. Both come back unchanged.
    EXPECT_EQ(0x10000001u, ResolveColor(0x10000001u));
    EXPECT_EQ(0xFF000000u, ResolveColor(0xFF000000u));
}

TEST_F(ColorTable, TracksShareTheTenTrackColoursAndStrayIndexesAnswerEntryZero)
{
    // Track 13 takes colour 13 mod 10 = 3 of the ten that start at entry 22, hence entry 25.
    EXPECT_EQ(GetAppColor(25), GetTrackColor(13));
    EXPECT_EQ(GetAppColor(22), GetTrackColor(0));
    EXPECT_EQ(GetAppColor(22), GetTrackColor(20));
    EXPECT_EQ(GetAppColor(31), GetTrackColor(9));
    // Entry 0 shows the window colour, so an unusual scheme colour makes it recognisable as the
    // answer to the stray indexes 46 and -1.
    g_crSchemeWindow = RGB(7, 8, 9);
    EXPECT_EQ(RGB(7, 8, 9), GetAppColor(46));
    EXPECT_EQ(RGB(7, 8, 9), GetAppColor(-1));
}

TEST_F(ColorTable, CustomColoursRoundTripAndAMissingValueLeavesThemCleared)
{
    std::array<COLORREF, 16> colors;
    // Filled with a colour first, so that zeros afterwards prove the load cleared the array.
    colors.fill(RGB(9, 9, 9));
    LoadCustomColors(colors.data(), sizeof colors);
    for (COLORREF cr : colors)
        EXPECT_EQ(0u, cr);

    std::array<COLORREF, 16> saved{};
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] = RGB(i, 2 * i, 255 - i);
    SaveCustomColors(saved.data(), sizeof saved);
    LoadCustomColors(colors.data(), sizeof colors);
    EXPECT_EQ(saved, colors);

    // A value of another size is not read.
    std::array<COLORREF, 8> fewer;
    // The stored value has 16 x 4 = 64 bytes and 32 are asked for; the array is still cleared, not
    // left at its fill.
    fewer.fill(RGB(9, 9, 9));
    LoadCustomColors(fewer.data(), sizeof fewer);
    for (COLORREF cr : fewer)
        EXPECT_EQ(0u, cr);
}
