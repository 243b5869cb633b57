#include "shell/ui/AppServices.h"

#include <QApplication>

#include <cstdarg>
#include <cstdlib>
#include <sys/stat.h>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CView.h"
#include "shell/SongFileIo.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr int kHiveCurrentUser = -2;
constexpr const char* kUserPathsKey = "UserPaths";
constexpr const char* kWorkFolderValue = "WrkFolder";

bool IsExistingFolder(const char* pszPath)
{
    struct stat st;
    return *pszPath && stat(MapWindowsPath(pszPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int WarningBoxById(UINT nID, UINT nHelpId)
{
    if (CZentrickApp* pApp = GetZentrickApp())
        return pApp->WarningBoxById(nID, nHelpId);
    return AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION, nHelpId ? nHelpId : kHelpWarning);
}

int WarningBox(const char* pszText, UINT nHelpId)
{
    if (CZentrickApp* pApp = GetZentrickApp())
        return pApp->WarningBox(pszText, nHelpId);
    return AfxMessageBox(pszText, MB_OK | MB_ICONEXCLAMATION, nHelpId);
}

void WarningBeep()
{
    QApplication::beep();
}

void ReportSongFileStatus(int nStatus)
{
    if (const UINT nID = GetSongFileStatusStringId(nStatus))
        WarningBoxById(nID);
}

void SetStatusText(const char* pszFormat, ...)
{
    CMainFrame* pFrame = GetAppMainFrame();
    if (!pFrame)
        return;
    CString strText = "Zentrick";
    if (pszFormat) {
        char szText[257];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(szText, sizeof(szText), pszFormat, args);
        va_end(args);
        strText = szText;
    }
    pFrame->SetStatusText(strText);
}

CMainFrame* GetAppMainFrame()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? pApp->GetMainFrame() : nullptr;
}

CZentrickDoc* GetActiveProjectDoc()
{
    CMainFrame* pFrame = GetAppMainFrame();
    if (!pFrame || !pFrame->m_hWnd)
        return nullptr;
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    return pView ? dynamic_cast<CZentrickDoc*>(pView->GetDocument()) : nullptr;
}

bool IsAppPlaying()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp && pApp->m_bPlaying;
}

CString GetWorkFolder()
{
    const CRegKey key(kUserPathsKey, FALSE, kHiveCurrentUser);
    CString strFolder;
    key.GetString(kWorkFolderValue, "", strFolder);
    strFolder.Trim();
    if (IsExistingFolder(strFolder))
        return strFolder;
    // The program's own folder is read-only here, so projects go to the user's home folder.
    const char* pszHome = std::getenv("HOME");
    return pszHome && IsExistingFolder(pszHome) ? CString(pszHome) : CString(GetConfigFolder());
}

void SetWorkFolder(const char* pszPathOrFolder)
{
    CString strFolder(pszPathOrFolder);
    strFolder.Trim();
    if (!IsExistingFolder(strFolder)) {
        const int nSlash = std::max(strFolder.ReverseFind('/'), strFolder.ReverseFind('\\'));
        strFolder = nSlash > 0 ? strFolder.Left(nSlash) : CString();
    }
    if (!IsExistingFolder(strFolder))
        return;
    CRegKey key(kUserPathsKey, TRUE, kHiveCurrentUser);
    key.SetString(kWorkFolderValue, strFolder);
}
