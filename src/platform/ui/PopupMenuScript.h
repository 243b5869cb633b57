#pragma once
// Scripted pop-up menus, as CMessageBoxScript is for message boxes: while a CPopupMenuScript
// lives, TrackPopupMenu shows nothing. It tells the owner as a shown menu would
// (WM_INITMENUPOPUP for the menu and each submenu, unless TPM_NONOTIFY), records the items as
// they then read, and answers as if the user chose nothing. Tests use it to see which
// commands the menus a window builds in code offer.
// Thread: user-interface thread; one script at a time.
#include <vector>

#include "platform/ui/WinDefs.h"

// One command item of a tracked menu, from any depth of its submenus.
struct CTrackedMenuItem
{
    UINT nId = 0;
    UINT nFlags = 0;   // MF_GRAYED, MF_DISABLED, MF_CHECKED ... as the item read when recorded
};

struct CTrackedPopupMenu
{
    UINT nTrackFlags = 0;   // TrackPopupMenu's flags: TPM_RETURNCMD means no WM_COMMAND is sent
    HWND hOwner = nullptr;
    std::vector<CTrackedMenuItem> items;
};

class CPopupMenuScript
{
public:
    CPopupMenuScript();
    ~CPopupMenuScript();
    CPopupMenuScript(const CPopupMenuScript&) = delete;
    CPopupMenuScript& operator=(const CPopupMenuScript&) = delete;

    // Every menu tracked since the script began (or since the last TakeMenus), in order.
    std::vector<CTrackedPopupMenu> TakeMenus();

    // The living script, or null: TrackPopupMenu asks.
    static CPopupMenuScript* Active();
    // Records hMenu as tracked with uFlags for hOwner; answers what TrackPopupMenu answers.
    BOOL Track(HMENU hMenu, UINT uFlags, HWND hOwner);

private:
    std::vector<CTrackedPopupMenu> m_menus;
};
