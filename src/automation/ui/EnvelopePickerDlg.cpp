/*
 * Lets the user check and colour rows of a list built from the caller's picks. The check marks
 * live in the list box and the colours in m_colors until OnOK copies both back. OnCommand routes
 * list selections and button clicks to the methods that work on them. Row i of the list,
 * m_colors[i] and m_picks[i] must describe the same parameter, so the list has to keep the order
 * of insertion.
 */
#include "automation/ui/EnvelopePickerDlg.h"

#include "automation/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"

CEnvelopePickerDlg::CEnvelopePickerDlg(IAutomationDialogs::EPickerMode mode, const CString& strTitle,
                                       std::vector<CPlugInPick>& picks, CWnd* pParent)
    : CGenDialog(mode == IAutomationDialogs::kPickEnvelopes ? IDD_ENVELOPE_PICKER : IDD_ENVELOPE_ARMING, pParent),
      m_mode(mode), m_strTitle(strTitle), m_picks(picks)
{
}

BOOL CEnvelopePickerDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    m_swatch.SubclassDlgItem(IDC_PICKER_SWATCH, this);
    const bool bEnvelopes = m_mode == IAutomationDialogs::kPickEnvelopes;
    if (bEnvelopes) {
        GetDlgItem(IDC_PICKER_ALL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_PICKER_NONE)->ShowWindow(SW_HIDE);
    }
    SetDlgItemText(IDC_PICKER_HEADER,
                   LoadResString(nullptr, bEnvelopes ? IDS_PICKER_ENVELOPE_EXISTS : IDS_PICKER_PARAM_ARMED));
    m_list.SubclassDlgItem(IDC_PICKER_LIST, this);
    m_colors.clear();
    for (CPlugInPick& pick : m_picks) {
        const int nRow = m_list.AddString(pick.strName);
        m_list.SetCheck(nRow, (bEnvelopes ? pick.bEnvelopeWanted : pick.bArmed) ? BST_CHECKED : BST_UNCHECKED);
        m_colors.push_back(pick.color);
    }
    // No row is selected yet, so this gives the swatch the button face and, in the arming mode,
    // disables the colour button. It indexes m_colors by row and therefore comes after the loop.
    OnSelectionChange();
    m_list.SetFocus();
    // FALSE tells the dialog manager that the focus was set here; TRUE would move it to the first
    // control.
    return FALSE;
}

void CEnvelopePickerDlg::CheckAll(bool bChecked)
{
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.SetCheck(i, bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void CEnvelopePickerDlg::OnSelectionChange()
{
    bool bAny = false;
    bool bSame = true;
    bool bHasEnvelope = false;
    COLORREF common = 0;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        // GetSel gives a positive number for a selected row, 0 for an unselected one and -1 on an
        // error, so both of the latter are skipped.
        if (m_list.GetSel(i) <= 0)
            continue;
        const auto nRow = static_cast<size_t>(i);
        // Each selected row is compared with the selected one before it, and bSame never returns
        // to true. Colours red, blue, blue fail at the second row and stay mixed although the last
        // two match.
        if (bAny && m_colors[nRow] != common)
            bSame = false;
        common = m_colors[nRow];
        bAny = true;
        // In the arming mode OnOK leaves bEnvelopeWanted alone, so here it is still what the
        // caller passed.
        bHasEnvelope = bHasEnvelope || m_picks[nRow].bEnvelopeWanted;
    }
    m_swatch.SetColor(bAny && bSame ? common : GetSysColor(COLOR_BTNFACE));
    if (m_mode == IAutomationDialogs::kPickArmed)
        GetDlgItem(IDC_PICKER_COLOR)->EnableWindow(bHasEnvelope);
}

void CEnvelopePickerDlg::ChooseColor()
{
    CColorDialog dlg(m_swatch.GetColor(), CC_FULLOPEN, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The selected rows all get this colour below, so the swatch can take it directly without
    // another OnSelectionChange.
    m_swatch.SetColor(dlg.GetColor());
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetSel(i) > 0)
            m_colors[static_cast<size_t>(i)] = dlg.GetColor();
}

BOOL CEnvelopePickerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nId == IDC_PICKER_LIST && nCode == LBN_SELCHANGE) {
        OnSelectionChange();
        return TRUE;
    }
    if (nCode == BN_CLICKED && (nId == IDC_PICKER_ALL || nId == IDC_PICKER_NONE)) {
        CheckAll(nId == IDC_PICKER_ALL);
        return TRUE;
    }
    if (nCode == BN_CLICKED && nId == IDC_PICKER_COLOR) {
        ChooseColor();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CEnvelopePickerDlg::OnOK()
{
    for (size_t i = 0; i < m_picks.size(); ++i) {
        const bool bChecked = m_list.GetCheck(static_cast<int>(i)) == BST_CHECKED;
        // Only the flag of the current mode is written and the other keeps the caller's value; the
        // colour goes back in both modes.
        if (m_mode == IAutomationDialogs::kPickEnvelopes)
            m_picks[i].bEnvelopeWanted = bChecked;
        else
            m_picks[i].bArmed = bChecked;
        m_picks[i].color = m_colors[i];
    }
    CGenDialog::OnOK();
}
