/*
 * Edits the caller's split options in place through properties tied to the controls. Option values
 * that cannot apply are corrected before the base class sets up the dialog, and the controls are
 * enabled or disabled after it. From then on, clicks on the type buttons re-enable the matching
 * fields, and a new time format re-reads and redraws the split time.
 */
#include "commands/ui/SplitClipsDlg.h"

#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "platform/ui/Controls.h"

CSplitClipsDlg::CSplitClipsDlg(CSplitClipsOptions& options, CSeq* pSeq, BOOL bEnvelopeNodes, CWnd* pParent)
    : CGenDialog(IDD_SPLIT_CLIPS, pParent), m_options(options), m_pSeq(pSeq), m_bEnvelopeNodes(bEnvelopeNodes)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_SPLIT_AT_TIME, &options.type);
    AddProperty(IDC_SPLIT_TIME, &options.splitTime);
    AddProperty(IDC_SPLIT_FIRST_MEASURE, &options.firstMeasure);
    AddProperty(IDC_SPLIT_EVERY, &options.everyMeasures);
    AddProperty(IDC_SPLIT_SILENT_MEASURES, &options.silentMeasures);
    AddProperty(IDC_SPLIT_BY_WINDOW, &options.nonDestructive);
}

BOOL CSplitClipsDlg::OnInitDialog()
{
    // Set before the check box is disabled below, so the user cannot undo it.
    if (m_bEnvelopeNodes)
        m_options.nonDestructive.Set(TRUE);
    const bool bMarkers = m_pSeq && m_pSeq->GetMarkerList()->GetCount() > 0;
    // A kept marker split would leave a disabled radio button chosen, so it falls back to the
    // split at a time. A null song counts as one without markers.
    if (!bMarkers && m_options.type.Get() == ESplitType::kAtMarkers)
        m_options.type.Set(ESplitType::kAtTime);
    m_options.splitTime.SetMode(m_options.nTimeFormat);
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    GetDlgItem(IDC_SPLIT_BY_WINDOW)->EnableWindow(!m_bEnvelopeNodes);
    GetDlgItem(IDC_SPLIT_AT_MARKERS)->EnableWindow(bMarkers);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SPLIT_TIME_FORMAT));
    // The list index is used directly as nTimeFormat, here and in ShowTimeFormat, so this order
    // must match the format values: index 2 is the HMSF format.
    for (UINT nId : {IDS_TIME_FORMAT_MBT, IDS_TIME_FORMAT_SAMPLES, IDS_TIME_FORMAT_HMSF, IDS_TIME_FORMAT_SECONDS})
        pCombo->AddString(LoadResString(nullptr, nId));
    pCombo->SetCurSel(m_options.nTimeFormat);
    EnableTypeFields();
    return bFocusDefault;
}

void CSplitClipsDlg::EnableTypeFields()
{
    // The buttons are asked rather than the type option, because OnCommand calls this before the
    // base class has handled the click.
    const auto isChecked = [this](int nID) { return IsDlgButtonChecked(nID) == BST_CHECKED; };
    GetDlgItem(IDC_SPLIT_TIME)->EnableWindow(isChecked(IDC_SPLIT_AT_TIME));
    GetDlgItem(IDC_SPLIT_FIRST_MEASURE)->EnableWindow(isChecked(IDC_SPLIT_REPEATEDLY));
    GetDlgItem(IDC_SPLIT_EVERY)->EnableWindow(isChecked(IDC_SPLIT_REPEATEDLY));
    GetDlgItem(IDC_SPLIT_SILENT_MEASURES)->EnableWindow(isChecked(IDC_SPLIT_WHEN_SILENT));
}

void CSplitClipsDlg::ShowTimeFormat()
{
    // The edit is read back first so that a time typed in the old format is kept.
    UpdateData(TRUE);
    m_options.nTimeFormat = static_cast<CComboBox*>(GetDlgItem(IDC_SPLIT_TIME_FORMAT))->GetCurSel();
    m_options.splitTime.SetMode(m_options.nTimeFormat);
    UpdateData(FALSE);
}

BOOL CSplitClipsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED
        && (nID == IDC_SPLIT_AT_TIME || nID == IDC_SPLIT_REPEATEDLY || nID == IDC_SPLIT_AT_MARKERS
            || nID == IDC_SPLIT_WHEN_SILENT))
        EnableTypeFields();
    else if (HIWORD(wParam) == CBN_SELCHANGE && nID == IDC_SPLIT_TIME_FORMAT)
        ShowTimeFormat();
    return CGenDialog::OnCommand(wParam, lParam);
}
