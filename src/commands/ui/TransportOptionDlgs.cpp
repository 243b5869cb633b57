/*
 * Binds the properties of the automation record and loop dialogs to their controls and keeps
 * dependent controls enabled or disabled to match the buttons. In both dialogs the enabling runs
 * after the base class has initialised the controls and again after each click on one of the
 * option buttons, since it reads the button state from the screen. Those clicks are recognised by
 * an ID range, so the option buttons' IDs must stay consecutive.
 */
#include "commands/ui/TransportOptionDlgs.h"

#include "commands/ui/resources.h"
#include "commands/ui/RecordModeDlg.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBeep.h"

CAutomationRecordModeDlg::CAutomationRecordModeDlg(CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_AUTOMATION_RECORD_MODE, pParent)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_AUTOMATION_TOUCH, &m_mode);
    AddProperty(IDC_RANGE_FROM, &m_punchIn);
    AddProperty(IDC_RANGE_THRU, &m_punchOut);
}

BOOL CAutomationRecordModeDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    // A disabled button can still be shown checked, which lets a stored mode appear that the user
    // cannot pick.
    GetDlgItem(IDC_AUTOMATION_OVERWRITE)->EnableWindow(FALSE);
    GetDlgItem(IDC_AUTOMATION_AUTO_PUNCH)->EnableWindow(FALSE);
    EnablePunchFields();
    return bResult;
}

void CAutomationRecordModeDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    // Runs after the base exchange: with punch-in 1920 and punch-out 960, the punch-out becomes
    // 1920.
    RaisePunchOutToPunchIn(pDX, m_punchIn, m_punchOut);
}

void CAutomationRecordModeDlg::EnablePunchFields()
{
    const BOOL bPunch = IsDlgButtonChecked(IDC_AUTOMATION_AUTO_PUNCH) == BST_CHECKED;
    for (const int nId : {IDC_AUTOMATION_PUNCH_IN_LABEL, IDC_AUTOMATION_PUNCH_OUT_LABEL, IDC_RANGE_FROM, IDC_RANGE_THRU})
        GetDlgItem(nId)->EnableWindow(bPunch);
}

BOOL CAutomationRecordModeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const BOOL bResult = CGenDialog::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && nId >= IDC_AUTOMATION_TOUCH && nId <= IDC_AUTOMATION_AUTO_PUNCH)
        EnablePunchFields();
    return bResult;
}

CAutoShuttleDlg::CAutoShuttleDlg(CSeq* pSeq, CWnd* pParent) : CGenDialog(IDD_AUTO_SHUTTLE, pParent)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_SHUTTLE_REWIND, &m_rewindToStart);
    AddProperty(IDC_SHUTTLE_STOP_AT_END, &m_stopAtEnd);
    AddProperty(IDC_SHUTTLE_LOOP, &m_loopContinuously);
    AddProperty(IDC_RANGE_FROM, &m_from);
    AddProperty(IDC_RANGE_THRU, &m_thru);
}

BOOL CAutoShuttleDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    EnableLoopBox();
    return bResult;
}

void CAutoShuttleDlg::EnableLoopBox()
{
    // Disabling the box leaves its check mark as it was.
    GetDlgItem(IDC_SHUTTLE_LOOP)->EnableWindow(IsDlgButtonChecked(IDC_SHUTTLE_STOP_AT_END) == BST_CHECKED);
}

BOOL CAutoShuttleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const BOOL bResult = CGenDialog::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && nId >= IDC_SHUTTLE_REWIND && nId <= IDC_SHUTTLE_LOOP)
        EnableLoopBox();
    return bResult;
}

void CAutoShuttleDlg::OnOK()
{
    // The entered times must be read into the properties before they are compared; if that fails
    // the dialog stays open. Equal times pass: From 960 accepts Thru 960 but not 959.
    if (!UpdateData(TRUE))
        return;
    if (m_thru.Get() < m_from.Get()) {
        GetDlgItem(IDC_RANGE_FROM)->SetFocus();
        MessageBeep(0xFFFFFFFF);
        return;
    }
    CGenDialog::OnOK();
}
