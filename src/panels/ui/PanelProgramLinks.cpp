/*
 * Gathers the functions the panel engine calls for keys, typed characters, beeps, copying and two
 * of its questions in one CPanelSystemHooks, and adds a transport listener that finishes the
 * recordings.
 */
#include "panels/ui/PanelProgramLinks.h"

#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/ui/PanelClipboard.h"
#include "panels/ui/PanelDialogs.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/MessageBeep.h"
#include "shell/ui/TransportCommands.h"

namespace {

// One call is half a keystroke: FALSE presses the key, TRUE releases it.
void PressOrRelease(BYTE nVirtKey, BOOL bKeyUp)
{
    keybd_event(nVirtKey, 0, bKeyUp ? KEYEVENTF_KEYUP : 0, 0);
}

// A typed character goes to the focus window as the keyboard's translation would send it.
void TypeCharacter(UINT nChar)
{
    // Posted, so the character waits its turn in the queue; with no focus window it is dropped.
    if (HWND hFocus = GetFocus())
        PostMessage(hFocus, WM_CHAR, nChar, 1);
}

void Beep()
{
    MessageBeep(0xFFFFFFFF);
}

void FinishRecordingsOnStop(CBaseDocument*, ETransportEvent nEvent)
{
    // Other transport events leave the recordings running.
    if (nEvent == kTransportStopped)
        CPanel::FinishAllRecordings();
}

BOOL CopyToClipboard(CPanel& panel)
{
    return CPanelClipboard::CopySelection(panel, nullptr);
}

}   // namespace

void InstallPanelProgramLinks()
{
    CPanelSystemHooks hooks;
    hooks.pfnKeyEvent = PressOrRelease;
    hooks.pfnTypeCharacter = TypeCharacter;
    hooks.pfnBeep = Beep;
    hooks.pfnCopySelection = CopyToClipboard;
    hooks.pfnAskSaveAs = AskPanelSaveAs;
    hooks.pfnAskPassword = AskPanelPassword;
    SetPanelSystemHooks(hooks);
    AddTransportListener(&FinishRecordingsOnStop);
}
