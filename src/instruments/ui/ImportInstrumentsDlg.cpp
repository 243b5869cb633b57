/*
 * Lets the user pick some of the titles in the caller's vector: the list is filled from it, and OK
 * replaces its contents with the selected rows.
 */
#include "instruments/ui/ImportInstrumentsDlg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/WaitCursor.h"

CImportInstrumentsDlg::CImportInstrumentsDlg(std::vector<CString>& titles, CWnd* pParentWnd)
    : CDialog(IDD_IMPORT_INSTRUMENTS, pParentWnd), m_titles(titles)
{
    AddControlNotify(LBN_SELCHANGE, IDC_IMPORT_INSTRUMENTS_LIST, [this] { EnableOk(); });
}

BOOL CImportInstrumentsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_IMPORT_INSTRUMENTS_LIST))) {
        CWaitCursor wait;
        for (const CString& strTitle : m_titles)
            pList->AddString(strTitle);
        pList->SetTopIndex(0);
    }
    EnableOk();
    return TRUE;
}

void CImportInstrumentsDlg::EnableOk()
{
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_IMPORT_INSTRUMENTS_LIST));
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(pList && pList->GetSelCount() > 0);
}

void CImportInstrumentsDlg::OnOK()
{
    // The vector belongs to the caller and holds every title until now. Cancel leaves it that way,
    // so the caller must check DoModal's result before using it. The rows are read before
    // CDialog::OnOK, while the list still exists.
    m_titles.clear();
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_IMPORT_INSTRUMENTS_LIST)))
        for (int nRow = 0; nRow < pList->GetCount(); ++nRow)
            if (pList->GetSel(nRow) > 0) {
                CString strTitle;
                pList->GetText(nRow, strTitle);
                m_titles.push_back(strTitle);
            }
    CDialog::OnOK();
}
