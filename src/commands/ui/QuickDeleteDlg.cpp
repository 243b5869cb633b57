/*
 * Seeds two check boxes from answers held in file-wide variables, which every instance shares, and
 * writes them back only on OK.
 */
#include "commands/ui/QuickDeleteDlg.h"

#include "commands/ui/resources.h"

namespace {

// The answers of this run.
BOOL s_bDeleteSelection = 1;
BOOL s_bDeleteEffect = 1;

}  // namespace

CQuickDeleteDlg::CQuickDeleteDlg(CWnd* pParent)
    : CGenDialog(IDD_QUICK_DELETE, pParent), m_deleteSelection(s_bDeleteSelection), m_deleteEffect(s_bDeleteEffect)
{
    AddProperty(IDC_QUICK_DELETE_SELECTION, &m_deleteSelection);
    AddProperty(IDC_QUICK_DELETE_EFFECT, &m_deleteEffect);
}

BOOL CQuickDeleteDlg::IsSelectionRemembered()
{
    return s_bDeleteSelection;
}

BOOL CQuickDeleteDlg::IsEffectRemembered()
{
    return s_bDeleteEffect;
}

void CQuickDeleteDlg::OnOK()
{
    // The base goes first, so the answers remembered are those the properties hold after its OK
    // handling.
    CGenDialog::OnOK();
    s_bDeleteSelection = m_deleteSelection.Get();
    s_bDeleteEffect = m_deleteEffect.Get();
}
