/*
 * Builds small menus by hand, runs PruneMenu on the bar and compares what is left as text. Each
 * test sets up the shell UI, appends the pop-ups to a bar, prunes, checks both the result and the
 * remaining items, then destroys the bar. Describe writes one level of a menu, so a pop-up's own
 * items are checked through GetSubMenu.
 */
#include <gtest/gtest.h>

#include "shell/CommandAvailability.h"
#include "shell/ui/MenuPruning.h"
#include "ShellUiTestSupport.h"

namespace {

// The items of a menu as text: ids, '-' for separators, '>' for pop-ups.
std::string Describe(HMENU hMenu)
{
    std::string text;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        if (!text.empty())
            text += ' ';
        // The pop-up test must come first. For a pop-up, GetMenuState holds the item count in its
        // high byte, so eight items give 0x800, the value of MF_SEPARATOR.
        if (GetSubMenu(hMenu, i))
            text += '>';
        else if (GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
            text += '-';
        else
            text += std::to_string(GetMenuItemID(hMenu, i));
    }
    return text;
}

} // namespace

TEST(MenuPruning, RemovedCommandsEmptyPopupsAndStraySeparatorsGo)
{
    InitShellUiForTesting();
    HMENU hBar = CreateMenu();
    HMENU hGone = CreatePopupMenu();
    AppendMenu(hGone, MF_STRING, 32846, "removed");
    HMENU hFile = CreatePopupMenu();
    // Of these five separators one may stay: the first leads, the next two meet once 32846 between
    // them goes, and the last two trail.
    AppendMenu(hFile, MF_SEPARATOR, 0, nullptr);
    AppendMenu(hFile, MF_STRING, 57600, "new");
    AppendMenu(hFile, MF_SEPARATOR, 0, nullptr);
    AppendMenu(hFile, MF_STRING, 32846, "removed");
    AppendMenu(hFile, MF_SEPARATOR, 0, nullptr);
    AppendMenu(hFile, MF_STRING, 57601, "open");
    AppendMenu(hFile, MF_SEPARATOR, 0, nullptr);
    AppendMenu(hFile, MF_SEPARATOR, 0, nullptr);
    AppendMenu(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hGone), "gone");
    AppendMenu(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "file");

    EXPECT_TRUE(PruneMenu(hBar));
    EXPECT_EQ(">", Describe(hBar));
    EXPECT_EQ("57600 - 57601", Describe(GetSubMenu(hBar, 0)));
    // A second pass finds nothing to remove, so the result tells whether the menu changed.
    EXPECT_FALSE(PruneMenu(hBar));
    DestroyMenu(hBar);
}

// A pop-up of eight or more items keeps its place: its state carries the item count, not the
// separator flag. The hardware device's commands go only while the device is absent.
TEST(MenuPruning, LongPopupsStayAndDeviceCommandsFollowTheDevice)
{
    InitShellUiForTesting();
    for (const bool bDevicePresent : {false, true}) {
        SCOPED_TRACE(bDevicePresent);
        // The plus turns each lambda into a plain function pointer, giving both arms one type.
        SetHardwareMixerReadyHook(bDevicePresent ? +[] { return true; } : +[] { return false; });
        HMENU hBar = CreateMenu();
        HMENU hLong = CreatePopupMenu();
        for (UINT nID = 57600; nID < 57611; ++nID)
            AppendMenu(hLong, MF_STRING, nID, "item");
        HMENU hDevice = CreatePopupMenu();
        for (UINT nID : {33421u, 33422u, 33423u})
            AppendMenu(hDevice, MF_STRING, nID, "device");
        AppendMenu(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hLong), "long");
        AppendMenu(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hDevice), "device");

        EXPECT_EQ(!bDevicePresent, static_cast<bool>(PruneMenu(hBar)));
        EXPECT_EQ(bDevicePresent ? "> >" : ">", Describe(hBar));
        EXPECT_EQ(11, GetMenuItemCount(GetSubMenu(hBar, 0)));
        DestroyMenu(hBar);
    }
    // The hook is global to the tests, so it is cleared for those that follow.
    SetHardwareMixerReadyHook(nullptr);
}
