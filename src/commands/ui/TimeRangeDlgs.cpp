/*
 * Binds the callers' from, thru and tempo properties to dialog controls, then adjusts those
 * controls once the base class has set the dialog up.
 */
#include "commands/ui/TimeRangeDlgs.h"

#include "commands/ui/resources.h"
#include "platform/ui/CtrlDefs.h"

CSelectByTimeDlg::CSelectByTimeDlg(CPropXTime* pFrom, CPropXTime* pThru, BOOL bFocusFrom, CWnd* pParent)
    : CGenDialog(IDD_SELECT_BY_TIME, pParent), m_nFocusId(bFocusFrom ? IDC_RANGE_FROM : IDC_RANGE_THRU)
{
    AddProperty(IDC_RANGE_FROM, pFrom);
    AddProperty(IDC_RANGE_THRU, pThru);
}

BOOL CSelectByTimeDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    // The base set-up runs first, then the focus is moved; returning FALSE tells the dialog
    // manager to leave it there.
    GotoDlgCtrl(GetDlgItem(m_nFocusId));
    return FALSE;
}

CSeriesOfTemposDlg::CSeriesOfTemposDlg(CPropTime* pFrom, CPropTime* pThru, CPropIntFix100* pBegin,
                                       CPropIntFix100* pEnd, CPropIntFix100* pStep, CPropBool* pStretchAudio,
                                       CWnd* pParent)
    : CGenDialog(IDD_SERIES_OF_TEMPOS, pParent)
{
    AddProperty(IDC_RANGE_FROM, pFrom);
    AddProperty(IDC_RANGE_THRU, pThru);
    AddProperty(IDC_TEMPO_BEGIN, pBegin);
    AddProperty(IDC_TEMPO_END, pEnd);
    AddProperty(IDC_TEMPO_STEP, pStep);
    AddProperty(IDC_TEMPO_STRETCH_AUDIO, pStretchAudio);
}

BOOL CSeriesOfTemposDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    CWnd* pStretch = GetDlgItem(IDC_TEMPO_STRETCH_AUDIO);
    // Done after the base set-up, so that a true value in the bound property cannot leave the box
    // checked.
    pStretch->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    pStretch->ShowWindow(SW_HIDE);
    return bResult;
}
