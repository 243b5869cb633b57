#include "script/ui/ZelAppHost.h"

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "platform/base/Clock.h"
#include "platform/ui/CWnd.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "script/ZelInterpreter.h"
#include "script/ZelProcedures.h"
#include "script/resources.h"
#include "script/ui/ZelFileKeywords.h"
#include "shell/FileDialogFilters.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/SplashWnd.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

constexpr UINT kPromptHelpId = 522;
// How often a running script lets the window system's waiting events in: often enough that
// Escape, a close and the bus's questions are answered at once, seldom enough to cost nothing.
constexpr DWORD kEventsEveryMs = 50;

} // namespace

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
    // A script runs on the user-interface thread, so the key state only moves while the waiting
    // events are handed out here. A press and release handed out together still count; a press
    // from before this pass does not. A script that ends within the first pass's wait lets
    // nothing in.
    const DWORD dwRunStart = CZelInterpreter::Get().GetRunStartTicks();
    if (dwRunStart != m_dwRunStart)
        m_dwRunStart = m_dwLastEvents = dwRunStart;
    const DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastEvents >= kEventsEveryMs) {
        m_dwLastEvents = dwNow;
        GetAsyncKeyState(VK_ESCAPE);
        LetWindowsRun();
        if (GetAsyncKeyState(VK_ESCAPE) & 1)
            return TRUE;
    }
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

BOOL CZelAppHost::AskForValue(CProperty* pProp, const char* pszLabel, CSeq* pSeq)
{
    CSinglePropDlg dlg(pProp, "ZEL", pszLabel, kPromptHelpId, GetAppMainFrame());
    dlg.SetContextSeq(pSeq);
    return dlg.DoModal() == IDOK;
}

BOOL CZelAppHost::AskToGoOn(const char* pszText)
{
    return AfxMessageBox(pszText, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

void CZelAppHost::Beep()
{
    MessageBeep(0xFFFFFFFF);
}

void CZelAppHost::LetWindowsRun()
{
    // The running script's document is on its stack: it refuses to close meanwhile.
    DispatchWaitingMessages(dynamic_cast<const CCmdTarget*>(CZelInterpreter::Get().GetRunningDocument()));
}

CStream* CZelAppHost::FindOrCreateClip(CSeq* pSeq, int nTrack)
{
    return FindOrCreateClipAt(pSeq, nTrack, 0, FALSE, TRUE, nullptr);
}

void StartZelInterpreter()
{
    CZelInterpreter::Get().LoadSettings();
    InstallZelProcedures();
    InstallZelFileKeywords();
}
