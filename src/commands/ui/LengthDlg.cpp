/*
 * Edits the length options and keeps the percentage's range in step with the stretch audio tick.
 * Clicks reach OnCommand, which enables stretch audio along with durations and passes stretch
 * clicks to OnStretchClicked. The dialog object holds the values, so they carry over from one run
 * to the next.
 */
#include "commands/ui/LengthDlg.h"

#include <algorithm>

#include "commands/ui/resources.h"

namespace {

constexpr int kPercentMin = 1;
constexpr int kPercentMax = 5000;
constexpr int kStretchMin = 25;
constexpr int kStretchMax = 400;

} // namespace

CLengthDlg::CLengthDlg(CWnd* pParent) : CGenDialog(IDD_LENGTH, pParent)
{
    m_values.percentage.SetRange(kPercentMin, kPercentMax);
    AddProperty(IDC_LENGTH_START_TIMES, &m_values.startTimes);
    AddProperty(IDC_LENGTH_DURATIONS, &m_values.durations);
    AddProperty(IDC_LENGTH_STRETCH_AUDIO, &m_values.stretchAudio);
    AddProperty(IDC_LENGTH_PERCENT, &m_values.percentage);
}

BOOL CLengthDlg::OnInitDialog()
{
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    // The first click is compared with the tick the dialog opens with.
    m_bStretchShown = m_values.stretchAudio.Get();
    GetDlgItem(IDC_LENGTH_STRETCH_AUDIO)->EnableWindow(IsDlgButtonChecked(IDC_LENGTH_DURATIONS) == BST_CHECKED);
    return bFocusDefault;
}

BOOL CLengthDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_LENGTH_DURATIONS)
            GetDlgItem(IDC_LENGTH_STRETCH_AUDIO)
                ->EnableWindow(IsDlgButtonChecked(IDC_LENGTH_DURATIONS) == BST_CHECKED);
        else if (LOWORD(wParam) == IDC_LENGTH_STRETCH_AUDIO)
            OnStretchClicked();
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CLengthDlg::OnStretchClicked()
{
    const BOOL bTicked = IsDlgButtonChecked(IDC_LENGTH_STRETCH_AUDIO) == BST_CHECKED;
    // A click that leaves the tick as it was must not touch the range.
    if (bTicked == m_bStretchShown)
        return;
    m_bStretchShown = bTicked;
    if (!bTicked) {
        m_values.percentage.SetRange(kPercentMin, kPercentMax);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // The typed value was read under the wide range; it is clamped before the range narrows, so
    // 500 becomes 400 and 10 becomes 25, and then shown.
    m_values.percentage.Set(std::clamp(m_values.percentage.Get(), kStretchMin, kStretchMax));
    m_values.percentage.SetRange(kStretchMin, kStretchMax);
    UpdateData(FALSE);
}
