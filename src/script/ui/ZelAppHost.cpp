#include "script/ui/ZelAppHost.h"

#include "foundation/ResString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "script/resources.h"
#include "shell/FileDialogFilters.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/SplashWnd.h"
#include "shell/ui/ZentrickApp.h"

void CZelAppHost::WarningBox(const char* pszText)
{
    ::WarningBox(pszText);
}

void CZelAppHost::SetStatusText(const char* pszText)
{
    // Plain text: a script's message may hold '%'.
    if (CMainFrame* pFrame = GetAppMainFrame())
        pFrame->SetMessageText(pszText);
}

BOOL CZelAppHost::IsMainWindowEnabled()
{
    CMainFrame* pFrame = GetAppMainFrame();
    return pFrame && pFrame->IsWindowEnabled();
}

BOOL CZelAppHost::IsCommandEnabled(UINT nId)
{
    CCanDoCmdUI query;
    return query.CanDo(nId);
}

void CZelAppHost::RunCommand(UINT nId)
{
    if (CMainFrame* pFrame = GetAppMainFrame())
        pFrame->SendMessage(WM_COMMAND, nId, 0);
}

BOOL CZelAppHost::IsEscapeDown()
{
    return (GetKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void CZelAppHost::BeginWaitCursor()
{
    ::BeginWaitCursor();
}

void CZelAppHost::RestoreWaitCursor()
{
    ::RestoreWaitCursor();
}

void CZelAppHost::EndWaitCursor()
{
    ::EndWaitCursor();
}

CUserPath* CZelAppHost::GetScriptsPath()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? &pApp->m_pathZel : nullptr;
}

BOOL CZelAppHost::AskForScriptFile(const char* pszFolder, std::string& strPath)
{
    const CString strExtension = LoadResString(nullptr, IDS_ZEL_DEFAULT_EXTENSION);
    CFileDialog dlg(TRUE, strExtension, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    MakeFileDialogFilter(LoadResString(nullptr, IDS_ZEL_FILE_FILTER)),
                    GetAppMainFrame());
    dlg.m_ofn.lpstrInitialDir = pszFolder;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = static_cast<const char*>(dlg.GetPathName());
    return TRUE;
}

void CZelAppHost::CloseSplash()
{
    ::CloseSplash(FALSE);
}
