// The application's side of the message loop itself.
#include "shell/ui/ZentrickApp.h"

namespace {

constexpr int kOwnLoopFilterCode = 0x8001;

// The DDE server (its own issue) is registered while the loop runs; until it exists there is
// nothing to register.
void RegisterDdeServer() {}
void UnregisterDdeServer() {}

} // namespace

int CZentrickApp::Run()
{
    RegisterDdeServer();
    const int nExitCode = CWinApp::Run();
    UnregisterDdeServer();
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
