#include "commands/ui/SeriesOfControllersDlg.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/ui/resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBeep.h"

namespace {

constexpr int kTypeButtons[] = {IDC_SERIES_PITCH_WHEEL, IDC_SERIES_CONTROLLER, IDC_SERIES_RPN, IDC_SERIES_NRPN};

int HighestNumber(EControllerType type)
{
    return type == EControllerType::kController ? 127 : 16383;
}

}  // namespace

int ParseControllerNumber(const char* pszText, EControllerType type)
{
    const char* pszColon = std::strchr(pszText, ':');
    if (pszColon && type != EControllerType::kController)
        return std::atoi(pszText) * 128 + std::atoi(pszColon + 1);
    return std::atoi(pszText);
}

CSeriesOfControllersDlg::CSeriesOfControllersDlg(CInsertControllersOptions& options, CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_SERIES_OF_CONTROLLERS, pParent), m_options(options), m_shown(options.type.Get())
{
    SetContextSeq(pSeq);
    AddProperty(IDC_SERIES_FROM, &options.from);
    AddProperty(IDC_SERIES_THRU, &options.thru);
    AddProperty(IDC_SERIES_CHANNEL, &options.channel);
    AddProperty(IDC_SERIES_BEGIN, &options.begin);
    AddProperty(IDC_SERIES_END, &options.end);
    AddProperty(IDC_SERIES_PITCH_WHEEL, &options.type);
}

BOOL CSeriesOfControllersDlg::OnInitDialog()
{
    m_options.SwitchType(m_shown, m_shown);
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    ShowNumbers();
    return bFocusDefault;
}

void CSeriesOfControllersDlg::ShowNumbers()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SERIES_NUMBER));
    pCombo->ResetContent();
    pCombo->EnableWindow(m_shown != EControllerType::kPitchWheel);
    if (m_shown == EControllerType::kPitchWheel)
        return;
    if (m_shown == EControllerType::kController) {
        for (int n = 0; n <= HighestNumber(m_shown); ++n)
            pCombo->AddString(std::to_string(n).c_str());
    }
    SetDlgItemText(IDC_SERIES_NUMBER, std::to_string(m_options.number.Get()).c_str());
}

BOOL CSeriesOfControllersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    for (int i = 0; i < 4; ++i) {
        if (HIWORD(wParam) != BN_CLICKED || nID != kTypeButtons[i])
            continue;
        // The values shown stay with the type left; the new type shows its own.
        const auto type = static_cast<EControllerType>(i);
        if (type != m_shown && UpdateData(TRUE)) {
            m_options.SwitchType(m_shown, type);
            m_shown = type;
            UpdateData(FALSE);
            ShowNumbers();
        }
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CSeriesOfControllersDlg::OnOK()
{
    if (m_shown != EControllerType::kPitchWheel) {
        CString text;
        GetDlgItemText(IDC_SERIES_NUMBER, text);
        const int nNumber = ParseControllerNumber(text.c_str(), m_shown);
        if (nNumber < 0 || nNumber > HighestNumber(m_shown)) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        m_options.number.Set(nNumber);
    }
    CGenDialog::OnOK();
}
