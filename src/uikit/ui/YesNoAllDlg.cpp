/*
 * Shows a modal question: AskYesNoAll stores both texts before DoModal, OnInitDialog puts them
 * into the window once it exists, and OnCommand ends the dialog with the clicked button's id,
 * which DoModal returns.
 */
#include "uikit/ui/YesNoAllDlg.h"

CYesNoAllDlg::CYesNoAllDlg(CWnd* pParent)
    : CDialog(IDD_YES_NO_ALL, pParent)
{
}

BOOL CYesNoAllDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    SetDlgItemText(IDC_YES_NO_ALL_QUESTION, m_strQuestion);
    return TRUE;
}

BOOL CYesNoAllDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED
        && (nId == IDYES || nId == IDNO || nId == IDC_YES_TO_ALL || nId == IDC_NO_TO_ALL)) {
        EndDialog(nId);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

int AskYesNoAll(LPCTSTR pszQuestion, LPCTSTR pszCaption)
{
    CYesNoAllDlg dlg(nullptr);
    dlg.SetQuestion(pszQuestion);
    dlg.SetCaption(pszCaption);
    return static_cast<int>(dlg.DoModal());
}
