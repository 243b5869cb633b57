/*
 * Free functions through which other code reaches the application object without holding it. Those
 * that need the object look it up on each call and have an answer for when there is none: a plain
 * message box, a null frame, false for playing and recording, or a work folder read through a
 * temporary CUserPath. The song file messages pass through WarningBoxNamingFile, which adds the
 * path and ends in WarningBox or WarningBoxById.
 */
#include "shell/ui/AppServices.h"

#include <cstdarg>

#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/MessageBeep.h"
#include "shell/SongFileIo.h"
#include "shell/resources.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/UserPath.h"
#include "uikit/ui/ActiveObjects.h"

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
    MessageBeep(MB_ICONEXCLAMATION);
}

void ReportSongFileStatus(int nStatus, const char* pszPath)
{
    // A string id of 0 means the status needs no message.
    if (const UINT nID = GetSongFileStatusStringId(nStatus))
        WarningBoxNamingFile(pszPath, nID);
}

int WarningBoxNamingFile(const char* pszPath, UINT nID)
{
    if (!pszPath || !*pszPath)
        return WarningBoxById(nID);
    return WarningBoxNamingFile(pszPath, std::string(LoadResString(nullptr, nID)));
}

int WarningBoxNamingFile(const char* pszPath, const std::string& strText)
{
    if (!pszPath || !*pszPath)
        return WarningBox(strText.c_str(), kHelpWarning);
    return WarningBox(CString(pszPath) + "\n\n" + strText.c_str(), kHelpWarning);
}

int AskToSaveChanges(const char* pszName)
{
    CString strAsk;
    // The format supplies the space between name and question, so a document named Demo gives
    // "Demo has changed. Save?".
    strAsk.Format("%s %s", pszName, LoadResString(nullptr, IDS_HAS_CHANGED_SAVE));
    return AfxMessageBox(strAsk, MB_YESNOCANCEL | MB_ICONEXCLAMATION, kHelpYesNo);
}

void SetStatusText(const char* pszFormat, ...)
{
    CMainFrame* pFrame = GetAppMainFrame();
    if (!pFrame)
        return;
    CString strText = "Zentrick";
    if (pszFormat) {
        // Room for 256 characters and the terminating null; vsnprintf cuts the rest, so a text of
        // 300 characters shows its first 256.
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
    // The cast gives null both when no document is active and when the active one is of another
    // class.
    return dynamic_cast<CZentrickDoc*>(GetActiveDocument());
}

bool IsAppPlaying()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp && pApp->m_bPlaying;
}

bool IsAppRecording()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp && pApp->m_bRecording;
}

CString GetWorkFolder()
{
    if (CZentrickApp* pApp = GetZentrickApp())
        return pApp->m_pathWrk.GetCurrentFolder();
    // The same folder setting is used without the application object, through an object that lives
    // for this call only.
    return CUserPath(0, "WrkFolder", nullptr).GetFolder();
}

void SetWorkFolder(const char* pszPathOrFolder)
{
    if (CZentrickApp* pApp = GetZentrickApp()) {
        pApp->m_pathWrk.SetFolder(pszPathOrFolder, TRUE);
        return;
    }
    CUserPath(0, "WrkFolder", nullptr).SetFolder(pszPathOrFolder, TRUE);
}
