#pragma once
// Menus: a menu is a handle to a list of items (commands, separators, popups) that the layer
// keeps itself; a frame's menu bar and popup menus are Qt menus built from that list each
// time they open, so every change shows the next time. Before a popup opens, its owner window
// gets WM_INITMENUPOPUP (the frames run the items' update handlers there); choosing a command
// posts WM_COMMAND with its id to the owner, and moving over one sends WM_MENUSELECT.
// A menu appended to another as a popup belongs to it and ends with it.
// Thread: user-interface thread. A CMenu that created, loaded or attached a menu destroys it
// when deleted; the objects FromHandle and GetSubMenu answer belong to the layer.
#include "platform/base/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

class CBitmap;
class CWnd;

// Item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MF_SEPARATOR = 0x0800;
// How an item is named: by its command id or by its position.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// The Win32 menu calls; a handle that names no menu makes each fail (FALSE, -1 or null).
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// uIDNewItem is the new item's command id, or its popup's HMENU with MF_POPUP.
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem);
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem);
BOOL ModifyMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCTSTR lpNewItem);
// Takes the item out; a popup it held is kept (RemoveMenu) or destroyed (DeleteMenu).
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Return the previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1 for no such item.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// Checks the item at or with uIDCheckItem as a radio item and unchecks the others of
// idFirst..idLast (both named as uFlags says).
BOOL CheckMenuRadioItem(HMENU hMenu, UINT idFirst, UINT idLast, UINT uIDCheckItem, UINT uFlags);
// The pictures shown before the item's text, unchecked and checked (null: none); the caller
// keeps the bitmaps alive while the menu can show. A shown menu draws them as it draws icons:
// greyed while the item is disabled.
BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked);
int GetMenuItemCount(HMENU hMenu);
// The command id at nPos; -1 for a popup or a position past the end, 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
// The item's flags; a popup's has MF_POPUP and its item count in the high byte's word.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// A new menu made from menu template nIDResource of the program's resources, or null.
HMENU LoadMenu(UINT nIDResource);
// Shows hMenu at the screen point and lets the user choose. With TPM_RETURNCMD answers the
// chosen id (0 for none) and sends nothing; otherwise posts WM_COMMAND to hWnd and answers
// whether an item was chosen. hWnd gets WM_INITMENUPOPUP first unless TPM_NONOTIFY.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, LPCRECT prcRect);

class CMenu
{
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The layer's object for a live menu; null for a handle that names none.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // The item's text with its '&' and tab part; the length, 0 for no such item.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

private:
    friend BOOL DestroyMenu(HMENU hMenu);
    bool m_bTemporary = false;   // made by FromHandle: never destroys the menu
};
