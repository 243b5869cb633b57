#pragma once
// The list a time field opens to pick a time: nine special positions of the song (now,
// beginning, end, the selection's from and thru, punch in and out, loop start and end), then
// its markers in time order, each row with its SMPTE and measure:beat:tick times. OK (or a
// double-click) takes the selected row's time; with no row selected the result stays -1.
// Thread: user-interface thread. The document must outlive the dialog.
#include <vector>

#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;

// The list's control id.
constexpr int IDC_MARKER_PICK_LIST = 26729;

class CMarkerPickDlg : public CGenDialog
{
public:
    CMarkerPickDlg(CBaseDocument* pDoc, CWnd* pParent);

    // The picked time in uticks; -1 until OK picks a row.
    LONGLONG GetPickedTime() const { return m_nPickedTime; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    struct CEntry
    {
        LONG bLocked;
        LONGLONG nUTicks;
    };
    class CPickList : public CListBox
    {
    public:
        explicit CPickList(CMarkerPickDlg& dlg) : m_dlg(dlg) {}
        void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
        void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    private:
        CMarkerPickDlg& m_dlg;
    };

    // The fixed entries' times, then the markers'.
    void FillEntries();

    CBaseDocument* m_pDoc;
    CPickList m_list{*this};
    std::vector<CEntry> m_entries;   // the fixed rows, then one per marker
    LONGLONG m_nPickedTime = -1;
};
