/*
 * Shows the project open dialog with a list that jumps between two folders. The filter index and
 * the folder entry live in file-level variables, so the next dialog starts with them. A jump runs
 * in two halves: OnFolderChosen enters the folder as a typed name and sets m_bJumping, and
 * OnFolderChange, called once the dialog has moved, clears the flag and tidies up.
 */
#include "shell/ui/FileOpenDlg.h"

#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "shell/FileDialogFilters.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"

namespace {

constexpr DWORD_PTR kOpenHelpContext = 0x20000 + 539;

// The filter index last accepted and the folder-list entry last chosen, for the rest of the
// run; 0 is the first of each.
DWORD g_nLastFilterIndex = 0;
// Stored as soon as an entry is chosen, so it survives a cancelled dialog; the filter index is
// stored only after OK.
int g_nLastFolderEntry = 0;

// The folder of the list's entry: 0 the projects', 1 the templates'.
CString FolderOfEntry(int nEntry)
{
    // Without the application object both entries lead to the work folder.
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp)
        return GetWorkFolder();
    return nEntry == 1 ? pApp->m_pathTpl.GetCurrentFolder() : pApp->m_pathWrk.GetCurrentFolder();
}

} // namespace

CFileOpenDlg::CFileOpenDlg(const char* pszFileName, CWnd* pParentWnd)
    : CFileDialog(TRUE, "wrk", pszFileName,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_SHOWHELP
                      | OFN_HIDEREADONLY,
                  MakeFileDialogFilter(LoadResString(nullptr, IDS_FILTER_OPEN)), pParentWnd),
      m_strFolder(FolderOfEntry(g_nLastFolderEntry))
{
    m_ofn.nFilterIndex = g_nLastFilterIndex;
    // The structure keeps only a pointer, so the folder is held in a member for as long as the
    // dialog runs.
    m_ofn.lpstrInitialDir = m_strFolder;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_OPEN_FOLDERS);
    AddControlNotify(CBN_SELENDOK, IDC_OPEN_FOLDER_LIST, [this] { OnFolderChosen(); });
    AddCommand(pshHelp, [] {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kOpenHelpContext, HELP_CONTEXT);
    });
}

INT_PTR CFileOpenDlg::DoModal()
{
    const INT_PTR nResult = CFileDialog::DoModal();
    if (nResult == IDOK)
        g_nLastFilterIndex = m_ofn.nFilterIndex;
    return nResult;
}

void CFileOpenDlg::OnInitDone()
{
    if (!m_folderList.SubclassDlgItem(IDC_OPEN_FOLDER_LIST, this))
        return;
    // The order must match FolderOfEntry: the projects' folder is entry 0, the templates' entry 1.
    m_folderList.AddString(LoadResString(nullptr, IDS_OPEN_PROJECT_FOLDER));
    m_folderList.AddString(LoadResString(nullptr, IDS_OPEN_TEMPLATE_FOLDER));
    m_folderList.SetCurSel(g_nLastFolderEntry);
}

void CFileOpenDlg::OnFolderChosen()
{
    const int nEntry = m_folderList.GetCurSel();
    if (nEntry < 0)
        return;
    g_nLastFolderEntry = nEntry;
    const CString strFolder = FolderOfEntry(nEntry);
    CWnd* pParent = GetParent();
    // When the dialog already shows the folder there would be no folder change to clear
    // m_bJumping, and the user's next own change would wrongly empty the name field.
    if (!pParent || strFolder == GetFolderPath())
        return;
    // The folder typed into the name field and entered, as the user would: the dialog goes
    // there and tells OnFolderChange.
    CWnd* pName = pParent->GetDlgItem(edt1);
    CWnd* pOk = pParent->GetDlgItem(IDOK);
    if (!pName)
        return;
    pName->SetFocus();
    pName->SetWindowText(strFolder);
    pName->SendMessage(EM_SETSEL, 0, -1);
    // Set before the posted OK is handled, because the folder change it causes is recognised by
    // this flag.
    m_bJumping = true;
    pParent->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pOk ? pOk->m_hWnd : nullptr));
}

void CFileOpenDlg::OnFolderChange()
{
    // A folder change the user made in the dialog itself keeps the typed name and the focus.
    if (!m_bJumping)
        return;
    m_bJumping = false;
    if (CWnd* pParent = GetParent())
        pParent->SetDlgItemText(edt1, "");
    if (m_folderList.m_hWnd)
        m_folderList.SetFocus();
}
