#pragma once
// The undo history dialog: the names of a document's actions, newest first, then "<start>";
// the chosen row is the state to walk to (row k: the k newest actions undone). The dialog also
// edits the list's capacity and offers to clear the history. It only collects the choice: the
// undo list applies it (CUndoList::ShowHistory).
// Thread: user-interface thread. The list is borrowed for the dialog's life.
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CUndoList;

class CUndoHistoryDlg : public CGenDialog
{
public:
    // Opens on row nPosition with the capacity nCapacity.
    CUndoHistoryDlg(CUndoList& list, int nPosition, int nCapacity, CWnd* pParent = nullptr);

    int GetPosition() const { return m_nPosition; }
    int GetCapacity() const { return m_capacity.Get(); }
    BOOL IsClearRequested() const { return m_bClear; }

    BOOL OnInitDialog() override;

protected:
    // The position is the list's chosen row.
    void DoDataExchange(CDataExchange* pDX) override;
    // "Очистить..." beeps and asks; OK there closes the dialog as OK does, asking to clear.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AddRow(const char* pszText);

    CUndoList& m_list;
    int m_nPosition;
    CPropInt m_capacity;
    BOOL m_bClear = FALSE;
};
