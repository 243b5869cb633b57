/*
 * CDialog reads the controls back only on OK, so OnCancel transfers the check box itself before
 * the dialog closes.
 */
#include "shell/ui/DropoutDlg.h"

#include "platform/ui/DataExchange.h"

CDropoutDlg::CDropoutDlg(CWnd* pParentWnd) : CDialog(IDD_DROPOUT, pParentWnd) {}

void CDropoutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DROPOUT_SHOW_ALWAYS, m_bShowAlways);
}

void CDropoutDlg::OnCancel()
{
    UpdateData(TRUE);
    CDialog::OnCancel();
}
