/*
 * Lists the named patches of an instrument's banks, narrowed by a filter and sorted by a column,
 * and tries the selected one on the track at once. FillList rebuilds m_rows from the instrument,
 * then ShowRows sorts them and copies them into the list control. Both hold the same order, so a
 * list row number is also an index into m_rows. Typing in the filter refills through a timer,
 * while picking a remembered line refills directly. Cancelling restores the bank and patch read in
 * the constructor; OK saves the filter text in the history.
 */
#include "commands/ui/PatchBrowserDlg.h"

#include <algorithm>

#include "commands/TrackProperties.h"
#include "commands/BankPatchNames.h"
#include "commands/resources.h"
#include "commands/ui/resources.h"
#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr UINT_PTR kFilterTimer = 1;
constexpr const char* kHistoryKey = "Patch Browser";

CString HistoryValueName(int nLine)
{
    CString strName;
    strName.Format("MRU%03d", nLine);
    return strName;
}

// Works on its own copy, so the name shown in the list keeps its case.
CString Capitalised(CString str)
{
    str.MakeUpper();
    return str;
}

}  // namespace

CPatchBrowserDlg::CPatchBrowserDlg(IInstrument* pInstrument, CTrack* pTrack, CWnd* pParent)
    : CGenDialog(IDD_PATCH_BROWSER, pParent), m_pInstrument(pInstrument), m_pTrack(pTrack)
{
    // Kept so that OnCancel can undo what selecting rows does to the track.
    if (pTrack) {
        m_nOpenedBank = pTrack->GetProps().GetBank();
        m_nOpenedPatch = pTrack->GetProps().GetPatch();
    }
}

BOOL CPatchBrowserDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PATCH_BROWSER_LIST));
    CRect rcList;
    pList->GetClientRect(&rcList);
    // Room for a vertical scroll bar is set aside first, then split 3:3:1. With 350 left the
    // columns get 150, 150 and 50, so no horizontal scrolling is needed.
    const int cx = rcList.Width() - GetSystemMetrics(SM_CXVSCROLL);
    pList->InsertColumn(kNameColumn, LoadResString(nullptr, IDS_PATCH_BROWSER_NAME), LVCFMT_LEFT, cx * 3 / 7);
    pList->InsertColumn(kBankColumn, LoadResString(nullptr, IDS_PATCH_BROWSER_BANK), LVCFMT_LEFT, cx * 3 / 7);
    pList->InsertColumn(kPatchColumn, LoadResString(nullptr, IDS_PATCH_BROWSER_PATCH), LVCFMT_LEFT, cx / 7);
    auto* pFilter = static_cast<CComboBox*>(GetDlgItem(IDC_PATCH_BROWSER_FILTER));
    const CRegKey key(kHistoryKey, 0);
    for (int i = 0; i < kHistoryLines; ++i) {
        CString strLine;
        key.GetString(HistoryValueName(i), "", strLine);
        if (!strLine.IsEmpty())
            pFilter->AddString(strLine);
    }
    FillList();
    return TRUE;
}

void CPatchBrowserDlg::FillList()
{
    CWaitCursor wait;
    CString strFilter;
    GetDlgItemText(IDC_PATCH_BROWSER_FILTER, strFilter);
    strFilter.MakeUpper();
    m_rows.clear();
    std::vector<int> banks = GetInstrumentBanks(m_pInstrument);
    // An instrument without banks still gets one pass, with -1 standing for no bank; ShowRows
    // prints that as a text instead of a number.
    if (banks.empty())
        banks.push_back(-1);
    std::vector<CNameList*> listed;
    for (int nBank : banks) {
        CNameList* pNames = m_pInstrument ? m_pInstrument->GetPatchNames(nBank) : nullptr;
        if (!pNames)
            continue;
        // Banks that share a name list are shown once, under the first bank that has it.
        const bool bSeen = std::any_of(listed.begin(), listed.end(), [&](CNameList* p) { return p->IsSame(pNames); });
        if (bSeen) {
            // Each list obtained carries a reference. A duplicate's is released here; the others
            // are kept until the loop ends, because later banks are compared with them.
            pNames->Release();
            continue;
        }
        listed.push_back(pNames);
        for (int nPatch = 0; nPatch <= kMaxPatch; ++nPatch) {
            if (!pNames->HasName(nPatch, TRUE))
                continue;
            const CString strName = pNames->FormatName(nPatch);
            // Both sides are in upper case, so the match ignores case and may fall anywhere in the
            // name. An empty filter lets every named patch through.
            if (strFilter.IsEmpty() || Capitalised(strName).Find(strFilter.c_str()) >= 0)
                m_rows.push_back({strName, nBank, nPatch});
        }
    }
    for (CNameList* pNames : listed)
        pNames->Release();
    m_nSortColumn = kNameColumn;
    m_bAscending = true;
    ShowRows();
    // The rebuilt list has no selected row, so there is nothing to confirm until OnRowSelected
    // runs.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
}

