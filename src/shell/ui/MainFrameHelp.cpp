// The main frame's Help-menu links: the help's contents (the read-me when the program has no
// help file, so that F1 always shows the program's documentation), the read-me in the
// program's data folder and the maker's web site, all handed to the desktop's opener (never a
// shell), the web site only as an http or https address.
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

} // namespace

void CMainFrame::AddHelpCommands()
{
    AddCommand(ID_HELP_FINDER, &OpenHelpContents);
    AddCommand(ID_HELP_README, &OpenReadMe);
    AddCommand(ID_HELP_WEB_SITE, &OpenWebSite);
}
