/*
 * Shows the source, the target and the candidate names, and records the list position at each
 * selection change for the caller to read through GetChosen.
 */
#include "automation/ui/ReassignPluginParamDlg.h"

#include "automation/ui/resources.h"
#include "platform/ui/CtrlDefs.h"

CReassignPluginParamDlg::CReassignPluginParamDlg(const CString& strFrom, const CString& strTo,
                                                 const std::vector<CString>& names, CWnd* pParent)
    : CGenDialog(IDD_REASSIGN_PARAM, pParent), m_strFrom(strFrom), m_strTo(strTo), m_names(names)
{
}

BOOL CReassignPluginParamDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    SetDlgItemText(IDC_REASSIGN_FROM, m_strFrom);
    SetDlgItemText(IDC_REASSIGN_TO, m_strTo);
    m_list.SubclassDlgItem(IDC_REASSIGN_LIST, this);
    // m_names refers to the caller's vector, which must live until this loop has copied the names
    // into the list.
    for (const CString& strName : m_names)
        m_list.AddString(strName);
    return TRUE;
}

BOOL CReassignPluginParamDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_REASSIGN_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        m_nChosen = m_list.GetCurSel();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}
