// The main frame's own messages: the clipboard's render requests, the Tools popup and the tools' files, a project file or a help page
// posted by the quick start, the MTC the driver hears, and, while a menu or modal dialog waits (the application's idle
// work does not run then), the playing song's now time and the transport.
#include "foundation/HelpCommand.h"
#include "platform/ui/Clipboard.h"
#include "shell/ui/ExternalTools.h"
#include "shell/ui/ToolWatchers.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/ui/QuickStartDlg.h"

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT) {
        OnRenderFormat(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == WM_RENDERALLFORMATS) {
        OnRenderAllFormats();
        return 0;
    }
    if (message == WM_OPEN_PROJECT_FILE) {
        if (CZentrickApp* pApp = GetZentrickApp(); pApp && lParam)
            pApp->OpenDocumentFile(reinterpret_cast<LPCTSTR>(lParam));
        return 0;
    }
    if (message == m_nQuarterFrameMsg && message != 0) {
        OnQuarterFramesDetected(static_cast<int>(wParam));
        return 0;
    }
    if (message == WM_COMMANDHELP) {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
        return TRUE;
    }
    if (message == WM_CHECK_TOOL_WATCHERS) {
        m_pToolWatchers->CheckAll();
        return 0;
    }
    if (message == WM_ENTERMENULOOP)
        m_bInMenuLoop = wParam == FALSE;
    else if (message == WM_EXITMENULOOP)
        m_bInMenuLoop = false;
    // The View menu's console entries and the Window menu's list exist before the menu's
    // pictures are given out and its items are brought up to date.
    if (message == WM_INITMENUPOPUP) {
        OnViewMenuPopup(reinterpret_cast<HMENU>(wParam));
        OnWindowMenuPopup(reinterpret_cast<HMENU>(wParam));
    }
    const LRESULT lResult = CMDIFrameWnd::WindowProc(message, wParam, lParam);
    if (message == WM_INITMENUPOPUP) {
        OnMenuPopup(reinterpret_cast<HMENU>(wParam));
        m_pToolsMenu->OnPopupOpening(reinterpret_cast<HMENU>(wParam));
    }
    if (message == WM_ENTERIDLE)
        OnEnterIdle(static_cast<UINT>(wParam), reinterpret_cast<HWND>(lParam));
    return lResult;
}

// One pass each time the waiting loop's queue runs dry (the layer sends WM_ENTERIDLE then); the
// next message that arrives and is handled brings the next pass.
void CMainFrame::OnEnterIdle(UINT, HWND)
{
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp || !pApp->m_bPlaying)
        return;
    pApp->FollowPlayingNowTime();
    pApp->ServiceTransportWhileIdle();
}
