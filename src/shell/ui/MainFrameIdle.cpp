// The main frame while a menu or modal dialog waits: the application's idle work does not run
// then, so the frame keeps the playing song's now time and the transport going itself.
#include "platform/ui/Clipboard.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"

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
    const LRESULT lResult = CMDIFrameWnd::WindowProc(message, wParam, lParam);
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