// Sorts m_rows itself rather than just the display, since OnRowSelected finds its row by list
// position. Any change that reorders one without the other would select the wrong patch.
void CPatchBrowserDlg::ShowRows()
{
    const auto less = [this](const CRow& a, const CRow& b) {
        switch (m_nSortColumn) {
        case kBankColumn:
            return a.nBank < b.nBank;
        case kPatchColumn:
            return a.nPatch < b.nPatch;
        default:
            return a.strName.CompareNoCase(b.strName.c_str()) < 0;
        }
    };
    // Descending order swaps the arguments instead of negating the result: a negated comparison
    // would call equal rows less than each other, which the sort does not allow. Equal rows keep
    // their previous order in both directions.
    if (m_bAscending)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const CRow& a, const CRow& b) { return less(b, a); });
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_PATCH_BROWSER_LIST));
    pList->SetRedraw(FALSE);
    pList->DeleteAllItems();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const CRow& row = m_rows[i];
        const int nItem = pList->InsertItem(static_cast<int>(i), row.strName);
        CString strBank;
        if (row.nBank == -1)
            strBank = LoadResString(nullptr, IDS_SOURCE_NONE);
        else
            strBank.Format("%d - %s", row.nBank, GetBankName(m_pInstrument, row.nBank).c_str());
        pList->SetItemText(nItem, kBankColumn, strBank);
        CString strPatch;
        strPatch.Format("%d", row.nPatch);
        pList->SetItemText(nItem, kPatchColumn, strPatch);
        // The patch goes above bit 16 and the bank into the low 16 bits: patch 5 in bank 2 gives
        // 0x50002. The mask keeps bank -1, stored as 0xFFFF, from overwriting the patch.
        pList->SetItemData(nItem, (static_cast<DWORD_PTR>(row.nPatch) << 16) | (static_cast<DWORD_PTR>(row.nBank) & 0xFFFF));
    }
    pList->SetRedraw(TRUE);
    pList->Invalidate();
}

void CPatchBrowserDlg::OnColumnClick(int nColumn)
{
    // A second click on the same column reverses it; another column starts ascending.
    m_bAscending = nColumn == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = nColumn;
    ShowRows();
    GetDlgItem(IDOK)->EnableWindow(FALSE);
}

void CPatchBrowserDlg::OnRowSelected(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_rows.size()))
        return;
    m_nBank = m_rows[nRow].nBank;
    m_nPatch = m_rows[nRow].nPatch;
    // The track changes as soon as a row is selected, so the patch can be heard before OK. Without
    // a track only the chosen numbers are kept.
    if (m_pTrack) {
        m_pTrack->GetProps().SetBank(m_nBank);
        m_pTrack->GetProps().SetPatch(m_nPatch);
        SendTrackPatch(m_pTrack);
    }
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

