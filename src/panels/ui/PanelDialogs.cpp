#include "panels/ui/PanelDialogs.h"

#include <string>

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/PanelUndo.h"
#include "panels/PanelUndoHistory.h"
#include "panels/resources.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/MessageBeep.h"

namespace {

// The history dialog's cells, for its procedure: the history shown, whether "Очистить..." was
// confirmed, the row of the state the dialog opened in and the row chosen.
struct CHistoryDialogCells
{
    CPanelUndoHistory* pHistory = nullptr;
    BOOL bClear = FALSE;
    int nStartRow = 0;
    int nChosenRow = 0;
};
CHistoryDialogCells g_history;

// Row r stands for the state in which the actions of rows r and below are done: row 0 is the
// newest action, the last row "<start>".
LRESULT HistoryDialogProc(CPanelDialog& dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_PANEL_UNDO_LIST));
    if (message == WM_INITDIALOG && pList && g_history.pHistory) {
        const CPanelUndoHistory& history = *g_history.pHistory;
        for (int i = history.GetCount() - 1; i >= 0; --i)
            pList->AddString(history.GetAt(i)->GetName().c_str());
        pList->AddString(LoadResString(nullptr, IDS_PANEL_UNDO_START));
        g_history.nStartRow = history.GetCount() - history.GetCursor();
        g_history.nChosenRow = g_history.nStartRow;
        pList->SetCurSel(g_history.nStartRow);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_PANEL_UNDO_LIST && pList) {
        if (HIWORD(wParam) == LBN_SELCHANGE)
            g_history.nChosenRow = pList->GetCurSel();
        else if (HIWORD(wParam) == LBN_DBLCLK)
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_PANEL_UNDO_CLEAR) {
        MessageBeep(MB_OK);
        if (PanelMessageBox(&dlg, IDS_PANEL_UNDO_CLEAR_ASK) == IDOK) {
            g_history.bClear = TRUE;
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    return PanelDialogDefault(dlg, message, wParam, lParam);
}

// Runs a dialog of one text field (and, with pstrSecond, a second one).
BOOL AskTexts(CPanel& panel, const char* pszTemplate, std::string& strFirst, int nFirstSize,
              std::string* pstrSecond, int nSecondSize)
{
    std::string first = strFirst;
    first.resize(static_cast<std::size_t>(nFirstSize), '\0');
    std::string second = pstrSecond ? *pstrSecond : std::string();
    second.resize(static_cast<std::size_t>(nSecondSize), '\0');
    PanelField fields[2];
    fields[0] = {IDC_PANEL_NAME, kPanelFieldText, 0, first.data(), 0, nFirstSize};
    fields[1] = {IDC_PANEL_PASSWORD, kPanelFieldText, 0, second.data(), 0, nSecondSize};
    if (!PanelDialogBox(panel.GetSeq(), AfxGetMainWnd(), pszTemplate, fields,
                        pstrSecond ? 2 : 1))
        return FALSE;
    strFirst = first.c_str();
    if (pstrSecond)
        *pstrSecond = second.c_str();
    return TRUE;
}

}   // namespace

int RunHistoryDialog(CPanelUndoHistory& history, CSeq* pContext, CWnd* pOwner)
{
    g_history = CHistoryDialogCells{&history};
    PanelField field{IDC_PANEL_UNDO_LIST, kPanelFieldOwn};
    const int nResult = PanelDialogBox(pContext, pOwner ? pOwner : AfxGetMainWnd(), "Undo",
                                       &field, 1, HistoryDialogProc);
    if (nResult == 1) {
        if (g_history.bClear)
            history.Clear();
        else if (!history.StepTo(history.GetCount() - g_history.nChosenRow))
            MessageBeep(MB_OK);
    }
    g_history = CHistoryDialogCells{};
    return nResult;
}

BOOL AskPanelSaveAs(CPanel& panel, std::string& strName, std::string& strPassword)
{
    // The name holds at most 259 characters and the password 255.
    return AskTexts(panel, "PANEL_SAVE", strName, 260, &strPassword, 256);
}

BOOL AskPanelPassword(CPanel& panel, std::string& strText)
{
    strText.clear();
    return AskTexts(panel, "PANEL_PASSWORD", strText, 256, nullptr, 0);
}
