// Saving a panel under a name into the folder of panel files.
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/PanelText.h"
#include "panels/resources.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr const char* kPanelFileExtension = ".ZentrickPanelorix";
// Characters no panel name may hold: they would change the file's folder or extension, or
// are refused by some file systems.
constexpr const char* kInvalidNameCharacters = "\"*+,./:;<=>?[\\]|";


// The name without surrounding white space; empty when it is not a valid file name.
std::string CheckedPanelName(const std::string& strName)
{
    const char* kBlanks = " \t\r\n";
    const std::size_t nFirst = strName.find_first_not_of(kBlanks);
    if (nFirst == std::string::npos)
        return {};
    const std::string strTrimmed =
        strName.substr(nFirst, strName.find_last_not_of(kBlanks) - nFirst + 1);
    if (strTrimmed.find_first_of(kInvalidNameCharacters) != std::string::npos)
        return {};
    return strTrimmed;
}

}   // namespace

BOOL CPanel::SaveToFolder(const std::string& strFolder, const std::string& strName)
{
    const std::string strChecked = CheckedPanelName(strName);
    if (strChecked.empty()) {
        AfxMessageBox(LoadFilledPanelString(IDS_PANEL_INVALID_NAME, strName).c_str(), MB_ICONWARNING);
        return FALSE;
    }
    const std::string strPath =
        (std::filesystem::path(strFolder) / (strChecked + kPanelFileExtension)).string();
    std::error_code error;
    if (std::filesystem::exists(strPath, error) &&
        AfxMessageBox(LoadFilledPanelString(IDS_PANEL_REPLACE_LAYOUT, strPath).c_str(),
                      MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return FALSE;
    if (!SaveFile(strPath)) {
        AfxMessageBox(LoadFilledPanelString(IDS_PANEL_CANNOT_CREATE, strPath).c_str(), MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}
