/*
 * Routes help requests to one shared help host. Requests for the program's own help go first to a
 * replaceable handler and reach the host when none is set, while a named file or address goes
 * straight to the host.
 */
#include "shell/ui/AppHelp.h"

#include <utility>

#include "foundation/ui/HtmlHelpHost.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "shell/ui/ZentrickApp.h"

namespace {

// Every module handle names the running program.
HMODULE const kProgramModule = reinterpret_cast<HMODULE>(1);

// Connected on first use, to the program's help file, with the main window as owner.
CHtmlHelpHost& AppHelpHost()
{
    struct CAppHelp
    {
        CHtmlHelpHost host;
        CAppHelp()
        {
            // Runs once, on the first request, so the owner is whichever main window exists at
            // that moment, or none.
            CWnd* pMainWnd = AfxGetMainWnd();
            host.Init(kProgramModule, pMainWnd ? pMainWnd->m_hWnd : nullptr, kAppHelpFile);
        }
    };
    static CAppHelp s_help;
    return s_help.host;
}

CAppHelpHandler& AppHelpHandler()
{
    static CAppHelpHandler s_handler;
    return s_handler;
}

} // namespace

CAppHelpHandler SetAppHelpHandler(CAppHelpHandler handler)
{
    return std::exchange(AppHelpHandler(), std::move(handler));
}

BOOL ShowHelpFile(const char* pszPath, UINT nCommand, DWORD_PTR dwData)
{
    // An empty path is refused here because the host takes a null path to mean the program's own
    // help file.
    if (!pszPath || !*pszPath)
        return FALSE;
    return AppHelpHost().Show(nCommand, dwData, pszPath);
}

BOOL ShowAppHelp(UINT nCommand, DWORD_PTR dwData)
{
    if (AppHelpHandler())
        return AppHelpHandler()(nCommand, dwData);
    return AppHelpHost().Show(nCommand, dwData, nullptr);
}

void CZentrickApp::WinHelp(DWORD_PTR dwData, UINT nCommand)
{
    ShowAppHelp(nCommand, dwData);
}
