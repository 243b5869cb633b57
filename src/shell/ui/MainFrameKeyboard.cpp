// The on-screen keyboard: a virtual MIDI keyboard program of the desktop (by default "vmpk",
// which plays into the sequencer's MIDI inputs), named by the "OnScreenKeyboard" setting. It is
// started once per run, with no arguments and never through a shell; while the program this
// run started still runs, the command leaves it be (the desktop decides which window comes to
// the front). A program that cannot start is reported.
#include <memory>

#include "foundation/RegKey.h"
#include "platform/base/CProcess.h"
#include "platform/base/MessageBox.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/resources.h"

namespace {

std::unique_ptr<CProcess>& KeyboardProcess()
{
    static std::unique_ptr<CProcess> s_pProcess;
    return s_pProcess;
}

void ShowOnScreenKeyboard()
{
    std::unique_ptr<CProcess>& pProcess = KeyboardProcess();
    if (pProcess && pProcess->IsRunning())
        return;
    CString strProgram;
    CRegKey("", FALSE, kHiveCurrentUser).GetString(kOnScreenKeyboardValue, kDefaultOnScreenKeyboard, strProgram);
    pProcess = std::make_unique<CProcess>();
    if (strProgram.IsEmpty() || !pProcess->Start(strProgram, {})) {
        pProcess.reset();
        AfxMessageBox(IDS_KEYBOARD_MISSING, MB_OK | MB_ICONEXCLAMATION);
    }
}

} // namespace

void CMainFrame::AddKeyboardCommand()
{
    AddCommand(ID_ON_SCREEN_KEYBOARD, &ShowOnScreenKeyboard);
}
