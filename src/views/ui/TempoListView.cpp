/*
 * Keeps a list with one row per tempo map entry, where the row number is the entry's index, and
 * turns commands, keys and double clicks into edits of the map. RebuildList fills the rows from
 * the map, while DrawItem formats each entry anew. Keys are posted as commands through the frame,
 * and commands end in RunDialog or DeleteSelected. A map hint rebuilds the list after a change.
 */
#include "views/ui/TempoListView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/UndoStreamActions.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/ListPane.h"
#include "views/ui/TempoDlg.h"
#include "views/TempoListModel.h"
#include "views/ui/TempoViewFrame.h"
#include "views/ui/resources.h"

namespace {

// The row text's tab stops lie every this many pixels from the row's left edge.
constexpr int kTempoListTabStop = 32;

} // namespace

// --- the list ----------------------------------------------------------------------------------

void CTempoListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight);
}

void CTempoListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CSeq* pSeq = m_view.GetSeq();
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    // The map can shrink before the list is rebuilt, so a row may briefly have no entry; it is
    // then drawn without text.
    if (pSeq && nRow >= 0 && nRow < pSeq->GetTempoMap()->GetCount()) {
        const CString text = TempoListRowText(pSeq->GetTempoMap()->GetEntry(nRow), pSeq);
        DrawTabbedListRow(*lpDrawItemStruct, &text, kTempoListTabStop);
    } else {
        DrawTabbedListRow(*lpDrawItemStruct, nullptr, kTempoListTabStop);
    }
}

LRESULT CTempoListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && m_view.OnListKey(static_cast<UINT>(wParam)))
        return 0;
    return CListBox::WindowProc(message, wParam, lParam);
}

// --- the pane ----------------------------------------------------------------------------------

CTempoListView::CTempoListView()
{
    AddCommand(ID_TEMPO_DELETE, [this] { DeleteSelected(); });
    AddUpdateCommandUI(ID_TEMPO_DELETE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(CanDelete()); });
    AddCommand(ID_TEMPO_INSERT, [this] { RunDialog(TRUE); });
    AddUpdateCommandUI(ID_TEMPO_INSERT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(IsShown()); });
    AddCommand(ID_TEMPO_PROPERTIES, [this] { RunDialog(FALSE); });
    AddUpdateCommandUI(ID_TEMPO_PROPERTIES, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(CanChange()); });
    AddControlNotify(LBN_SELCHANGE, IDC_TEMPO_LIST, [this] { OnSelectionChanged(); });
    AddControlNotify(LBN_DBLCLK, IDC_TEMPO_LIST, [this] {
        // A double click does not pass the command's enabling rule, so the rule is tested here.
        if (CanChange())
            RunDialog(FALSE);
    });
}

CBaseDocument* CTempoListView::GetBaseDocument() const
{
    // Null stands for both a missing document and one of another type, so callers test the result.
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CTempoListView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

int CTempoListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED
                          | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
    // The 10 by 10 rectangle is only a starting size; OnSize fits the list to the pane.
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, IDC_TEMPO_LIST))
        return -1;
    m_list.SetFont(&g_fontDialog);
    return 0;
}

void CTempoListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Size messages can arrive before the list exists, and a minimized size must not shrink it.
    if (nType != SIZE_MINIMIZED && m_list.m_hWnd)
        m_list.MoveWindow(0, 0, cx, cy);
}

void CTempoListView::OnInitialUpdate()
{
    RebuildList();
}

BOOL CTempoListView::IsShown() const
{
    CRect rc;
    GetClientRect(&rc);
    // A pane squeezed to no width still counts as visible to Windows, so the width is tested too.
    return rc.Width() > 0 && IsWindowVisible();
}

void CTempoListView::RebuildList()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !m_list.m_hWnd)
        return;
    const CTempoMap& map = *pSeq->GetTempoMap();
    std::vector<CChangeRow> rows;
    for (int i = 0; i < map.GetCount(); ++i)
        rows.push_back({TempoListRowText(map.GetEntry(i), pSeq), map.GetEntry(i).nTick});
    FillChangeRows(m_list, GetBaseDocument(), rows, map.IndexAtTick(pSeq->GetNowTicks()));
}

