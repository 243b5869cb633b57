#pragma once
// The desktop's notification area (the system tray): icons added, changed and removed by their
// owner window and id, each with a picture and a tip. The records are kept here and shown
// through QSystemTrayIcon on the user-interface thread; where the desktop has no tray (the
// offscreen tests, some desktops) the calls still succeed and only the records change, which
// tests read back. Icons are made from the 16-colour bitmaps registered in the resources.
// Thread: Shell_NotifyIcon and the record queries may be called from any thread; the tray
// itself is only touched on the user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/WndClass.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NOTIFYICONDATA
{
    DWORD cbSize = sizeof(NOTIFYICONDATA);
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;   // kept; the tray here sends no mouse messages
    HICON hIcon = nullptr;
    char szTip[128] = {};        // UTF-8, cut to fit
};

// NIM_ADD fails when the owner already has an icon of that id, NIM_MODIFY and NIM_DELETE when
// it has none; NIM_ADD and NIM_MODIFY take the picture and the tip their flags name.
BOOL Shell_NotifyIcon(DWORD dwMessage, const NOTIFYICONDATA* pData);

// The picture of registered bitmap lpszName (MAKEINTRESOURCE(id)), or null; the icon lives until
// DestroyIcon. There is only the program's module, so hInst is not used.
HICON LoadIcon(HINSTANCE hInst, LPCTSTR lpszName);
BOOL DestroyIcon(HICON hIcon);

// The owner of notification icons that belong to no window of the program.
HWND GetDesktopWindow();

// Tests: the icon an owner's id shows now, null when there is none; and the next nCount
// NIM_MODIFY calls failing, as a busy desktop's may.
HICON GetNotifyIconShown(HWND hWnd, UINT uID);
void FailNextNotifyIconChanges(int nCount);
