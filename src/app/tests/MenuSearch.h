#pragma once
// For tests of the program's menus: whether a menu holds a command, in it or any submenu.
#include "platform/ui/CMenu.h"

inline bool MenuHasCommand(HMENU hMenu, UINT nID)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        if (HMENU hSub = GetSubMenu(hMenu, i); hSub && MenuHasCommand(hSub, nID))
            return true;
        if (GetMenuItemID(hMenu, i) == nID)
            return true;
    }
    return false;
}
