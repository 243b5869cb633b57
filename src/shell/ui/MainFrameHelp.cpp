// The main frame's Help-menu links: the help's contents (the read-me when the program has no
// help file, so that F1 always shows the program's documentation), the read-me in the
// program's data folder, the maker's web site and its fixed web links, all handed to the desktop's opener (never a
// shell), the web site and the web links only as http or https addresses.
#include <filesystem>
#include <string>

#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/UiResources.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/resources.h"

namespace {

bool IsWebAddress(const CString& strUrl)
{
    const std::string url(strUrl);
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void OpenReadMe()
{
    const std::string strPath = GetDataFolder() + "/" + LoadResString(nullptr, IDS_README_FILE);
    std::error_code error;
    if (!std::filesystem::is_regular_file(strPath, error)) {
        AfxMessageBox(IDS_README_MISSING, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!OpenDesktopUrl(("file://" + strPath).c_str()))
        AfxMessageBox(IDS_README_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

void OpenHelpContents()
{
    if (!ShowAppHelp(HELP_CONTENTS, 0))
        OpenReadMe();
}

void OpenWebSite()
{
    CString strUrl;
    CRegKey("", FALSE, kHiveLocalMachine).GetString(kWebSiteValue, LoadResString(nullptr, IDS_WEB_SITE_DEFAULT), strUrl);
    if (IsWebAddress(strUrl))
        OpenDesktopUrl(strUrl);
}

// The web links and the fixed addresses they open.
struct CWebLink
{
    UINT nCommand;
    UINT nAddress;
};
constexpr CWebLink kWebLinks[] = {{33562, 17413}, {33563, 17414}, {33565, 17415},
                                  {33566, 17416}, {33567, 17417}, {33568, 17418}};

void OpenWebLink(UINT nAddress)
{
    const CString strUrl(LoadResString(nullptr, nAddress));
    if (IsWebAddress(strUrl))
        OpenDesktopUrl(strUrl);
}

} // namespace

void CMainFrame::AddHelpCommands()
{
    for (const CWebLink& link : kWebLinks)
        AddCommand(link.nCommand, [nAddress = link.nAddress] { OpenWebLink(nAddress); });
    AddCommand(ID_HELP_FINDER, &OpenHelpContents);
    AddCommand(ID_HELP_README, &OpenReadMe);
    AddCommand(ID_HELP_WEB_SITE, &OpenWebSite);
}
