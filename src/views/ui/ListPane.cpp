/*
 * Helpers that carry state both ways between list boxes and a document. For lists of changes,
 * FillChangeRows marks the rows that start inside the document's selection, and
 * SelectChangeRowsTime turns the rows the user picked back into a now time and a time range. Both
 * treat a row as a stretch of time identified by its start tick. Lists with textless rows go
 * through RefillEmptyRows and RefreshEmptyRow, which replace rows while keeping one selected.
 * DrawTabbedListRow paints a single owner-drawn row and touches neither list nor document.
 */
#include "views/ui/ListPane.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "uikit/ui/BaseApp.h"
#include "views/TempoListModel.h"

std::vector<int> SelectedListRows(const CListBox& list)
{
    if (!list.m_hWnd)
        return {};
    const int nCount = list.GetSelCount();
    // GetSelCount gives LB_ERR (-1) for a single-selection list, which counts as no rows here.
    std::vector<int> rows(static_cast<size_t>(std::max(nCount, 0)));
    // The list reports how many indices it really copied; shrinking to that number keeps unfilled
    // zeros from passing as row 0.
    if (nCount > 0)
        rows.resize(static_cast<size_t>(std::max(list.GetSelItems(nCount, rows.data()), 0)));
    return rows;
}

void DocumentSelectionTicks(CBaseDocument* pDoc, int& nFrom, int& nThru)
{
    nFrom = 0;
    nThru = 0;
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    nFrom = RoundUTicksToTicks(from.GetTicks());
    nThru = RoundUTicksToTicks(thru.GetTicks());
}

void FillChangeRows(CListBox& list, CBaseDocument* pDoc, const std::vector<CChangeRow>& rows, int nCaret)
{
    int nFrom = 0;
    int nThru = 0;
    DocumentSelectionTicks(pDoc, nFrom, nThru);
    list.SetRedraw(FALSE);
    list.ResetContent();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int nRow = list.InsertString(static_cast<int>(i), rows[i].strText);
        // The range is half-open: with a selection from 960 to 1920, a row starting at 960 is
        // selected and one starting at 1920 is not. An empty range, as without a selection,
        // selects nothing.
        if (rows[i].nStart >= nFrom && rows[i].nStart < nThru)
            list.SetSel(nRow, TRUE);
    }
    if (!rows.empty())
        list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(std::max(0, nCaret)));
    list.SetRedraw(TRUE);
    // Turning redraw back on does not repaint what changed meanwhile, so the list is invalidated
    // explicitly.
    list.Invalidate();
}

void MoveListCaret(CListBox& list, int nRow)
{
    // Setting the caret scrolls its row into view, so a caret already in place is left alone and
    // the user's scroll position survives.
    if (list.m_hWnd && list.SendMessage(LB_GETCARETINDEX) != nRow)
        list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nRow));
}

void SelectChangeRowsTime(CBaseDocument* pDoc, CListBox& list, const std::vector<int>& starts)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    const auto nCaret = static_cast<int>(list.SendMessage(LB_GETCARETINDEX));
    // The caret index is LB_ERR when the message fails, and starts may be shorter than the list;
    // either way nothing in the document changes.
    if (!pSeq || nCaret < 0 || nCaret >= static_cast<int>(starts.size()))
        return;
    const int nCaretTick = starts[static_cast<size_t>(nCaret)];
    if (!IsAppPlaying())
        pSeq->SetNowTicks(nCaretTick);
    // With another kind of selection the now time may already have moved, but no range is set and
    // no notification goes out.
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
    if (!pSelection)
        return;
    const std::vector<int> rows = SelectedListRows(list);
    if (rows.empty()) {
        pSelection->SetTimeRangeTicks(nCaretTick, nCaretTick);
    } else {
        const auto nLast = static_cast<size_t>(rows.back());
        // The range runs from the first to the last selected row, gaps included. With starts 0,
        // 960, 1920 and 2880 and rows 0 and 2 selected, ChangeRowsRange gets 0, 1920 and the next
        // start 2880; after the final row the next start is -1.
        const int nNext = nLast + 1 < starts.size() ? starts[nLast + 1] : -1;
        int nFrom = 0;
        int nThru = 0;
        ChangeRowsRange(starts[static_cast<size_t>(rows.front())], starts[nLast], nNext, pSeq->GetLastEventTick(),
                        nFrom, nThru);
        pSelection->SetTimeRangeTicks(nFrom, nThru);
    }
    pDoc->NotifySelectionChanged();
}

void DrawTabbedListRow(const DRAWITEMSTRUCT& item, const CString* pText, int nTabStop)
{
    CDC* pDC = CDC::FromHandle(item.hDC);
    const CRect rc(item.rcItem);
    const bool bSelected = (item.itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (pText) {
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        pDC->SetBkMode(TRANSPARENT);
        int x = 0;
        int nStart = 0;
        for (;;) {
            const int nTab = pText->Find('\t', nStart);
            const CString part = pText->Mid(nStart, nTab < 0 ? pText->GetLength() - nStart : nTab - nStart);
            pDC->TextOut(rc.left + x, rc.top, part);
            if (nTab < 0)
                break;
            // The division rounds down before one is added, so text ending exactly on a stop moves
            // to the following one: with stops of 80, an end at 50 gives 80 and an end at 80 gives
            // 160. nTabStop must not be zero.
            x = ((x + pDC->GetTextExtent(part).cx) / nTabStop + 1) * nTabStop;
            nStart = nTab + 1;
        }
        pDC->SelectObject(pOldFont);
    }
    // The focus rectangle is drawn by XOR, so it comes last, over a freshly filled row; a second
    // one on the same pixels would erase it.
    if (item.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

void RefillEmptyRows(CListBox& list, int nCount)
{
    const int nSelected = std::max(list.GetCurSel(), 0);
    list.SetRedraw(FALSE);
    list.ResetContent();
    for (int i = 0; i < nCount; ++i)
        list.AddString("");
    // If row 5 was selected and 3 rows remain, min(5, 2) selects row 2.
    if (nCount > 0)
        list.SetCurSel(std::min(nSelected, nCount - 1));
    list.SetRedraw(TRUE);
    list.Invalidate();
}

void RefreshEmptyRow(CListBox& list, int nRow)
{
    if (nRow < 0 || nRow >= list.GetCount())
        return;
    list.SetRedraw(FALSE);
    list.DeleteString(static_cast<UINT>(nRow));
    list.InsertString(nRow, "");
    // Deleting the row also dropped its selection, so it is selected again.
    list.SetCurSel(nRow);
    list.SetRedraw(TRUE);
    list.Invalidate();
}
