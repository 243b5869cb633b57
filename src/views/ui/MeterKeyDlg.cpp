/*
 * Edits one meter and key entry in a modal dialog. The two combo boxes carry no item data: a row's
 * position is the value, so the order in which OnInitDialog fills them is what OnOK relies on to
 * read them back. The caller's entry is held by reference and written only on OK, so Cancel leaves
 * it untouched.
 */
#include "views/ui/MeterKeyDlg.h"

#include <climits>

#include "foundation/PitchStr.h"
#include "platform/ui/CtrlDefs.h"
#include "views/ui/resources.h"

namespace {

// Beat values 1 to 32, as powers of two.
constexpr int kDenomPowers = 6;
// Key signatures from seven flats to seven sharps.
constexpr int kLowestKey = -7;
constexpr int kHighestKey = 7;

} // namespace

CMeterKeyDlg::CMeterKeyDlg(CMeterEntry& entry, BOOL bInsert, CWnd* pParent)
    : CGenDialog(IDD_METER_KEY, pParent), m_entry(entry), m_bInsert(bInsert), m_measure(entry.nMeasure, 1, INT_MAX),
      m_numerator(entry.nNumerator, 1, 99)
{
    AddProperty(IDC_METER_MEASURE, &m_measure);
    AddProperty(IDC_METER_NUMERATOR, &m_numerator);
}

BOOL CMeterKeyDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    for (int nPower = 0; nPower < kDenomPowers; ++nPower) {
        CString text;
        text.Format("%d", 1 << nPower);
        SendDlgItemMessage(IDC_METER_DENOMINATOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Row n holds 2 to the power n, so the stored power is the row index: power 2 selects row 2,
    // "4".
    SendDlgItemMessage(IDC_METER_DENOMINATOR, CB_SETCURSEL, static_cast<WPARAM>(m_entry.nDenomPower));
    CPitchStr names;
    for (int nKey = kLowestKey; nKey <= kHighestKey; ++nKey) {
        char szName[64] = "";
        names.GetKeySigName(nKey, szName, sizeof szName);
        SendDlgItemMessage(IDC_METER_KEY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
    }
    // The offset maps keys -7 to 7 onto rows 0 to 14; key 0 is row 7.
    SendDlgItemMessage(IDC_METER_KEY, CB_SETCURSEL, static_cast<WPARAM>(m_entry.nKey - kLowestKey));
    if (!m_bInsert) {
        GetDlgItem(IDC_METER_MEASURE)->EnableWindow(FALSE);
        GetDlgItem(IDC_METER_MEASURE_LABEL)->EnableWindow(FALSE);
        GetDlgItem(IDC_METER_NUMERATOR)->SetFocus();
        // FALSE keeps the focus just set; TRUE would let the dialog manager choose.
        return FALSE;
    }
    return bResult;
}

void CMeterKeyDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // CB_GETCURSEL gives a negative index when no row is selected; the entry's old value then
    // stays.
    const auto nPower = static_cast<int>(SendDlgItemMessage(IDC_METER_DENOMINATOR, CB_GETCURSEL));
    const auto nKeyIndex = static_cast<int>(SendDlgItemMessage(IDC_METER_KEY, CB_GETCURSEL));
    const int nDenomPower = nPower < 0 ? m_entry.nDenomPower : nPower;
    const int nKey = nKeyIndex < 0 ? m_entry.nKey : nKeyIndex + kLowestKey;
    // A change keeps its measure: only an insert places the entry.
    const int nMeasure = m_bInsert ? m_measure.Get() : m_entry.nMeasure;
    const bool bMeasure = nMeasure != m_entry.nMeasure;
    // Both flags compare with the old entry, so they must be set before the assignments below. A
    // moved measure sets both.
    m_bMeterChanged = bMeasure || m_numerator.Get() != m_entry.nNumerator || nDenomPower != m_entry.nDenomPower;
    m_bKeyChanged = bMeasure || nKey != m_entry.nKey;
    m_entry.nDenomPower = nDenomPower;
    m_entry.nNumerator = m_numerator.Get();
    m_entry.nMeasure = nMeasure;
    m_entry.nKey = nKey;
    EndDialog(IDOK);
}

BOOL RunMeterKeyDialog(CMeterEntry& entry, BOOL bInsert, BOOL* pMeterChanged, BOOL* pKeyChanged)
{
    CMeterKeyDlg dlg(entry, bInsert);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    *pMeterChanged = dlg.m_bMeterChanged;
    *pKeyChanged = dlg.m_bKeyChanged;
    return TRUE;
}
