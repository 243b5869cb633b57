// The application's side of the message loop itself.
#include "shell/ui/ZentrickApp.h"

#include "shell/ui/AutomationServer.h"
#include "shell/ui/DdeServer.h"

namespace {

constexpr int kOwnLoopFilterCode = 0x8001;

} // namespace

int CZentrickApp::Run()
{
    // Other programs reach the program on the session bus exactly while the loop runs.
    StartDdeServer();
    StartAutomationServer();
    const int nExitCode = CWinApp::Run();
    StopAutomationServer();
    StopDdeServer();
    return nExitCode;
}

BOOL CZentrickApp::ProcessMessageFilter(int nCode, MSG* pMsg)
{
    // The characters of a key come with the key from the window layer, so dispatching is all
    // that is left to do here.
    if (nCode == kOwnLoopFilterCode && pMsg) {
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    return CWinApp::ProcessMessageFilter(nCode, pMsg);
}
