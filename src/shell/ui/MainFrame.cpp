#include "shell/ui/MainFrame.h"

#include "foundation/RegKey.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"

namespace {

constexpr int kHiveCurrentUser = -2;
constexpr const char* kPlacementValue = "Main Window";
constexpr UINT ID_APP_EXIT = 0xE141;

} // namespace

CMainFrame::CMainFrame()
{
    AddCommand(ID_APP_EXIT, [this] { PostMessage(WM_CLOSE, 0, 0); });
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    static const UINT kIndicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 1))
        return -1;
    SetTimer(kAutoSaveTimer, 500);
    return 0;
}

void CMainFrame::RestorePlacement()
{
    const CRegKey key("", FALSE, kHiveCurrentUser);
    BYTE bytes[kWindowPlacementBytes] = {};
    WINDOWPLACEMENT placement;
    if (key.GetBinary(kPlacementValue, bytes, static_cast<int>(kWindowPlacementBytes))
            == static_cast<int>(kWindowPlacementBytes)
        && WindowPlacementFromBytes(bytes, kWindowPlacementBytes, placement)
        && ::SetWindowPlacement(m_hWnd, &placement))
        return;
    ShowWindow(SW_SHOWMAXIMIZED);
}

void CMainFrame::SavePlacement()
{
    WINDOWPLACEMENT placement;
    if (!::GetWindowPlacement(m_hWnd, &placement) || placement.showCmd == SW_SHOWMINIMIZED)
        return;
    const auto bytes = WindowPlacementToBytes(placement);
    CRegKey key("", TRUE, kHiveCurrentUser);
    key.SetBinary(kPlacementValue, bytes.data(), static_cast<int>(bytes.size()));
}

void CMainFrame::SetStatusText(const char* pszText)
{
    if (!m_wndStatusBar.m_hWnd)
        return;
    m_wndStatusBar.SetPaneText(0, pszText);
    m_wndStatusBar.UpdateWindow();
}

void CMainFrame::OnClose()
{
    if (IsAppPlaying()) {
        WarningBeep();
        return;
    }
    KillTimer(kAutoSaveTimer);
    SavePlacement();
    const HWND hWnd = m_hWnd;
    CMDIFrameWnd::OnClose();
    // A project that refused to close keeps the program running: its auto-save goes on.
    if (IsWindow(hWnd))
        SetTimer(kAutoSaveTimer, 500);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    AutoSaveTimer(static_cast<UINT>(nIDEvent));
    CMDIFrameWnd::OnTimer(nIDEvent);
}
