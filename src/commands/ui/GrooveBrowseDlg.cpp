/*
 * Runs the open-file dialog for groove files and keeps the groove folder in step with it. OK can
 * come from a chosen file or from OnGoTo, and a filled m_strGoToFolder is how DoModal tells the
 * two apart.
 */
#include "commands/ui/GrooveBrowseDlg.h"

#include "commands/GrooveFiles.h"
#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "shell/FileDialogFilters.h"

namespace {

CString GrooveBrowseFilter()
{
    CString strTypes = LoadResString(nullptr, IDS_GROOVE_BROWSE_FILTER);
    strTypes += "^";
    strTypes += LoadResString(nullptr, IDS_GROOVE_BROWSE_ALL_FILES);
    return MakeFileDialogFilter(strTypes);
}

}  // namespace

CGrooveBrowseDlg::CGrooveBrowseDlg(CWnd* pParentWnd)
    : CFileDialog(TRUE, "grv", nullptr,
                  OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, GrooveBrowseFilter(),
                  pParentWnd),
      m_strStartFolder(GetGrooveFolder()),
      m_strTitle(LoadResString(nullptr, IDS_GROOVE_BROWSE_TITLE))
{
    // m_ofn holds bare pointers, so the folder and title are members that live as long as the
    // dialog.
    m_ofn.lpstrInitialDir = m_strStartFolder;
    m_ofn.lpstrTitle = m_strTitle;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_GROOVE_BROWSE);
    AddCommand(IDC_GROOVE_BROWSE_DEFAULT, [this] { SetGrooveFolder(GetFolderPath()); });
    AddCommand(IDC_GROOVE_BROWSE_GO_TO, [this] { OnGoTo(); });
}

INT_PTR CGrooveBrowseDlg::DoModal()
{
    // Cleared for each run, so a second one does not report the result of the first.
    m_strGoToFolder.Empty();
    m_strChosenFile.Empty();
    const INT_PTR nResult = CFileDialog::DoModal();
    if (nResult != IDOK)
        return nResult;
    if (m_strGoToFolder.IsEmpty()) {
        m_strChosenFile = GetFileName();
        SetGrooveFolder(GetFolderPath());
    } else {
        SetGrooveFolder(m_strGoToFolder);
    }
    return IDOK;
}

void CGrooveBrowseDlg::OnGoTo()
{
    // The common dialog ends with OK although no file is chosen.
    auto* pHost = dynamic_cast<CDialog*>(GetParent());
    if (!pHost)
        return;
    // Stored before the dialog is ended, since DoModal looks at it as soon as the base returns.
    m_strGoToFolder = GetFolderPath();
    pHost->EndDialog(IDOK);
}
