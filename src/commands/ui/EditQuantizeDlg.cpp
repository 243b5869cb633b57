/*
 * Binds the quantize options to the page's controls and moves the resolution combo by hand, since
 * that combo mixes listed names with typed numbers. DoDataExchange lets the base exchange the
 * bound values first and then fills or reads the combo, depending on the direction. The two combo
 * functions stand outside the class and take any combo and property, so the groove page uses them
 * as well. The state of the sheet's OK button is worked out anew after a fill, on activation and
 * on a click of either box it depends on.
 */
#include "commands/ui/EditQuantizeDlg.h"

#include <cstdlib>

#include "commands/NoteValues.h"
#include "commands/Quantize.h"
#include "commands/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/TextCase.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr int kResolutionTextChars = 63;
constexpr int kDefaultResolution = 240;

}  // namespace

CEditQuantizeDlg::CEditQuantizeDlg(CQuantizeOptions& options)
    : CGenPropertyPage(IDD_EDIT_QUANTIZE), m_options(options)
{
    // In binding order, which is the order of the page's presets.
    AddProperty(-1, &options.resolution);
    AddProperty(IDC_QUANTIZE_STRENGTH, &options.strength);
    AddProperty(IDC_QUANTIZE_START_TIMES, &options.startTimes);
    AddProperty(IDC_QUANTIZE_DURATIONS, &options.durations);
    AddProperty(IDC_QUANTIZE_SWING, &options.swing);
    AddProperty(IDC_QUANTIZE_WINDOW, &options.window);
    AddProperty(IDC_QUANTIZE_OFFSET, &options.offset);
    AddProperty(IDC_QUANTIZE_ONLY_NOTES, &options.onlyNotes);
    // Bound with -1 in place of a control ID, like the resolution above, which DoDataExchange
    // moves instead.
    AddProperty(-1, &options.reserved);
}

BOOL CEditQuantizeDlg::OnInitDialog()
{
    // Before the first exchange, which fills it.
    m_resolution.SubclassDlgItem(IDC_QUANTIZE_RESOLUTION, this);
    return CGenPropertyPage::OnInitDialog();
}

void CEditQuantizeDlg::DoDataExchange(CDataExchange* pDX)
{
    // The base goes first: a fill ends in UpdateOkButton, which reads check boxes that must
    // already show the new values.
    CGenPropertyPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        SaveResolution();
    else
        FillResolutionCombo();
}

void FillResolutionCombo(CComboBox& combo, CPropInt& resolution)
{
    if (resolution.Get() == 0)
        resolution.Set(kDefaultResolution);
    const int nResolution = resolution.Get();
    combo.ResetContent();
    int nSelected = -1;
    for (int i = 0; i < GetResolutionCount(); ++i) {
        char szName[kResolutionNameBuffer];
        GetResolutionName(i, szName);
        combo.AddString(szName);
        // The first match wins, should integer division bring two divisors to the same grid.
        if (nSelected < 0 && kWholeNoteTicks / GetResolutionDivisor(i) == nResolution)
            nSelected = i;
    }
    // A grid that fits no entry is written as digits, which SaveResolutionCombo can read back.
    if (nSelected >= 0) {
        combo.SetCurSel(nSelected);
    } else {
        CString strNumber;
        strNumber.Format("%d", nResolution);
        combo.SetWindowText(strNumber);
    }
}

void SaveResolutionCombo(CComboBox& combo, CPropInt& resolution)
{
    CString strText;
    combo.GetWindowText(strText);
    strText = strText.Left(static_cast<int>(Utf8PrefixLength(strText.c_str(), kResolutionTextChars)));
    // Names are tried before numbers, because atoi would take just the leading digits of a name
    // that starts with one.
    if (const int nDivisor = FindResolutionByName(strText)) {
        resolution.Set(kWholeNoteTicks / nDivisor);
        return;
    }
    // atoi stops at the first non-digit, so "120abc" gives 120; text without a leading number
    // gives 0 and falls through to the message, as a negative number does.
    const int nTyped = std::atoi(strText);
    if (nTyped > 0) {
        resolution.Set(nTyped);
        return;
    }
    combo.SetWindowText("1");
    AfxMessageBox("Illegal value. Changed to 1", MB_OK);
    resolution.Set(1);
}

void CEditQuantizeDlg::FillResolutionCombo()
{
    // An exchange that comes before OnInitDialog has attached the combo leaves it alone.
    if (!m_resolution.m_hWnd)
        return;
    ::FillResolutionCombo(m_resolution, m_options.resolution);
    UpdateOkButton();
}

void CEditQuantizeDlg::SaveResolution()
{
    if (m_resolution.m_hWnd)
        SaveResolutionCombo(m_resolution, m_options.resolution);
}

void CEditQuantizeDlg::UpdateOkButton()
{
    CWnd* pSheet = GetParent();
    // The button belongs to the sheet, not to the page; without a parent or such a button there is
    // nothing to update.
    CWnd* pOk = pSheet ? pSheet->GetDlgItem(IDOK) : nullptr;
    if (!pOk)
        return;
    pOk->EnableWindow(IsDlgButtonChecked(IDC_QUANTIZE_START_TIMES) || IsDlgButtonChecked(IDC_QUANTIZE_DURATIONS));
}

BOOL CEditQuantizeDlg::OnSetActive()
{
    const BOOL bActive = CGenPropertyPage::OnSetActive();
    UpdateOkButton();
    return bActive;
}

BOOL CEditQuantizeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (nId == IDC_QUANTIZE_START_TIMES || nId == IDC_QUANTIZE_DURATIONS))
        UpdateOkButton();
    return CGenPropertyPage::OnCommand(wParam, lParam);
}
