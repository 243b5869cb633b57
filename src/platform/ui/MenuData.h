#pragma once
// The menus behind HMENU handles (private to platform/ui) and the Qt menus shown from them.
// Thread: user-interface thread.
#include <string>
#include <vector>

#include "platform/ui/WinDefs.h"

class QMenu;
class QMenuBar;

struct CMenuItemData
{
    UINT nFlags = 0;             // MF_ state and type flags, never MF_BYPOSITION
    UINT nId = 0;                // a command's id
    HMENU hSubMenu = nullptr;    // a popup's menu, owned by this item
    std::string strText;
    HBITMAP hbmpUnchecked = nullptr;   // the pictures before the text (SetMenuItemBitmaps);
    HBITMAP hbmpChecked = nullptr;     // not owned: they must outlive the menu's showing
};

struct CMenuData
{
    std::vector<CMenuItemData> items;
};

// Null for a handle that names no menu.
CMenuData* FindMenuData(HMENU hMenu);
// Grows with every change to any menu, so a shown menu bar knows to rebuild.
unsigned MenuRevision();

// Fills pMenu with hMenu's items for hOwner: submenus send WM_INITMENUPOPUP and rebuild as
// they open; with bPostCommands choosing an item posts WM_COMMAND to hOwner. Each command's
// QAction carries its id as data.
void FillQMenu(QMenu* pMenu, HMENU hMenu, HWND hOwner, bool bPostCommands);
// Replaces the bar's items with hMenu's (none for null).
void FillMenuBar(QMenuBar* pBar, HMENU hMenu, HWND hOwner);
