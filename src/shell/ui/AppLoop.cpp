// The application's side of the message loop itself.
#include "shell/ui/ZentrickApp.h"

namespace {

constexpr int kOwnLoopFilterCode = 0x8001;

} // namespace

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
