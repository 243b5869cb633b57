#pragma once
// The track pickers: one list row per track number from 0 to n (the last row is a number
// without a track yet, shown as "<new>"), each with the number shown from 1 and the active
// song's track name. CPickTrackDlg picks one number, CPickTracksDlg a set of them and refuses
// OK, with a beep, while no row is selected. A double click on a row presses OK.
// Thread: user-interface thread.
#include "foundation/Set.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

// The owner-drawn list of the pickers: row i stands for track number i.
class CTrackPickList : public CListBox
{
public:
    // Fills the list with nRows empty rows.
    void AddRows(int nRows);
    // The name row nRow shows: the active song's track nRow, or "<new>" when it has none
    // (pbNew says which).
    static CString RowName(int nRow, BOOL* pbNew = nullptr);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

class CPickTrackDlg : public CGenDialog
{
public:
    // pnIndex is the chosen number, read on opening and written on OK.
    CPickTrackDlg(int nTracks, int* pnIndex, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_nTracks;
    int* m_pnIndex;
    CTrackPickList m_list;
};

class CPickTracksDlg : public CGenDialog
{
public:
    // pChosen holds the chosen numbers, read on opening and replaced on OK.
    CPickTracksDlg(int nTracks, CSet<int>* pChosen, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // OK is usable only while a row is selected.
    void UpdateOk();

    int m_nTracks;
    CSet<int>* m_pChosen;
    CTrackPickList m_list;
};
