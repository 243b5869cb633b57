/*
 * Runs the shell's folder browser and, through its callback, keeps the status text in step with
 * the selected folder. BrowseForFolder passes the initial folder as lParam, which comes back to
 * the callback as lpData. The callback keeps the status line's rectangle in g_rcStatus between
 * messages, so the state serves one browser at a time.
 */
#include "foundation/ui/FolderBrowse.h"

#include <cstring>

#include "foundation/ui/CompactPath.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/FolderBrowser.h"

namespace {

// The status line's client rectangle of the browser being shown; empty when none was
// recorded, so an earlier browser's width is never used.
CRect g_rcStatus;

} // namespace

int BrowseForFolderCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    CWnd* pBrowser = CWnd::FromHandle(hWnd);
    if (!pBrowser)
        return 0;
    if (uMsg == BFFM_INITIALIZED) {
        // Cleared and measured before the selection is sent, since setting the selection can
        // itself bring BFFM_SELCHANGED, which reads the rectangle.
        g_rcStatus = CRect();
        if (lpData) {
            if (CWnd* pStatus = pBrowser->GetDlgItem(IDC_BROWSE_STATUS))
                pStatus->GetClientRect(&g_rcStatus);
            // TRUE says that lpData is a path string, not an item list.
            pBrowser->SendMessage(BFFM_SETSELECTION, TRUE, lpData);
        }
    } else if (uMsg == BFFM_SELCHANGED) {
        char szPath[MAX_PATH] = {};
        if (!SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), szPath))
            return 0;
        CWnd* pStatus = pBrowser->GetDlgItem(IDC_BROWSE_STATUS);
        if (pStatus && !g_rcStatus.IsRectEmpty()) {
            CClientDC dc(pStatus);
            // The path is measured for the status line, so that line's font must be in the DC
            // before shortening.
            CFont* pOldFont = dc.SelectObject(pStatus->GetFont());
            CompactPathToWidth(&dc, szPath, g_rcStatus.Width());
            dc.SelectObject(pOldFont);
        }
        pBrowser->SendMessage(BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(szPath));
    }
    return 0;
}

BOOL BrowseForFolder(HWND hWndOwner, LPCTSTR pszTitle, LPTSTR pszPath, LPCTSTR pszInitialFolder)
{
    if (!pszPath)
        return FALSE;
    char szDisplayName[MAX_PATH] = {};
    BROWSEINFO bi;
    bi.hwndOwner = hWndOwner;
    bi.pszDisplayName = szDisplayName;
    bi.lpszTitle = pszTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = BrowseForFolderCallback;
    bi.lParam = reinterpret_cast<LPARAM>(pszInitialFolder);
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    if (!pidl)
        return FALSE;
    char szChosen[MAX_PATH] = {};
    const BOOL bOk = SHGetPathFromIDList(pidl, szChosen);
    CoTaskMemFree(pidl);
    // Written only on success and after the browser has closed, so pszPath may be the same buffer
    // as pszInitialFolder.
    if (bOk)
        std::memcpy(pszPath, szChosen, std::strlen(szChosen) + 1);
    return bOk;
}
