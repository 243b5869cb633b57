#pragma once
// Choosing a folder with the desktop's folder browser: file-system folders only, with a
// status line under the title that shows the folder being pointed at, shortened to fit.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

// Shows the browser over hWndOwner with pszTitle, the folder pszInitialFolder (null: none)
// chosen at first. On OK the chosen folder's path (at most MAX_PATH bytes with its
// terminator) goes to pszPath and the result is TRUE; cancelled, FALSE and pszPath unchanged.
BOOL BrowseForFolder(HWND hWndOwner, LPCTSTR pszTitle, LPTSTR pszPath, LPCTSTR pszInitialFolder);

// The browser's callback (lpData: the initial folder or null). On BFFM_INITIALIZED with an
// initial folder it records the width of the status line and selects the folder; on
// BFFM_SELCHANGED it shows the new folder's path, shortened to that width when one was
// recorded, as the status text. Returns 0.
int BrowseForFolderCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
