#include "script/ZelHost.h"

#include "platform/base/MessageBox.h"
#include "script/ZelOptionPages.h"

namespace {

// Until the program installs its host: boxes through the platform's message box, no status
// bar, no menu commands.
class CNoWindowsHost final : public IZelHost
{
public:
    void WarningBox(const char* pszText) override { AfxMessageBox(pszText, MB_OK | MB_ICONEXCLAMATION); }
    void SetStatusText(const char*) override {}
    BOOL IsMainWindowEnabled() override { return FALSE; }
    BOOL IsCommandEnabled(UINT) override { return FALSE; }
    void RunCommand(UINT) override {}
    BOOL IsEscapeDown() override { return FALSE; }
    void BeginWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override {}
    CUserPath* GetScriptsPath() override { return nullptr; }
    BOOL AskForScriptFile(const char*, std::string&) override { return FALSE; }
    void CloseSplash() override {}
};

CNoWindowsHost g_noWindowsHost;
IZelHost* g_pZelHost = nullptr;
IZelOptionPages* g_pZelOptionPages = nullptr;

} // namespace

void SetZelHost(IZelHost* pHost)
{
    g_pZelHost = pHost;
}

IZelHost* GetZelHost()
{
    return g_pZelHost ? g_pZelHost : &g_noWindowsHost;
}

void SetZelOptionPages(IZelOptionPages* pPages)
{
    g_pZelOptionPages = pPages;
}

IZelOptionPages* GetZelOptionPages()
{
    return g_pZelOptionPages;
}
