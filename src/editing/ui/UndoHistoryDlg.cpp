/*
 * Shows the undo actions as list rows and hands back a row, a capacity and a clear request through
 * the getters, leaving the undo list itself unchanged. The rows go in first, then the base
 * initialisation runs the exchange that selects m_nPosition; OK runs the exchange the other way.
 */
#include "editing/ui/UndoHistoryDlg.h"

#include <climits>

#include "editing/Command.h"
#include "editing/UndoList.h"
#include "editing/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBeep.h"

CUndoHistoryDlg::CUndoHistoryDlg(CUndoList& list, int nPosition, int nCapacity, CWnd* pParent)
    : CGenDialog(IDD_UNDO_HISTORY, pParent),
      m_list(list),
      m_nPosition(nPosition),
      m_capacity(nCapacity, 1, INT_MAX)
{
    // The property is bound by address and accepts 1 to INT_MAX.
    AddProperty(IDC_UNDO_HISTORY_CAPACITY, &m_capacity);
}

void CUndoHistoryDlg::AddRow(const char* pszText)
{
    SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszText));
}

BOOL CUndoHistoryDlg::OnInitDialog()
{
    // The rows exist before the data exchange chooses the position's row.
    for (int i = m_list.GetCount() - 1; i >= 0; --i)
        AddRow(m_list.GetAt(i)->GetName());
    // With three actions the names fill rows 0 to 2 and this row is 3, so the row index equals the
    // number of actions undone.
    AddRow(kUndoHistoryStart);
    return CGenDialog::OnInitDialog();
}

void CUndoHistoryDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_LBIndex(pDX, IDC_UNDO_HISTORY_LIST, m_nPosition);
}

BOOL CUndoHistoryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_UNDO_HISTORY_CLEAR && HIWORD(wParam) == BN_CLICKED) {
        MessageBeep(MB_OK);
        if (AfxMessageBox(IDS_UNDO_HISTORY_CLEAR, MB_OKCANCEL | MB_ICONWARNING, IDH_UNDO_HISTORY_CLEAR) == IDOK) {
            // Set before OnOK, so the caller finds the request once DoModal returns. Refusing the
            // question leaves the dialog open.
            m_bClear = TRUE;
            OnOK();
        }
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}
