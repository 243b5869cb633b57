/*
 * Holds the process-wide pointers through which the interpreter reaches its host and option pages;
 * neither object is owned here.
 */
#include "script/ZelHost.h"

#include "platform/base/MessageBox.h"
#include "script/IZelOptionPages.h"

namespace {

// Until the program installs its host: warnings through the platform's message box.
class CNoWindowsHost final : public CNullZelHost
{
public:
    void WarningBox(const char* pszText) override { AfxMessageBox(pszText, MB_OK | MB_ICONEXCLAMATION); }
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
