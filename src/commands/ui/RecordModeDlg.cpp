/*
 * Binds the record mode, punch times and loop-take choice to controls, and keeps two rules: the
 * punch order when saving, and punch fields enabled by the mode.
 */
#include "commands/ui/RecordModeDlg.h"

#include "commands/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"

CRecordModeDlg::CRecordModeDlg(CSeq* pSeq, CWnd* pParent) : CGenDialog(IDD_RECORD_MODE, pParent)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_RECORD_SOUND_ON_SOUND, &m_mode);
    AddProperty(IDC_RANGE_FROM, &m_punchIn);
    AddProperty(IDC_RANGE_THRU, &m_punchOut);
    AddProperty(IDC_RECORD_TAKES_SINGLE_TRACK, &m_loopRecord);
}

BOOL CRecordModeDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    // Reads the mode button's state, so it must follow the base's initialisation.
    EnablePunchFields();
    return bResult;
}

void CRecordModeDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    // Runs after the base exchange, so it compares the times just read from the controls.
    RaisePunchOutToPunchIn(pDX, m_punchIn, m_punchOut);
}

void RaisePunchOutToPunchIn(CDataExchange* pDX, const CPropTime& punchIn, CPropTime& punchOut)
{
    // With punch-in 1920 and punch-out 960, saving stores 1920 for both; loading changes neither.
    if (pDX->m_bSaveAndValidate && punchOut.Get() < punchIn.Get())
        punchOut.Set(punchIn.Get());
}

void CRecordModeDlg::EnablePunchFields()
{
    const BOOL bPunch = IsDlgButtonChecked(IDC_RECORD_AUTO_PUNCH) == BST_CHECKED;
    for (const int nId : {IDC_AUTOMATION_PUNCH_IN_LABEL, IDC_AUTOMATION_PUNCH_OUT_LABEL, IDC_RANGE_FROM, IDC_RANGE_THRU})
        GetDlgItem(nId)->EnableWindow(bPunch);
}

BOOL CRecordModeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const BOOL bResult = CGenDialog::OnCommand(wParam, lParam);
    // The range test relies on the mode buttons having consecutive IDs, with auto punch last.
    if (HIWORD(wParam) == BN_CLICKED && nId >= IDC_RECORD_SOUND_ON_SOUND && nId <= IDC_RECORD_AUTO_PUNCH)
        EnablePunchFields();
    return bResult;
}
