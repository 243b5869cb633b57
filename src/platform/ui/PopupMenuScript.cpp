/*
 * Stands in for a shown pop-up menu. The constructor publishes the script through g_pActive, Track
 * sends the owner its menu messages while walking the items depth first, and the results gather in
 * m_menus until TakeMenus empties it.
 */
#include "platform/ui/PopupMenuScript.h"

#include <utility>

#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

namespace {

CPopupMenuScript* g_pActive = nullptr;

void RecordItems(HMENU hMenu, UINT uFlags, HWND hOwner, std::vector<CTrackedMenuItem>& items)
{
    // The count is read again on each pass, because an owner handling WM_INITMENUPOPUP may add or
    // remove items.
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        const UINT nState = GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU hSub = GetSubMenu(hMenu, i))
        {
            if (nState & (MF_GRAYED | MF_DISABLED))
                continue;   // a greyed submenu never opens
            if (!(uFlags & TPM_NONOTIFY) && IsWindow(hOwner))
                SendMessage(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(i, 0));
            RecordItems(hSub, uFlags, hOwner, items);
        }
        else if (!(nState & MF_SEPARATOR))
            items.push_back({GetMenuItemID(hMenu, i), nState});
    }
}

} // namespace

CPopupMenuScript::CPopupMenuScript()
{
    g_pActive = this;
}

CPopupMenuScript::~CPopupMenuScript()
{
    g_pActive = nullptr;
}

std::vector<CTrackedPopupMenu> CPopupMenuScript::TakeMenus()
{
    return std::exchange(m_menus, {});
}

CPopupMenuScript* CPopupMenuScript::Active()
{
    return g_pActive;
}

BOOL CPopupMenuScript::Track(HMENU hMenu, UINT uFlags, HWND hOwner)
{
    if (!(uFlags & TPM_NONOTIFY))
        SendMessage(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
    // Checked after the message, whose handler may have destroyed the menu or the owner.
    if (!IsMenu(hMenu) || !IsWindow(hOwner))
        return FALSE;
    CTrackedPopupMenu menu{uFlags, hOwner, {}};
    RecordItems(hMenu, uFlags, hOwner, menu.items);
    m_menus.push_back(std::move(menu));
    // Flags of 0xFFFF with a null menu are the standard sign that the menu has closed.
    if (!(uFlags & TPM_NONOTIFY) && IsWindow(hOwner))
        SendMessage(hOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return FALSE;   // nothing chosen: 0 with TPM_RETURNCMD too
}
