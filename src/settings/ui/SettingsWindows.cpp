/*
 * Connects the settings windows to the shell through registration instead of direct calls. The
 * command tables pair a command ID with its action and, where one is needed, a function that sets
 * the menu item's state. Option pages are registered as a class name with a factory, so a sheet
 * can make a page from its name alone. The remaining functions wrap modal dialogs, which spares
 * their callers the dialogs' own headers.
 */
#include "settings/ui/SettingsWindows.h"

#include "engine/Transport.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CWinThread.h"
#include "settings/ui/ActivityMonitor.h"
#include "settings/ui/AudioOptionsSheet.h"
#include "settings/ui/ClockPropPage.h"
#include "settings/ui/EditPropPage.h"
#include "settings/ui/FoldersPropPage.h"
#include "settings/ui/GeneralPropPage.h"
#include "settings/ui/GlobalOptionsSheet.h"
#include "settings/ui/IniFilesDlg.h"
#include "settings/ui/MetroPropPage.h"
#include "settings/ui/MidiInputPropPage.h"
#include "settings/ui/MidiOutPropPage.h"
#include "settings/ui/MidiPortsDlg.h"
#include "settings/ui/MidiPropPage.h"
#include "settings/ui/ProjectOptionsSheet.h"
#include "settings/ui/ReportProblemDlg.h"
#include "settings/ui/ScreenColorsDlg.h"
#include "settings/ui/ScriptDialog.h"
#include "settings/ui/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/resources.h"
#include "uikit/ui/PropertyPageClasses.h"

namespace {

// Gives the page classes one common factory signature, so that each instance can be registered as
// a plain function pointer. The caller owns the new page.
template <class TPage>
std::unique_ptr<CGenPropertyPage> MakePage()
{
    return std::make_unique<TPage>();
}

// The devices change only while nothing plays.
void EnableWhileNotPlaying(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!CTransport::IsPlaying());
}

// Always enabled, checked while the monitor runs.
void CheckWhileMonitoring(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IsActivityMonitorRunning() ? 1 : 0);
}

// Each row holds the command, its action and its state function. The activity monitor's row uses a
// different state function from the other options commands, so it can be switched during playback;
// rows with nullptr bring no state function of their own. The lambdas capture nothing, which lets
// them convert to function pointers.
const CMainFrameCommand kSettingsMainFrameCommands[] = {
    {ID_OPTIONS_GLOBAL, [] { ShowGlobalOptions(dynamic_cast<CMainFrame*>(AfxGetMainWnd()), -1); }, &EnableWhileNotPlaying},
    {ID_OPTIONS_MIDI_DEVICES, [] { ShowMidiPortsDialog(AfxGetMainWnd()); }, &EnableWhileNotPlaying},
    {ID_OPTIONS_AUDIO, &RunAudioOptionsCommand, &EnableWhileNotPlaying},
    {ID_OPTIONS_MIDI_ACTIVITY, &ToggleActivityMonitor, &CheckWhileMonitoring},
    {ID_OPTIONS_COLORS, &ShowScreenColors, &EnableWhileNotPlaying},
    {ID_OPTIONS_INI_FILES, &ShowIniFiles, &EnableWhileNotPlaying},
    {ID_HELP_REPORT_PROBLEM, [] { ReportProblem(GetActiveProjectDoc()); }, nullptr},
    {ID_TEST_AUTOMATION_SCRIPTING, &RunScriptTest, nullptr},
};

// The document's table enables them only while nothing plays.
const CProjectCommand kSettingsProjectCommands[] = {
    {ID_OPTIONS_PROJECT, ID_OPTIONS_PROJECT, [](CZentrickDoc& doc, UINT) { ShowProjectOptions(&doc, -1); }, nullptr},
    {ID_METRONOME_OPTIONS, ID_METRONOME_OPTIONS, [](CZentrickDoc& doc, UINT) { ShowProjectOptions(&doc, 0); }, nullptr},
};

} // namespace

void RegisterSettingsMainFrameCommands()
{
    RegisterMainFrameCommands(kSettingsMainFrameCommands);
}

// Both commands open the same project options sheet: the metronome command asks for page 0, the
// general one passes -1 and so names no page.
void RegisterSettingsProjectCommands()
{
    AddProjectCommands(kSettingsProjectCommands);
}

// The strings must match the names by which the sheets ask for their pages. Renaming a class does
// not update its string, and the compiler will not notice a mismatch.
void RegisterSettingsPageClasses()
{
    RegisterPropertyPageClass("CMidiPropPage", &MakePage<CMidiPropPage>);
    RegisterPropertyPageClass("CMidiInputPropPage", &MakePage<CMidiInputPropPage>);
    RegisterPropertyPageClass("CMidiOutPropPage", &MakePage<CMidiOutPropPage>);
    RegisterPropertyPageClass("CClockPropPage", &MakePage<CClockPropPage>);
    RegisterPropertyPageClass("CMetroPropPage", &MakePage<CMetroPropPage>);
    RegisterPropertyPageClass("CGeneralPropPage", &MakePage<CGeneralPropPage>);
    RegisterPropertyPageClass("CFoldersPropPage", &MakePage<CFoldersPropPage>);
    RegisterPropertyPageClass("CEditPropPage", &MakePage<CEditPropPage>);
}

int ShowNoMidiOutPortsNotice(CWnd* pParent)
{
    CNoMidiOutPortsDlg dlg(pParent);
    // DoModal's result is pointer sized on Windows, hence the cast; the dialog codes fit in an
    // int.
    return static_cast<int>(dlg.DoModal());
}

int ShowNoMidiInPortsNotice(CWnd* pParent)
{
    CNoMidiInPortsDlg dlg(pParent);
    return static_cast<int>(dlg.DoModal());
}

// The dialog's result is dropped, so a caller cannot tell from this call whether the user changed
// the devices.
void ShowMidiPortsDialog(CWnd* pParent)
{
    CMidiPortsDlg dlg(pParent);
    dlg.DoModal();
}