void CTempoListView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    switch (lHint) {
    case kHintTempoMap:
    case kHintSelection:
        RebuildList();
        break;
    case kHintNowTime: {
        // For this hint pHint is not an object but the tick itself, cast to a pointer, and must
        // not be dereferenced. max keeps the row from going negative.
        MoveListCaret(m_list,
                      std::max(0, pSeq->GetTempoMap()->IndexAtTick(static_cast<int>(reinterpret_cast<intptr_t>(pHint)))));
        break;
    }
    default:
        break;
    }
}

std::vector<int> CTempoListView::SelectedRows() const
{
    return SelectedListRows(m_list);
}

BOOL CTempoListView::CanDelete() const
{
    const std::vector<int> rows = SelectedRows();
    // Entry 0 must stay, as the map needs a tempo at tick 0. A selection of rows 0 and 3 is
    // refused as a whole, not reduced to row 3.
    return IsShown() && !rows.empty() && std::find(rows.begin(), rows.end(), 0) == rows.end();
}

BOOL CTempoListView::CanChange() const
{
    return IsShown() && SelectedRows().size() == 1;
}

void CTempoListView::RunDialog(BOOL bInsert)
{
    // The selected row is not handed over: the dialog starts from the entry in force at the song's
    // now time.
    if (CBaseDocument* pDoc = GetBaseDocument(); pDoc && IsShown())
        RunTempoDialog(pDoc, bInsert);
    if (m_list.m_hWnd)
        m_list.SetFocus();
}

BOOL CTempoListView::DeleteSelected()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = GetSeq();
    if (!pDoc || !pSeq || !CanDelete())
        return FALSE;
    CTempoMap* pCopy = nullptr;
    // Deletions are made on pCopy, and the song's own map is left alone until Commit, so a failure
    // before that changes nothing.
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::CreateForTempoMap(IDS_CHANGE_TEMPO, pDoc->GetCommandSelection(), pSeq, &pCopy);
    if (!pAction) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return FALSE;
    }
    std::vector<int> rows = SelectedRows();
    // Highest row first, because each removal moves the later entries down by one. Deleting row 2
    // before row 5 would turn the old row 5 into row 4 and remove the wrong entry.
    std::sort(rows.rbegin(), rows.rend());
    for (int nRow : rows)
        if (nRow > 0 && nRow < pCopy->GetCount())
            pCopy->RemoveTempo(nullptr, nRow);
    // The action is deleted here only when Commit fails; after a success this function must no
    // longer touch it.
    if (!pAction->Commit()) {
        delete pAction;
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return FALSE;
    }
    RebuildList();
    return TRUE;
}

void CTempoListView::OnSelectionChanged()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    const CTempoMap& map = *pSeq->GetTempoMap();
    // Gathered in map order, so starts[n] is the tick of row n.
    std::vector<int> starts;
    for (int i = 0; i < map.GetCount(); ++i)
        starts.push_back(map.GetEntry(i).nTick);
    SelectChangeRowsTime(GetBaseDocument(), m_list, starts);
}

BOOL CTempoListView::OnListKey(UINT nChar)
{
    const UINT nCommand = nChar == VK_RETURN   ? ID_TEMPO_PROPERTIES
                          : nChar == VK_INSERT ? ID_TEMPO_INSERT
                          : nChar == VK_DELETE ? ID_TEMPO_DELETE
                                               : 0;
    if (nCommand == 0)
        return FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    // Posting lets the key handler return before a dialog opens or the list is rebuilt. Asking the
    // frame first keeps keys under the same enabling rules as the menu commands.
    if (pFrame && IsTempoCommandEnabled(pFrame, nCommand))
        pFrame->PostMessage(WM_COMMAND, nCommand, 0);
    else
        WarningBeep();
    // TRUE even after the beep, so the list box does not act on a refused key either.
    return TRUE;
}