BOOL CPatchBrowserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PATCH_BROWSER_FILTER) {
        if (HIWORD(wParam) == CBN_EDITCHANGE) {
            // Typing restarts the wait; the list follows one second after the last key.
            KillTimer(kFilterTimer);
            SetTimer(kFilterTimer, kFilterDelay);
            return TRUE;
        }
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            auto* pFilter = static_cast<CComboBox*>(GetDlgItem(IDC_PATCH_BROWSER_FILTER));
            CString strLine;
            if (pFilter->GetCurSel() >= 0)
                pFilter->GetLBText(pFilter->GetCurSel(), strLine);
            // The selection notice comes before the combo updates its edit text, and FillList
            // reads that text, so the chosen line is copied in first.
            pFilter->SetWindowText(strLine);
            // Drops a refill still waiting from earlier typing, which would only repeat this one.
            KillTimer(kFilterTimer);
            FillList();
            return TRUE;
        }
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CPatchBrowserDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFilterTimer) {
        CGenDialog::OnTimer(nIDEvent);
        return;
    }
    // Window timers repeat until killed; one refill per pause in typing is wanted.
    KillTimer(kFilterTimer);
    FillList();
}

BOOL CPatchBrowserDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == static_cast<UINT_PTR>(IDC_PATCH_BROWSER_LIST)) {
        if (pHeader->code == LVN_COLUMNCLICK) {
            OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            return TRUE;
        }
        if (pHeader->code == LVN_ITEMCHANGED) {
            const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Reacts just to a row becoming selected. Focus changes and the row losing its
            // selection send this notice too, and would otherwise set the track's patch again.
            if ((pChange->uChanged & LVIF_STATE) && (pChange->uNewState & LVIS_SELECTED) &&
                !(pChange->uOldState & LVIS_SELECTED))
                OnRowSelected(pChange->iItem);
            return TRUE;
        }
        if (pHeader->code == NM_DBLCLK) {
            // A double click acts as OK, but not while OK is disabled for want of a selected row.
            if (GetDlgItem(IDOK)->IsWindowEnabled())
                SendMessage(WM_COMMAND, IDOK, 0);
            return TRUE;
        }
    }
    return CGenDialog::OnNotify(wParam, lParam, pResult);
}

void CPatchBrowserDlg::OnOK()
{
    CString strFilter;
    // Read before the base class closes the dialog, while the control still has its text.
    GetDlgItemText(IDC_PATCH_BROWSER_FILTER, strFilter);
    CGenDialog::OnOK();
    WriteHistory(strFilter.Trim());
}

// Moves the used filter to the front of the history: with A, B, C stored, using B gives B, A, C.
// All lines are read before any is written, because the new order overwrites the same names. An
// empty filter adds nothing and just closes gaps.
void CPatchBrowserDlg::WriteHistory(const CString& strFilter)
{
    CRegKey key(kHistoryKey, 1);
    std::vector<CString> lines;
    for (int i = 0; i < kHistoryLines; ++i) {
        CString strLine;
        key.GetString(HistoryValueName(i), "", strLine);
        // The comparison respects case, so the same word typed in another case is kept as a
        // separate line.
        if (!strLine.IsEmpty() && strLine != strFilter)
            lines.push_back(strLine);
    }
    if (!strFilter.IsEmpty())
        lines.insert(lines.begin(), strFilter);
    if (lines.size() > static_cast<size_t>(kHistoryLines))
        lines.resize(kHistoryLines);
    for (size_t i = 0; i < lines.size(); ++i)
        key.SetString(HistoryValueName(static_cast<int>(i)), lines[i]);
    // Removes the values past the new end, so that old lines do not come back on the next opening.
    for (int i = static_cast<int>(lines.size()); i < kHistoryLines; ++i)
        key.DeleteValue(HistoryValueName(i));
}

void CPatchBrowserDlg::OnCancel()
{
    CGenDialog::OnCancel();
    // Runs even if no row was selected, and sends the opening patch again so that the sound
    // follows the restored properties.
    if (m_pTrack) {
        m_pTrack->GetProps().SetBank(m_nOpenedBank);
        m_pTrack->GetProps().SetPatch(m_nOpenedPatch);
        SendTrackPatch(m_pTrack);
    }
}
