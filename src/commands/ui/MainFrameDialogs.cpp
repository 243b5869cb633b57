/*
 * Gives the main frame a table that pairs command IDs with a function that runs the command and
 * one that updates its menu or button state. Registration passes the whole table at once.
 */
#include "commands/ui/MainFrameDialogs.h"

#include "commands/ui/AudioHardwareDlg.h"
#include "commands/ui/NoteNameListDlg.h"
#include "commands/ui/TransportOptionCommands.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "uikit/ui/resources.h"

namespace {

void ShowAudioHardwareDlg()
{
    CAudioHardwareDlg dlg(AudGetBackends(), AfxGetMainWnd());
    dlg.DoModal();
}

// The assignments, starting at the first port's first channel.
void ShowInstrumentAssignments()
{
    RunAssignInstruments(0, 0, AfxGetMainWnd());
}

// Without an application object the command stays enabled; only a playing transport disables it.
void UpdateWhileNotPlaying(CCmdUI* pCmdUI)
{
    const CZentrickApp* pApp = GetZentrickApp();
    pCmdUI->Enable(!(pApp && pApp->m_bPlaying));
}

// Static storage keeps the rows valid after registration returns. Loop options share the update
// function of the record options.
const CMainFrameCommand kCommandMainFrameCommands[] = {
    {ID_AUDIO_HARDWARE, ShowAudioHardwareDlg, UpdateWhileNotPlaying},
    {ID_OPTIONS_INSTRUMENTS, ShowInstrumentAssignments, UpdateWhileNotPlaying},
    {ID_RECORD_OPTIONS, ShowRecordOptions, UpdateRecordOptions},
    {ID_RECORD_AUTOMATION_OPTIONS, ShowAutomationRecordOptions, UpdateAutomationRecordOptions},
    {ID_AUTO_SHUTTLE, ShowLoopOptions, UpdateRecordOptions},
};

} // namespace

void RegisterCommandMainFrameCommands()
{
    RegisterMainFrameCommands(kCommandMainFrameCommands);
}
