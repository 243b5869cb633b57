#include "commands/ui/MainFrameDialogs.h"

#include "commands/ui/AudioHardwareDlg.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickApp.h"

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
};

} // namespace

void RegisterCommandMainFrameCommands()
{
    RegisterMainFrameCommands(kCommandMainFrameCommands);
}
