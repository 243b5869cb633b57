/*
 * Supplies two tables of function pointers through which the shell opens the start-up dialogs and
 * runs the activity monitor. Both are static, so the returned pointers stay valid for the process.
 */
#include "app/StartupDialogs.h"

#include "settings/ui/ActivityMonitor.h"
#include "settings/ui/SettingsWindows.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/resources.h"
#include "uikit/ui/QuickStartDlg.h"
#include "uikit/ui/TipDlg.h"

namespace {

// The help's getting-started page.
constexpr DWORD kGettingStartedHelp = 98870;

// Titled after the program, with a new project started from a template.
void ShowQuickStart(CWnd* pParent, int* pnShowAgain)
{
    CQuickStartDlg dlg(IDR_MAINFRAME, ID_FILE_NEW_FROM_TEMPLATE, kGettingStartedHelp, pParent);
    // Any value but 0 counts as yes: 5 goes in as 1. The dialog's setting is written back however
    // it was closed.
    dlg.SetShowAtStartup(*pnShowAgain != 0 ? 1 : 0);
    dlg.DoModal();
    *pnShowAgain = dlg.GetShowAtStartup();
}

} // namespace

const CStartupDialogs* GetProgramStartupDialogs()
{
    // Filled by position, so the order must match the structure's members.
    static const CStartupDialogs s_dialogs = {&ShowTipAtStartup, &ShowNoMidiOutPortsNotice, &ShowNoMidiInPortsNotice,
                                              &ShowMidiPortsDialog, &ShowQuickStart};
    return &s_dialogs;
}

const CActivityMonitorSteps* GetProgramActivityMonitor()
{
    static const CActivityMonitorSteps s_monitor = {&InitActivityMonitor, &ShutdownActivityMonitor};
    return &s_monitor;
}
