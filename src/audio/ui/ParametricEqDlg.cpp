/*
 * Binds the equaliser page's controls to the command's options and keeps the second frequency
 * usable only for the band filters. Its state comes from the options at start-up, then from the
 * radio buttons after each load of the controls and each filter command.
 */
#include "audio/ui/ParametricEqDlg.h"

#include "audio/ParametricEqOptions.h"
#include "audio/ui/resources.h"
#include "model/Seq.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "uikit/ActiveSong.h"

CParametricEqDlg::CParametricEqDlg(CParametricEqOptions* pOptions)
    : CGenPropertyPage(IDD_PARAMETRIC_EQ), m_pOptions(pOptions)
{
    AddProperty(IDC_EQ_F1, &pOptions->firstFrequency);
    AddProperty(IDC_EQ_F2, &pOptions->secondFrequency);
    AddProperty(IDC_EQ_QUALITY, &pOptions->quality);
    AddProperty(IDC_EQ_HIGH_PASS, &pOptions->filterType);
    AddProperty(IDC_EQ_BOOST, &pOptions->boost);
    AddProperty(IDC_EQ_CUT, &pOptions->cut);
}

BOOL CParametricEqDlg::OnInitDialog()
{
    const BOOL bResult = CGenPropertyPage::OnInitDialog();
    EnableSecondFrequency(m_pOptions->filterType.Get() >= kFilterBandPassPeak);
    if (CSeq* pSong = LookUpActiveSong()) {
        // A 44100 Hz song limits both frequencies to 22050; without an active song the options'
        // own ranges stay.
        const int nNyquist = pSong->GetSampleRate() / 2;
        m_pOptions->firstFrequency.SetRange(1, nNyquist);
        m_pOptions->secondFrequency.SetRange(1, nNyquist);
    }
    return bResult;
}

void CParametricEqDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && m_hWnd)
        UpdateSecondFrequency();
}

BOOL CParametricEqDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    // Needs the four filter IDs to be consecutive. Automatic radio buttons have already switched
    // when their click arrives, so the new choice can be read before the base call.
    if (nID >= IDC_EQ_HIGH_PASS && nID <= IDC_EQ_BAND_PASS)
        UpdateSecondFrequency();
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

void CParametricEqDlg::EnableSecondFrequency(BOOL bEnable)
{
    for (int nID : {IDC_EQ_F2_LABEL, IDC_EQ_F2})
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->EnableWindow(bEnable);
}

void CParametricEqDlg::UpdateSecondFrequency()
{
    EnableSecondFrequency(!IsDlgButtonChecked(IDC_EQ_HIGH_PASS) && !IsDlgButtonChecked(IDC_EQ_LOW_PASS));
}
