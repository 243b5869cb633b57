/*
 * Fills a list with the rastral sizes, marks the current one, and takes over the chosen index only
 * on OK.
 */
#include "notation/ui/PrintConfigDlg.h"

#include "notation/StaffDoc.h"
#include "notation/ui/resources.h"
#include "platform/ui/CtrlDefs.h"

CPrintConfigDlg::CPrintConfigDlg(int nRastral, CWnd* pParent)
    : CGenDialog(IDD_STAFF_PRINT_CONFIG, pParent), m_nRastral(nRastral)
{
}

BOOL CPrintConfigDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    for (const CRastralSize& size : kRastralSizes)
        SendDlgItemMessage(IDC_STAFF_RASTRAL_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size.pszText));
    // An index outside the table shows the default instead; m_nRastral keeps its value until OK.
    const int nShown = m_nRastral >= 0 && m_nRastral < kRastralSizeCount ? m_nRastral : CStaffDoc::kDefaultRastral;
    SendDlgItemMessage(IDC_STAFF_RASTRAL_SIZE, CB_SETCURSEL, nShown);
    return TRUE;
}

void CPrintConfigDlg::OnOK()
{
    const auto nChosen = static_cast<int>(SendDlgItemMessage(IDC_STAFF_RASTRAL_SIZE, CB_GETCURSEL));
    // CB_GETCURSEL gives -1 without a selection; the old size then stays.
    if (nChosen >= 0 && nChosen < kRastralSizeCount)
        m_nRastral = nChosen;
    CGenDialog::OnOK();
}
