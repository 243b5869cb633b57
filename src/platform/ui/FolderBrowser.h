#pragma once
// The folder browser, the layer's SHBrowseForFolder: a dialog with the caller's title, a tree
// of the file system's folders (only folders: every choice is a file-system path), an
// optional status line (BIF_STATUSTEXT) the caller's callback sets, and OK and Cancel. The
// callback hears BFFM_INITIALIZED once the dialog is built and BFFM_SELCHANGED whenever the
// chosen folder changes, and may send the dialog BFFM_SETSELECTION, BFFM_SETSTATUSTEXT and
// BFFM_ENABLEOK. The controls have the Win32 ids (tree 14145, title 14146, status 14147).
// The result is an item list in task memory that holds the folder's path: read it with
// SHGetPathFromIDList and free it with CoTaskMemFree. A CCommonDialogScript answers it in
// tests.
// Thread: user-interface thread.
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;

// Sent to the callback.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;     // lParam: the new folder's item list
// Sent to the dialog.
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;  // lParam: the text
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;       // lParam: nonzero enables OK
constexpr UINT BFFM_SETSELECTION = WM_USER + 103;   // wParam TRUE: lParam a path, else an item list

constexpr int IDC_BROWSE_TREE = 14145;
constexpr int IDC_BROWSE_TITLE = 14146;
constexpr int IDC_BROWSE_STATUS = 14147;

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFO
{
    HWND hwndOwner = nullptr;
    LPTSTR pszDisplayName = nullptr;    // out: the chosen folder's name (MAX_PATH bytes)
    LPCTSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;                  // passed to lpfn
    int iImage = 0;
};

// The chosen folder, or null when cancelled.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi);
// Copies the path (at most MAX_PATH bytes with its terminator); FALSE for null or too long.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath);
