/*
 * Edits five folder texts and lets the page go only when each names an existing folder. One table,
 * indexed by the folder's enum value, ties every edit box to its browse button and its title, so
 * the binding, the button handler and the check all work from it. Browsing starts from the
 * property and not from the edit box, so typed text has to reach the property first.
 */
#include "settings/ui/FoldersPropPage.h"

#include "foundation/PathHelpers.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"
#include "settings/ui/resources.h"
#include "shell/resources.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

struct CFolderControls
{
    int nEdit;
    int nBrowse;
    UINT nKind;   // the browse title, and the kind a complaint names
};

// In EFolder's order.
constexpr CFolderControls kFolderControls[CFoldersPropPage::kFolderCount] = {
    {IDC_FOLDER_SONGS, IDC_FOLDER_SONGS_BROWSE, IDS_OPEN_PROJECT_FOLDER},
    {IDC_FOLDER_TEMPLATES, IDC_FOLDER_TEMPLATES_BROWSE, IDS_OPEN_TEMPLATE_FOLDER},
    {IDC_FOLDER_LAYOUTS, IDC_FOLDER_LAYOUTS_BROWSE, IDS_FOLDER_KIND_LAYOUTS},
    {IDC_FOLDER_WAVES, IDC_FOLDER_WAVES_BROWSE, IDS_FOLDER_KIND_WAVES},
    {IDC_FOLDER_VIDEOS, IDC_FOLDER_VIDEOS_BROWSE, IDS_FOLDER_KIND_VIDEOS},
};

} // namespace

CFoldersPropPage::CFoldersPropPage() : CGenPropertyPage(IDD_FOLDER_OPTIONS)
{
    for (EFolder nFolder : {kVideos, kSongs, kTemplates, kLayouts, kWaves})
        AddProperty(kFolderControls[nFolder].nEdit, &m_folders[nFolder]);
}

void CFoldersPropPage::BrowseFor(EFolder nFolder)
{
    const CFolderControls& controls = kFolderControls[nFolder];
    GotoDlgCtrl(GetDlgItem(controls.nEdit));
    CPropText& folder = m_folders[nFolder];
    // A cancelled browse returns false, and the edit box keeps its text.
    if (BrowseForFolderProp(GetParent(), controls.nKind, &folder, folder.Get()))
        SetDlgItemText(controls.nEdit, folder.Get());
}

// Checks the texts in enum order and stops at the first folder that stays invalid. If a wave
// folder is missing and the user picks a good one, this call still returns FALSE; the next finds
// all five in place and returns TRUE.
BOOL CFoldersPropPage::OnKillActive()
{
    if (!CGenPropertyPage::OnKillActive())
        return FALSE;
    bool bCorrected = false;
    for (int i = 0; i < kFolderCount; ++i) {
        const auto nFolder = static_cast<EFolder>(i);
        const CFolderControls& controls = kFolderControls[nFolder];
        CString strText;
        GetDlgItemText(controls.nEdit, strText);
        if (IsExistingFolder(strText))
            continue;
        CString strQuestion;
        strQuestion.Format(LoadResString(nullptr, IDS_INVALID_FOLDER), LoadResString(nullptr, controls.nKind),
                           strText.c_str());
        if (AfxMessageBox(strQuestion, MB_ICONQUESTION | MB_YESNO) == IDYES) {
            // The browser starts from the property, so it gets the rejected text first.
            m_folders[nFolder].Set(strText);
            BrowseFor(nFolder);
        }
        // Read again because browsing may have replaced the text. After No or a cancelled browse
        // it is still invalid, so the focus goes to the box and the page stays.
        GetDlgItemText(controls.nEdit, strText);
        if (!IsExistingFolder(strText)) {
            GotoDlgCtrl(GetDlgItem(controls.nEdit));
            return FALSE;
        }
        m_folders[nFolder].Set(strText);
        bCorrected = true;
    }
    // Once corrected, the page stays so that the user sees the folders put in.
    return !bCorrected;
}

BOOL CFoldersPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
        for (int i = 0; i < kFolderCount; ++i)
            if (LOWORD(wParam) == kFolderControls[i].nBrowse) {
                // Takes over what was typed but not yet saved, so that the browser opens from the
                // text the user sees.
                SaveControlValues(this);
                BrowseFor(static_cast<EFolder>(i));
                return TRUE;
            }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}
