// Saving a panel under a name into the folder of panel files.
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelText.h"
#include "panels/PanelorixHost.h"
#include "panels/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/TextCase.h"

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
    // A non-blank character is known to exist, so the search from the end finds one too: " Mix "
    // gives first 1, last 3 and length 3 - 1 + 1 = 3.
    const std::string strTrimmed =
        strName.substr(nFirst, strName.find_last_not_of(kBlanks) - nFirst + 1);
    if (strTrimmed.find_first_of(kInvalidNameCharacters) != std::string::npos)
        return {};
    return strTrimmed;
}

}   // namespace

// Checks the name, asks before replacing an existing file, then saves. Each failure has its own
// message, while declining to replace returns FALSE silently. pstrPath is written only on success.
BOOL CPanel::SaveToFolder(const std::string& strFolder, const std::string& strName, std::string* pstrPath)
{
    const std::string strChecked = CheckedPanelName(strName);
    if (strChecked.empty()) {
        AfxMessageBox(LoadFilledPanelString(IDS_PANEL_INVALID_NAME, strName).c_str(), MB_ICONWARNING);
        return FALSE;
    }
    const std::string strPath =
        (std::filesystem::path(strFolder) / (strChecked + kPanelFileExtension)).string();
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // examined skips the question and SaveFile decides the outcome.
    std::error_code error;
    if (std::filesystem::exists(strPath, error) &&
        AfxMessageBox(LoadFilledPanelString(IDS_PANEL_REPLACE_LAYOUT, strPath).c_str(),
                      MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return FALSE;
    if (!SaveFile(strPath)) {
        AfxMessageBox(LoadFilledPanelString(IDS_PANEL_CANNOT_CREATE, strPath).c_str(), MB_ICONWARNING);
        return FALSE;
    }
    if (pstrPath)
        *pstrPath = strPath;
    return TRUE;
}

BOOL CPanel::SaveAs(std::string* pstrPath)
{
    if (!m_pHost || !CheckPassword())
        return FALSE;
    // The dialog edits copies, so cancelling it leaves the panel's own name and password as they
    // were.
    std::string strName = m_strName;
    std::string strPassword = m_strPassword;
    if (!PanelAskSaveAs(*this, strName, strPassword))
        return FALSE;
    if (strName.empty() || strName[0] == ' ' || strName[0] == '\t') {
        PanelBeep();
        return FALSE;
    }
    const std::string strOldName = m_strName;
    const std::string strOldPassword = m_strPassword;
    // SaveFile is given only a path, so the new name and password must already be in the panel
    // when it runs. A failed or declined save puts the old ones back.
    SetName(strName.c_str());
    SetPassword(strPassword.c_str());
    if (!SaveToFolder(m_pHost->GetPanelFolder(), strName, pstrPath)) {
        SetName(strOldName.c_str());
        SetPassword(strOldPassword.c_str());
        return FALSE;
    }
    // Saving the panel file alone does not mark the host's document; a changed name or password
    // does.
    if (m_strName != strOldName || m_strPassword != strOldPassword)
        m_pHost->SetDocumentModified();
    ClearCustomized();
    return TRUE;
}

// Passes at once when there is no password or the panel is already unlocked. Otherwise it asks
// until the text matches, ignoring case, or PanelAskPassword returns false. A match sets
// m_bUnlocked, so the question is not repeated while that stays set.
BOOL CPanel::CheckPassword()
{
    if (m_bUnlocked || m_strPassword.empty())
        return TRUE;
    const std::string strFolded = UpperCaseUtf8(m_strPassword);
    std::string strText;
    while (PanelAskPassword(*this, strText)) {
        if (UpperCaseUtf8(strText) == strFolded) {
            m_bUnlocked = TRUE;
            return TRUE;
        }
        PanelBeep();
    }
    return FALSE;
}
