/*
 * Keeps the two layout options and turns layout names into files that are loaded into a document.
 * The options live in globals that are filled from the registry at start-up; each setter updates
 * its global and writes the value back. The dialog command ends in LoadLayoutByPath, which applies
 * the close-first option and hands the file to the view framework.
 */
#include "shell/ui/WindowLayouts.h"

#include <cstring>

#include "foundation/RegKey.h"
#include "platform/ui/CWinThread.h"
#include "shell/ui/WindowLayoutsDlg.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "uikit/ui/ViewState.h"

CString g_strLayoutPanelTitle;

namespace {

BOOL g_bCloseOldOnLoad = TRUE;
BOOL g_bLoadFromProjects = TRUE;

constexpr const char* kLayoutExtension = "ZentrickWindowLayout";

void StoreOption(const char* pszValue, BOOL bOn)
{
    CRegKey(kWindowLayoutsKey, TRUE, kHiveCurrentUser).SetInt(pszValue, bOn ? 1 : 0);
}

// The application's layout folder; without the application (tools, tests) the stored one,
// read afresh.
const CUserPath& LayoutPath()
{
    if (CZentrickApp* pApp = GetZentrickApp())
        return pApp->m_pathLayout;
    static CUserPath s_stored(0, "LayoutFolder", nullptr);
    // Loaded on each call, so a changed setting is seen; the returned reference is to the one
    // static object, which the next call reloads.
    s_stored.Load();
    return s_stored;
}

} // namespace

void ReadWindowLayoutOptions()
{
    const CRegKey key(kWindowLayoutsKey, FALSE, kHiveCurrentUser);
    // A missing value counts as 1, which keeps both options on for a new user.
    g_bLoadFromProjects = key.GetInt(kLoadFromWrkFilesValue, 1) != 0;
    g_bCloseOldOnLoad = key.GetInt(kOnLoadCloseOldValue, 1) != 0;
    SetRestoreWindowsFromProjects(g_bLoadFromProjects);
}

BOOL IsCloseOldOnLayoutLoad()
{
    return g_bCloseOldOnLoad;
}

BOOL IsLoadWindowsFromProjects()
{
    return g_bLoadFromProjects;
}

void SetCloseOldOnLayoutLoad(BOOL bClose)
{
    g_bCloseOldOnLoad = bClose ? TRUE : FALSE;
    StoreOption(kOnLoadCloseOldValue, g_bCloseOldOnLoad);
}

void SetLoadWindowsFromProjects(BOOL bLoad)
{
    g_bLoadFromProjects = bLoad ? TRUE : FALSE;
    SetRestoreWindowsFromProjects(g_bLoadFromProjects);
    StoreOption(kLoadFromWrkFilesValue, g_bLoadFromProjects);
}

BOOL IsValidLayoutName(CString& strName)
{
    // Only blanks are trimmed, and strName stays trimmed even when the answer is FALSE. "  Mix 1 "
    // becomes "Mix 1" and passes; "a.b" fails on the dot.
    strName.Trim(' ');
    return !strName.IsEmpty() && std::strpbrk(strName.c_str(), "*?[]\\:/+=|\".,;<>") == nullptr;
}

CString GetLayoutFolder()
{
    return LayoutPath().GetCurrentFolder();
}

CString MakeLayoutPath(const char* pszName)
{
    return LayoutPath().MakeFilePath(pszName, kLayoutExtension);
}

BOOL LoadLayoutByPath(CBaseDocument* pDoc, const char* pszPath, BOOL bKeepOpen)
{
    if (!pDoc)
        return FALSE;
    // Lives until the return, so closing the old windows and opening the new ones fall under one
    // suspension of redrawing.
    const CMainWindowRedrawOff redrawOff;
    if (g_bCloseOldOnLoad && !bKeepOpen)
        CloseDocumentViews(pDoc);
    return LoadLayoutFile(pDoc, pszPath);
}

void ShowWindowLayoutsDialog(CBaseDocument* pDoc)
{
    CWindowLayoutsDlg dlg(pDoc, AfxGetMainWnd());
    // The empty-name test also covers a dialog that could not be shown, whose result is not
    // IDCANCEL.
    if (dlg.DoModal() == IDCANCEL || dlg.GetChosenName().IsEmpty())
        return;
    g_strLayoutPanelTitle.Empty();
    LoadLayoutByPath(pDoc, MakeLayoutPath(dlg.GetChosenName()), FALSE);
}
