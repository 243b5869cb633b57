#include "views/ui/TempoListView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoStreamActions.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/TempoListModel.h"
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
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CSeq* pSeq = m_view.GetSeq();
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    if (pSeq && nRow >= 0 && nRow < pSeq->GetTempoMap()->GetCount()) {
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        pDC->SetBkMode(TRANSPARENT);
        const CString text = TempoListRowText(pSeq->GetTempoMap()->GetEntry(nRow), pSeq);
        const int nTab = text.Find('\t');
        const CString first = nTab < 0 ? text : text.Left(nTab);
        pDC->TextOut(rc.left, rc.top, first);
        if (nTab >= 0) {
            const int nWidth = pDC->GetTextExtent(first).cx;
            const int x = (nWidth / kTempoListTabStop + 1) * kTempoListTabStop;
            pDC->TextOut(rc.left + x, rc.top, text.Mid(nTab + 1));
        }
        pDC->SelectObject(pOldFont);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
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
    AddControlNotify(LBN_SELCHANGE, IDC_TEMPO_LIST, [this] { OnSelectionChanged(); });
}

CBaseDocument* CTempoListView::GetBaseDocument() const
{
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
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, IDC_TEMPO_LIST))
        return -1;
    m_list.SetFont(&g_fontDialog);
    return 0;
}

void CTempoListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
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
    return rc.Width() > 0 && IsWindowVisible();
}

void CTempoListView::RebuildList()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !m_list.m_hWnd)
        return;
    const CTempoMap& map = *pSeq->GetTempoMap();
    int nFrom = 0;
    int nThru = -1;
    if (CSelection* pSelection = GetBaseDocument()->GetCommandSelection()) {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        nFrom = RoundUTicksToTicks(from.GetTicks());
        nThru = RoundUTicksToTicks(thru.GetTicks());
    }
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    for (int i = 0; i < map.GetCount(); ++i) {
        const CTempoEntry& entry = map.GetEntry(i);
        const int nRow = m_list.InsertString(i, TempoListRowText(entry, pSeq));
        if (entry.nTick >= nFrom && entry.nTick < nThru)
            m_list.SetSel(nRow, TRUE);
    }
    if (map.GetCount() > 0)
        m_list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(std::max(0, map.IndexAtTick(pSeq->GetNowTicks()))));
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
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
        const int nRow = std::max(0, pSeq->GetTempoMap()->IndexAtTick(static_cast<int>(reinterpret_cast<intptr_t>(pHint))));
        if (m_list.m_hWnd && m_list.SendMessage(LB_GETCARETINDEX) != nRow)
            m_list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nRow));
        break;
    }
    default:
        break;
    }
}

std::vector<int> CTempoListView::SelectedRows() const
{
    if (!m_list.m_hWnd)
        return {};
    const int nCount = m_list.GetSelCount();
    std::vector<int> rows(static_cast<size_t>(std::max(nCount, 0)));
    if (nCount > 0)
        rows.resize(static_cast<size_t>(std::max(m_list.GetSelItems(nCount, rows.data()), 0)));
    return rows;
}

BOOL CTempoListView::CanDelete() const
{
    const std::vector<int> rows = SelectedRows();
    return IsShown() && !rows.empty() && std::find(rows.begin(), rows.end(), 0) == rows.end();
}

BOOL CTempoListView::DeleteSelected()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = GetSeq();
    if (!pDoc || !pSeq || !CanDelete())
        return FALSE;
    CTempoMap* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::CreateForTempoMap(IDS_CHANGE_TEMPO, pDoc->GetCommandSelection(), pSeq, &pCopy);
    if (!pAction) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return FALSE;
    }
    std::vector<int> rows = SelectedRows();
    std::sort(rows.rbegin(), rows.rend());
    for (int nRow : rows)
        if (nRow > 0 && nRow < pCopy->GetCount())
            pCopy->RemoveTempo(nullptr, nRow);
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
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pSeq || !pDoc)
        return;
    const CTempoMap& map = *pSeq->GetTempoMap();
    const auto nCaret = static_cast<int>(m_list.SendMessage(LB_GETCARETINDEX));
    if (nCaret < 0 || nCaret >= map.GetCount())
        return;
    const int nCaretTick = map.GetEntry(nCaret).nTick;
    if (!IsAppPlaying())
        pSeq->SetNowTicks(nCaretTick);
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
    if (!pSelection)
        return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        pSelection->SetTimeRangeTicks(nCaretTick, nCaretTick);
    } else {
        int nFrom = 0;
        int nThru = 0;
        TempoListRowsRange(map, rows.front(), rows.back(), pSeq->GetLastEventTick(), nFrom, nThru);
        pSelection->SetTimeRangeTicks(nFrom, nThru);
    }
    pDoc->NotifySelectionChanged();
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
    if (pFrame && IsTempoCommandEnabled(pFrame, nCommand))
        pFrame->PostMessage(WM_COMMAND, nCommand, 0);
    else
        WarningBeep();
    return TRUE;
}
