#include "commands/ui/MainFrameDialogs.h"

#include "commands/ui/AudioHardwareDlg.h"
#include "commands/ui/TransportOptionCommands.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

void ShowAudioHardwareDlg()
{
    CAudioHardwareDlg dlg(AudGetBackends(), AfxGetMainWnd());
    dlg.DoModal();
}

void UpdateWhileNotPlaying(CCmdUI* pCmdUI)
{
    const CZentrickApp* pApp = GetZentrickApp();
    pCmdUI->Enable(!(pApp && pApp->m_bPlaying));
}

const CMainFrameCommand kCommandMainFrameCommands[] = {
    {ID_AUDIO_HARDWARE, ShowAudioHardwareDlg, UpdateWhileNotPlaying},
    {ID_TRANSPORT_RECORD_OPTIONS, ShowRecordOptions, UpdateRecordOptions},
    {ID_TRANSPORT_AUTOMATION_RECORD_OPTIONS, ShowAutomationRecordOptions, UpdateAutomationRecordOptions},
    {ID_TRANSPORT_LOOP_OPTIONS, ShowLoopOptions, UpdateRecordOptions},
};

} // namespace

void RegisterCommandMainFrameCommands()
{
    RegisterMainFrameCommands(kCommandMainFrameCommands);
}
