/*
 * Adds one row to the project commands: its run function opens the device's panel file from the
 * data folder, and its update function enables the command by IsZ9DeviceReady. The load goes
 * through the document and can change the active window, so the modified flag and the active child
 * window are noted before it and put back after it.
 */
#include "panels/ui/DevicePanelCommand.h"

#include <string>

#include "automation/Z9Device.h"
#include "foundation/ResString.h"
#include "panels/resources.h"
#include "platform/base/Paths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

void OpenDevicePanel(CZentrickDoc& doc, UINT)
{
    CMainFrame* pMain = GetAppMainFrame();
    if (!pMain)
        return;
    CMDIChildWnd* pWasActive = pMain->MDIGetActive();
    // The handle, unlike a CWnd pointer, can still be tested with IsWindow after the load.
    const HWND hWasActive = pWasActive ? pWasActive->m_hWnd : nullptr;
    const std::string strName = LoadResString(nullptr, IDS_PANEL_DEVICE_NAME);
    g_strLayoutPanelTitle = strName.c_str();
    // The qualified call reads CDocument's own flag, past any override in CZentrickDoc.
    const BOOL bWasModified = doc.CDocument::IsModified();
    LoadLayoutByPath(&doc, (GetDataFolder() + "/" + strName + ".ZentrickPanelorix").c_str(), TRUE);
    // Opening the device's panel changes nothing of the song, but a change made before it still
    // waits to be saved.
    doc.SetModifiedFlag(bWasModified);
    SwitchHardwareState(&doc);
    if (CMDIChildWnd* pOpened = pMain->MDIGetActive())
        pOpened->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (hWasActive && IsWindow(hWasActive))
        pMain->MDIActivate(CWnd::FromHandle(hWasActive));
}

void UpdateDevicePanel(CZentrickDoc&, CCmdUI& state)
{
    state.Enable(IsZ9DeviceReady());
}

const CProjectCommand kDevicePanelCommands[] = {
    {ID_Z9_STUDIO_PANEL, ID_Z9_STUDIO_PANEL, &OpenDevicePanel, &UpdateDevicePanel},
};

} // namespace

void RegisterDevicePanelCommand()
{
    AddProjectCommands(kDevicePanelCommands);
}
