// The bindable-command table and the computer-key slots: the table's order is stored data, and
// each key finds the slot the binding values are kept in.
#include <gtest/gtest.h>

#include "shell/KeyBindingTable.h"

namespace {

constexpr WORD kVkF5 = 0x74;

struct CKeySlotCase
{
    WORD nKey;
    BYTE fVirt;
    int nSlot;
};

} // namespace

TEST(KeyBindingTable, CommandsHeldTwiceGiveTheirFirstIndex)
{
    EXPECT_EQ(106, CommandToIndex(32809));
    EXPECT_EQ(89, CommandToIndex(32914));
    EXPECT_EQ(94, CommandToIndex(33015));
    EXPECT_EQ(114, CommandToIndex(kDialogButtonOk));
    EXPECT_EQ(0, CommandToIndex(12345));
    EXPECT_EQ(0, CommandToIndex(-1));
}

TEST(KeyBindingTable, IndexesOutsideTheTableGiveNoCommand)
{
    EXPECT_EQ(-1, IndexToCommand(267));
    EXPECT_EQ(-1, IndexToCommand(-1));
    EXPECT_EQ(-1, IndexToCommand(0));
    EXPECT_EQ(32947, IndexToCommand(1));
    EXPECT_EQ(33619, IndexToCommand(266));
    EXPECT_EQ(32777, IndexToCommand(150));
    // Every command reached through its index finds the first index of that command.
    for (int i = 1; i < kBindableCommandCount; ++i) {
        const int nCommand = IndexToCommand(i);
        if (nCommand > 0) {
            EXPECT_EQ(nCommand, IndexToCommand(CommandToIndex(nCommand))) << i;
        }
    }
}

TEST(KeyBindingTable, EachKeyFindsItsSlot)
{
    const CKeySlotCase cases[] = {
        {'A', FCONTROL, 0},
        {'Z', FVIRTKEY | FCONTROL, 25},
        {'A', 0, -1},                         // letters need Ctrl
        {'A', FSHIFT, -1},
        {'B', FCONTROL | FSHIFT, 63},
        {'B', FCONTROL | FALT, 89},
        {'B', FCONTROL | FSHIFT | FALT, 63},  // Shift before Alt
        {'0', FCONTROL, 114},
        {'9', FCONTROL | FSHIFT, 133},
        {'5', FCONTROL | FALT, 139},
        {'5', 0, -1},                         // digits need Ctrl
        {0x70, FVIRTKEY, 26},                 // F1
        {kVkF5, FVIRTKEY, 38},
        {kVkF5, FVIRTKEY | FALT, 38},         // Alt is not looked at
        {kVkF5, FVIRTKEY | FCONTROL, 39},
        {kVkF5, FVIRTKEY | FCONTROL | FSHIFT, 39},
        {kVkF5, FVIRTKEY | FSHIFT, 40},
        {0x7B, FVIRTKEY | FSHIFT, 61},        // F12
        {0x70, FCONTROL, -1},                 // the character 'p' is no function key
        {0x2D, FVIRTKEY | FCONTROL, -1},      // Insert
    };
    for (const CKeySlotCase& c : cases)
        EXPECT_EQ(c.nSlot, KeySlotOf(c.nKey, c.fVirt)) << c.nKey << " " << int(c.fVirt);
}

TEST(KeyBindingTable, EverySlotsKeyLeadsBackToIt)
{
    for (int nSlot = 0; nSlot < kKeySlotCount; ++nSlot) {
        ACCEL accel;
        ASSERT_TRUE(KeyOfSlot(nSlot, accel));
        EXPECT_EQ(nSlot, KeySlotOf(accel.key, accel.fVirt)) << nSlot;
        EXPECT_EQ(0, accel.cmd);
    }
    ACCEL accel;
    EXPECT_FALSE(KeyOfSlot(kKeySlotCount, accel));
    EXPECT_FALSE(KeyOfSlot(-1, accel));
    ASSERT_TRUE(KeyOfSlot(27, accel));
    EXPECT_EQ((ACCEL{FVIRTKEY | FCONTROL, 0x70, 0}), accel);
    ASSERT_TRUE(KeyOfSlot(0, accel));
    EXPECT_EQ((ACCEL{FCONTROL, 'A', 0}), accel);
}

TEST(KeyBindingTable, SlotsStartUnboundAndFindTheFirstKeyOfACommand)
{
    CKeySlots slots;
    ACCEL accel;
    int nCommand = 0;
    EXPECT_FALSE(slots.FindKeyForCommand(32797, accel));
    EXPECT_FALSE(slots.FindCommandForKey({FVIRTKEY, kVkF5, 0}, &nCommand));

    slots.SetSlot(40, 16);   // Shift+F5: play
    slots.SetSlot(2, 16);    // Ctrl+C: play as well, an earlier slot
    slots.SetSlot(38, 0);    // F5: index 0, no command
    slots.SetSlot(kKeySlotCount, 16);
    ASSERT_TRUE(slots.FindKeyForCommand(32797, accel));
    EXPECT_EQ((ACCEL{FCONTROL, 'C', 0}), accel);
    EXPECT_TRUE(slots.FindCommandForKey({FVIRTKEY | FSHIFT, kVkF5, 0}, &nCommand));
    EXPECT_EQ(32797, nCommand);
    EXPECT_TRUE(slots.FindCommandForKey({FVIRTKEY | FCONTROL, 'C', 0}, nullptr));
    EXPECT_FALSE(slots.FindCommandForKey({FVIRTKEY, kVkF5, 0}, &nCommand));
    EXPECT_FALSE(slots.FindKeyForCommand(-1, accel));
}
