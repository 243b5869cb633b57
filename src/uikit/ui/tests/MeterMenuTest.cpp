// The meter options menu: what a chosen item changes, and what the menu checks and greys for a
// group's values.
#include "uikit/ui/MeterMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CMenu.h"
#include "platform/ui/UiTesting.h"

namespace {

TEST(MeterMenu, ChosenItemsChangeOnlyTheirValue)
{
    // The values are flags, style, range and tap. Flag 1 shows the marks and flag 2 is peak hold.
    // The low two bits of the style choose peak (1), RMS (2) or both (3), and its bit of value 4
    // means that the peak is not latched.
    const CMeterMenuValues start{1, 5, 60, 2};
    // Choosing RMS turns style 5 into 6, keeping the 4, while the latch item removes just the 4
    // and leaves 1. Marks and peak hold each flip their own flag: 1 becomes 0 or 3.
    const struct { UINT nCommand; CMeterMenuValues after; } kCases[] = {
        {ID_METER_OPTION_RANGE_12 + 2, {1, 5, 42, 2}},     // -42 dB: the range only
        {ID_METER_PEAK, {1, 5, 60, 2}},
        {ID_METER_RMS, {1, 6, 60, 2}},
        {ID_METER_PEAK_AND_RMS, {1, 7, 60, 2}},
        {ID_METER_PEAK_LATCH, {1, 1, 60, 2}},
        {ID_METER_SHOW_MARKS, {0, 5, 60, 2}},
        {ID_METER_PEAK_HOLD, {3, 5, 60, 2}},
        {ID_METER_TAP_PRE_MIXER, {1, 5, 60, 0}},
        {ID_METER_TAP_MAINS_PRE, {1, 5, 60, 4}},
        {ID_METER_TAP_PRE_FADER_POST_FX, {1, 5, 60, 5}},
        {ID_METER_TAP_MAINS_POST, {1, 5, 60, 6}},
    };
    for (const auto& c : kCases) {
        // A fresh copy for each command, so that changes do not pile up.
        CMeterMenuValues v = start;
        ASSERT_TRUE(ApplyMeterMenuCommand(c.nCommand, v)) << c.nCommand;
        EXPECT_EQ(c.after.nFlags, v.nFlags) << c.nCommand;
        EXPECT_EQ(c.after.nStyle, v.nStyle) << c.nCommand;
        EXPECT_EQ(c.after.nRange, v.nRange) << c.nCommand;
        EXPECT_EQ(c.after.nTap, v.nTap) << c.nCommand;
    }
    // An id that is no item of this menu is refused.
    CMeterMenuValues v = start;
    EXPECT_FALSE(ApplyMeterMenuCommand(1, v));
}

TEST(MeterMenu, MarksTheGroupsValues)
{
    InitUiForTesting();
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const std::vector<UINT> ids = {ID_METER_PEAK, ID_METER_RMS, ID_METER_PEAK_AND_RMS, ID_METER_OPTION_RANGE_12 + 3,
                                   ID_METER_SHOW_MARKS, ID_METER_PEAK_HOLD, ID_METER_PEAK_LATCH,
                                   ID_METER_TAP_PRE_MIXER, ID_METER_TAP_POST_MIXER};
    for (UINT nID : ids)
        menu.AppendMenu(MF_STRING, nID, "x");
    // Ask only for ids appended above: Win32 reports a missing item with all bits set, which would
    // read as both checked and greyed.
    const auto checked = [&](UINT nID) { return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    const auto greyed = [&](UINT nID) { return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) != 0; };

    // Style 5 is peak plus the 4, so the latch is unchecked, and flags 1 lack peak hold, so it is
    // greyed as well.
    MarkMeterMenu(&menu, {1, 5, 60, 1});
    EXPECT_TRUE(checked(ID_METER_PEAK));
    EXPECT_FALSE(checked(ID_METER_PEAK_AND_RMS));
    EXPECT_TRUE(checked(ID_METER_OPTION_RANGE_12 + 3)) << "-60 dB";
    EXPECT_TRUE(checked(ID_METER_SHOW_MARKS));
    EXPECT_FALSE(checked(ID_METER_PEAK_LATCH)) << "style bit 2 set";
    EXPECT_TRUE(greyed(ID_METER_PEAK_LATCH)) << "peak hold is off";
    EXPECT_TRUE(checked(ID_METER_TAP_PRE_MIXER)) << "tap 1 reads as before the mixer";

    // Marks the same menu again, so the checks left by the first call on peak and -60 dB have to
    // be taken off.
    MarkMeterMenu(&menu, {2, 3, 24, -1});
    EXPECT_TRUE(checked(ID_METER_PEAK_AND_RMS));
    EXPECT_FALSE(checked(ID_METER_PEAK));
    EXPECT_FALSE(checked(ID_METER_OPTION_RANGE_12 + 3));
    EXPECT_TRUE(checked(ID_METER_PEAK_LATCH));
    EXPECT_FALSE(greyed(ID_METER_PEAK_LATCH));
}

}   // namespace
