#pragma once
// The patch browser: every named patch of an instrument across its banks (a name list that
// several banks share is listed once, under the first), filtered by a text with a remembered
// history, sortable by name, bank or patch. Selecting a row sets bank and patch on the track at
// once so that the user hears it; Cancel puts back what the track had.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "uikit/ui/GenDialog.h"

class CTrack;
struct IInstrument;

class CPatchBrowserDlg : public CGenDialog
{
public:
    // The filter waits this long after the last key before the list is refilled.
    static constexpr UINT kFilterDelay = 1000;
    static constexpr int kHistoryLines = 10;
    enum EColumn { kNameColumn = 0, kBankColumn = 1, kPatchColumn = 2 };

    // pTrack may be null: no preview and nothing to put back.
    CPatchBrowserDlg(IInstrument* pInstrument, CTrack* pTrack, CWnd* pParent = nullptr);

    // The chosen bank (-1 none) and patch, valid after OK.
    int GetBank() const { return m_nBank; }
    int GetPatch() const { return m_nPatch; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    struct CRow
    {
        CString strName;
        int nBank;
        int nPatch;
    };

    void FillList();
    // Sorts the rows by the current column and direction and shows them.
    void ShowRows();
    void OnColumnClick(int nColumn);
    void OnRowSelected(int nRow);
    void WriteHistory(const CString& strFilter);

    IInstrument* m_pInstrument;
    CTrack* m_pTrack;
    int m_nBank = -1;
    int m_nPatch = 0;
    int m_nOpenedBank = -1;
    int m_nOpenedPatch = -1;
    int m_nSortColumn = kNameColumn;
    bool m_bAscending = true;
    std::vector<CRow> m_rows;
};
