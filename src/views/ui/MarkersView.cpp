/*
 * Shows the song's markers as an owner-drawn list and lets the user insert, delete, change, lock
 * and print them. Row n stands for marker n, and drawing and text requests read the song's marker
 * list at the time they are made. Delete and lock gather one undo action per marker into a
 * composite for the document's undo list, and the document's hints reach OnUpdate, which rebuilds
 * the rows. Choosing rows moves the now time and the document's time selection. Printing lays the
 * list out afresh for each page and finds the last page as it goes.
 */
#include "views/ui/MarkersView.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "editing/UndoTimeActions.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/MarkerText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerDlg.h"
#include "uikit/ui/MarkerRows.h"
#include "views/ui/ListPane.h"
#include "views/ui/ViewPlacement.h"
#include "views/ui/resources.h"

namespace {

const GUID kMarkersViewGuid{0x14646789, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// The list's columns in average character widths.
const CMarkerColumns kListColumns = {14, 29, 30, 36};


// The print columns, in halves of the print font's average character width from the margin.
constexpr int kPrintLockRule = 27;
constexpr int kPrintLockTitle = 29;
constexpr int kPrintLock = 30;
constexpr int kPrintMbtRule = 36;
constexpr int kPrintMbtTitle = 38;
constexpr int kPrintMbtRight = 63;
constexpr int kPrintNameRule = 65;
constexpr int kPrintName = 67;

} // namespace

// --- the list ----------------------------------------------------------------------------------

void CListBoxMv::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight);
}

void CListBoxMv::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CSeq* pSeq = m_view.GetSeq();
    const CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    // The row number is -1 when an empty list is drawn for its focus, and can pass the end until
    // the list is rebuilt after a removal; such rows are drawn without a marker.
    if (!pList || nRow < 0 || nRow >= pList->GetCount()) {
        DrawMarkerRow(*lpDrawItemStruct, kListColumns, nullptr);
        return;
    }
    const CMarkerList::Marker& marker = pList->GetMarker(nRow);
    CMarkerRow row;
    FormatMarkerTimes(pSeq, pList->GetMarkerUTicks(marker), row.strSmpte, row.strMbt);
    row.bLocked = marker.nTimeKind != CMarkerList::kTimeMusical;
    row.strPitch = CMarkerList::GetPitchName(marker);
    row.strText = FirstCharacters(marker.strName, 255);
    DrawMarkerRow(*lpDrawItemStruct, kListColumns, &row);
}

LRESULT CListBoxMv::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The rows were added with empty strings, so their text is made here on request. A row without
    // a marker gives length 0. The caller's buffer must hold the length plus one byte for the
    // closing zero.
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
        CString strText;
        m_view.GetRowText(static_cast<int>(wParam), strText);
        if (message == LB_GETTEXTLEN)
            return strText.GetLength();
        auto* pBuffer = reinterpret_cast<char*>(lParam);
        if (!pBuffer)
            return 0;
        std::memcpy(pBuffer, strText.c_str(), static_cast<size_t>(strText.GetLength()) + 1);
        return strText.GetLength();
    }
    case WM_KEYDOWN:
        // A key the view takes stops here, even when its command is disabled, so the list does not
        // act on it.
        if (m_view.OnListKey(static_cast<UINT>(wParam)))
            return 0;
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// --- the view ----------------------------------------------------------------------------------

CMarkersView::CMarkersView() : CPlacedView(GetMarkersViewFactory(), ID_VIEW_MARKERS, IDS_MARKERS_CAPTION)
{
    AddCommand(ID_MARKER_INSERT, [this] { OnInsertMarker(); });
    AddCommand(ID_MARKER_DELETE, [this] { OnDeleteMarker(); });
    AddCommand(ID_MARKER_CHANGE, [this] { OnChangeMarker(); });
    AddCommand(ID_MARKER_LOCK, [this] { OnLockMarker(); });
    AddCommand(ID_MARKER_PRINT_FONT, [this] { OnPrintFont(); });
    AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    AddUpdateCommandUI(ID_MARKER_INSERT, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddUpdateCommandUI(ID_MARKER_PRINT_FONT, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddUpdateCommandUI(ID_MARKER_DELETE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!SelectedRows().empty()); });
    AddUpdateCommandUI(ID_MARKER_CHANGE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(SelectedRows().size() == 1); });
    AddUpdateCommandUI(ID_MARKER_LOCK, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(!SelectedRows().empty());
        pCmdUI->SetCheck(GetSelectionLockState());
    });
    // The three print commands share this test: nothing may be playing and the song must have at
    // least one marker.
    const auto printable = [this](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetSeq();
        pCmdUI->Enable(!IsAppPlaying() && pSeq && pSeq->GetMarkerList()->GetCount() > 0);
    };
    AddUpdateCommandUI(ID_FILE_PRINT, printable);
    AddUpdateCommandUI(ID_FILE_PRINT_DIRECT, printable);
    AddUpdateCommandUI(ID_FILE_PRINT_PREVIEW, printable);
    AddControlNotify(LBN_SELCHANGE, IDC_MARKERS_LIST, [this] { OnSelectionChanged(); });
    AddControlNotify(LBN_DBLCLK, IDC_MARKERS_LIST, [this] {
        // A double click does not pass through the command's enabling, so the test is made here:
        // nothing happens unless exactly one row is selected.
        if (CCanDoCmdUI().CanDo(ID_MARKER_CHANGE))
            OnChangeMarker();
    });
}

CMarkersView::~CMarkersView() = default;

int CMarkersView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CFrameWnd* pFrame = GetParentFrame();
    SetFrame(dynamic_cast<CBaseAppFrame*>(pFrame));
    if (pFrame && !CreateViewToolBar(pFrame, m_toolBar, IDR_MARKERS))
        return -1;
    m_hAccel = LoadAccelerators(IDR_MARKERS);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL
                          | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, IDC_MARKERS_LIST))
        return -1;
    m_list.SetFont(&g_fontDialog);
    return 0;
}

void CMarkersView::OnInitialUpdate()
{
    RebuildList();
    RegisterInstance(GetBaseDocument());
    // A new frame takes the list's width and twelve rows unless it is maximised.
    if (!m_bShownOnce) {
        m_bShownOnce = TRUE;
        const int u = g_nFontAveCharWidth;
        SizeFrameUnlessMaximised(GetParentFrame(), 79 * u + u / 2, 12 * g_nFontLineHeight);
    }
}

void CMarkersView::OnDestroy()
{
    UnregisterInstance(GetBaseDocument());
    CView::OnDestroy();
}

void CMarkersView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can come before OnCreate has made the list. The maxima below keep a tiny
    // window from giving negative sizes. With u = 6 and lh = 16, a client area of 477 by 192 puts
    // the list at 3, 16 with a size of 468 by 168.
    if (nType == SIZE_MINIMIZED || !m_list.m_hWnd)
        return;
    const int u = g_nFontAveCharWidth;
    const int lh = g_nFontLineHeight;
    m_list.MoveWindow(u / 2, lh, std::max(cx - u / 2 - u, 0), std::max(cy - lh / 2 - lh, 0));
}

BOOL CMarkersView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CMarkersView::OnDraw(CDC* pDC)
{
    // The header strip over the list's columns.
    const int u = g_nFontAveCharWidth;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(0, 0, rc.Width(), g_nFontLineHeight, GetSysColor(COLOR_BTNFACE));
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CFont* pOld = pDC->SelectObject(&g_fontDialog);
    // Starts at the list's left edge plus two pixels. The offsets 14, 29, 30 and 36 repeat
    // kListColumns, so a change there must be made here too, or the titles leave their columns.
    const int x0 = u / 2 + 2;
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(x0 + u, 0, CString("Hr:Mn:Sc:Fr"));
    pDC->TextOut(x0 + 14 * u, 0, CString("Lk"));
    pDC->TextOut(x0 + 30 * u, 0, CString("Pitch"));
    pDC->TextOut(x0 + 36 * u, 0, CString("Имя"));
    pDC->SetTextAlign(TA_RIGHT | TA_TOP);
    pDC->TextOut(x0 + 29 * u, 0, CString("M:B:T"));
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SelectObject(pOld);
}

void CMarkersView::OnSetFocus(CWnd*)
{
    if (m_list.m_hWnd)
        m_list.SetFocus();
}

BOOL CMarkersView::PreTranslateMessage(MSG* pMsg)
{
    // The view's accelerators are tried before the key reaches the list, so a key they take never
    // gets to OnListKey.
    if (m_hAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST
        && TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

BOOL CMarkersView::GetRowText(int nRow, CString& strText)
{
    strText.Empty();
    CSeq* pSeq = GetSeq();
    const CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
    // The list can lag behind the markers until the next rebuild, so the row must lie in both.
    if (!pList || nRow < 0 || nRow >= m_list.GetCount() || nRow >= pList->GetCount())
        return FALSE;
    strText = MarkerRowText(pSeq, *pList, pList->GetMarker(nRow));
    return TRUE;
}

std::vector<int> CMarkersView::SelectedRows() const
{
    return SelectedListRows(m_list);
}

// The result feeds SetCheck: 0 when no selected marker is locked, 1 when all are, 2 when they are
// mixed or nothing is selected. Three rows with one locked give 2. OnLockMarker locks on 0 and
// unlocks otherwise.
int CMarkersView::GetSelectionLockState()
{
    CSeq* pSeq = GetSeq();
    const std::vector<int> rows = SelectedRows();
    if (!pSeq || rows.empty())
        return 2;
    const CMarkerList& list = *pSeq->GetMarkerList();
    int nLocked = 0;
    for (int nRow : rows)
        nLocked += nRow < list.GetCount() && list.GetMarker(nRow).nTimeKind != CMarkerList::kTimeMusical ? 1 : 0;
    return nLocked == 0 ? 0 : nLocked == static_cast<int>(rows.size()) ? 1 : 2;
}

void CMarkersView::RebuildList()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !m_list.m_hWnd)
        return;
    const CMarkerList& list = *pSeq->GetMarkerList();
    CSelection* pSelection = GetBaseDocument()->GetCommandSelection();
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    for (int i = 0; i < list.GetCount(); ++i) {
        const int nRow = m_list.AddString("");
        m_list.SetItemData(nRow, static_cast<DWORD_PTR>(i));
        // The rows are selected from the document's selection, not from what the list had, so the
        // marks stay right when markers were added or removed. Windows sends no LBN_SELCHANGE for
        // LB_SETSEL, so this does not run OnSelectionChanged.
        if (pSelection && pSelection->IsMarkerInRange(i))
            m_list.SetSel(nRow, TRUE);
    }
    if (list.GetCount() > 0)
        m_list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(FindMarkerAtOrBefore(&list, pSeq->GetNowTicks())));
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CMarkersView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    switch (lHint) {
    case kHintTempoMap:
        // A tempo change moves musical markers in absolute time but not locked ones, so their
        // order can change.
        pSeq->GetMarkerList()->Sort();
        RebuildList();
        break;
    case kHintMarkers:
    case kHintSelection:
    case kHintTimebase:
        RebuildList();
        break;
    case kHintNowTime: {
        const CMarkerList* pList = pSeq->GetMarkerList();
        if (pList->GetCount() == 0 || !m_list.m_hWnd)
            break;
        // This hint carries the now time in ticks in the pointer itself; it points to no object.
        const int nRow = FindMarkerAtOrBefore(pList, static_cast<int>(reinterpret_cast<intptr_t>(pHint)));
        // Setting the caret can scroll the list, so it is sent only when the row differs.
        if (m_list.SendMessage(LB_GETCARETINDEX) != nRow)
            m_list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nRow));
        break;
    }
    default:
        break;
    }
}

void CMarkersView::OnSelectionChanged()
{
    CSeq* pSeq = GetSeq();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pSeq || !pDoc)
        return;
    const CMarkerList& list = *pSeq->GetMarkerList();
    const auto nCaret = static_cast<int>(m_list.SendMessage(LB_GETCARETINDEX));
    if (nCaret < 0 || nCaret >= list.GetCount())
        return;
    const LONGLONG nCaretTime = list.GetMarkerUTicks(list.GetMarker(nCaret));
    // While the song plays, its now time is left alone and only the selection follows the rows.
    if (!IsAppPlaying()) {
        CXTime now = pSeq->GetNowTime();
        now.SetUTicks(nCaretTime);
        pSeq->SetNowTime(now);
    }
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
    if (!pSelection)
        return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        pSelection->SetTimeRangeUTicks(nCaretTime, nCaretTime);
    } else {
        // The range runs from the first selected marker to the marker after the last one, taking
        // in unselected rows between. With markers at 0, 960, 1920 and 2880, rows 1 and 2 give 960
        // to 2880.
        const LONGLONG nFrom = list.GetMarkerUTicks(list.GetMarker(rows.front()));
        const int nLast = rows.back();
        LONGLONG nThru = 0;
        // The last marker has no successor, so its section reaches to the song's last event, or to
        // the marker itself if that lies later.
        if (nLast + 1 < list.GetCount())
            nThru = list.GetMarkerUTicks(list.GetMarker(nLast + 1));
        else
            nThru = std::max(list.GetMarkerUTicks(list.GetMarker(nLast)), CXTime::TicksToUTicks(pSeq->GetLastEventTick()));
        pSelection->SetTimeRangeUTicks(nFrom, std::max(nThru, nFrom));
    }
    pDoc->NotifySelectionChanged();
}

BOOL CMarkersView::OnListKey(UINT nChar)
{
    const UINT nCommand = nChar == VK_RETURN ? ID_MARKER_CHANGE
                          : nChar == VK_INSERT ? ID_MARKER_INSERT
                          : nChar == VK_DELETE ? ID_MARKER_DELETE
                                               : 0;
    if (nCommand == 0)
        return FALSE;
    // The command is posted, so it runs after the list has finished with the key message; a
    // disabled one beeps.
    if (CCanDoCmdUI().CanDo(nCommand))
        PostMessage(WM_COMMAND, nCommand, 0);
    else
        WarningBeep();
    return TRUE;
}

void CMarkersView::OnInsertMarker()
{
    if (CSeq* pSeq = GetSeq())
        InsertMarkerAtNowTime(pSeq);
}

void CMarkersView::OnDeleteMarker()
{
    CSeq* pSeq = GetSeq();
    CBaseDocument* pDoc = GetBaseDocument();
    const std::vector<int> rows = SelectedRows();
    if (!pSeq || !pDoc || rows.empty())
        return;
    CWaitCursor wait;
    auto pComposite = std::make_unique<CUndoComposite>(IDS_DELETE_MARKER);
    // Backwards, because removing a marker moves the later ones up: with rows 2 and 5, taking 2
    // first would leave the marker of row 5 at row 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (CRemoveMarker* pAction = CRemoveMarker::Create(pSeq, *it, nullptr)) {
            // An action the composite does not take still belongs to this method.
            if (!pComposite->Add(pAction))
                delete pAction;
        }
    }
    pDoc->GetUndoList().Add(pComposite.release());
}

void CMarkersView::OnChangeMarker()
{
    CSeq* pSeq = GetSeq();
    const std::vector<int> rows = SelectedRows();
    if (!pSeq || rows.size() != 1 || rows.front() >= pSeq->GetMarkerList()->GetCount())
        return;
    CMarkerList::Marker marker = pSeq->GetMarkerList()->GetMarker(rows.front());
    if (RunMarkerDialog(pSeq, marker))
        UndoableModifyMarker(pSeq, rows.front(), marker, nullptr);
}

void CMarkersView::OnLockMarker()
{
    CSeq* pSeq = GetSeq();
    CBaseDocument* pDoc = GetBaseDocument();
    const std::vector<int> rows = SelectedRows();
    if (!pSeq || !pDoc || rows.empty())
        return;
    // Locks when no selected marker is locked, and otherwise unlocks: a mixed selection becomes
    // musical.
    const int nNewKind = GetSelectionLockState() == 0 ? CMarkerList::kTimeFrames : CMarkerList::kTimeMusical;
    CWaitCursor wait;
    CMarkerList& live = *pSeq->GetMarkerList();
    // Each change may re-sort the live list, so the markers are taken from a snapshot and
    // found again by their contents.
    std::unique_ptr<CMarkerList> pSnapshot = live.Duplicate(pSeq->GetTimeServer());
    if (!pSnapshot)
        return;
    auto pComposite = std::make_unique<CUndoComposite>(IDS_CHANGE_MARKER);
    for (int nRow : rows) {
        if (nRow >= pSnapshot->GetCount())
            continue;
        CMarkerList::Marker marker = pSnapshot->GetMarker(nRow);
        // The old row is tried first; the search by contents is needed only once earlier changes
        // have moved the marker.
        int nLive = nRow;
        if (nLive >= live.GetCount() || !(live.GetMarker(nLive) == marker))
            nLive = live.FindMarker(marker);
        const bool bLocked = marker.nTimeKind != CMarkerList::kTimeMusical;
        if (nLive < 0 || bLocked == (nNewKind != CMarkerList::kTimeMusical))
            continue;
        // The time is read before the kind changes and written back after it, so the marker keeps
        // its place in the song under the new kind.
        const LONGLONG nUTicks = live.GetMarkerUTicks(marker);
        marker.nTimeKind = nNewKind;
        live.SetMarkerTime(marker, nUTicks);
        if (CModifyMarker* pAction = CModifyMarker::Create(pSeq, nLive, marker, nullptr)) {
            if (!pComposite->Add(pAction))
                delete pAction;
        }
    }
    pSnapshot.reset();
    pDoc->GetUndoList().Add(pComposite.release());
    m_list.Invalidate();
}

// --- printing ----------------------------------------------------------------------------------

BOOL CMarkersView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The number of pages is unknown until the list runs out while printing, so the maximum stands
    // at 65535 until OnPrint lowers it; -1 means the last page is not found yet.
    m_nLastPage = -1;
    pInfo->SetMaxPage(65535);
    return DoPreparePrinting(pInfo);
}

BOOL CMarkersView::MakePrintFonts(CDC* pDC)
{
    if (!m_bPrintFontSetUp) {
        m_bPrintFontSetUp = TRUE;
        m_lfPrint = LOGFONT();
        // The structure was zeroed above, so copying at most one character less than the field's
        // size leaves the name terminated.
        std::strncpy(m_lfPrint.lfFaceName, LoadResString(nullptr, IDS_MARKERS_PRINT_FACE), LF_FACESIZE - 1);
        m_lfPrint.lfWeight = FW_NORMAL;
        m_lfPrint.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        m_lfPrint.lfCharSet = GetInterfaceCharSet();
    }
    m_fontPrint.DeleteObject();
    m_fontPrintName.DeleteObject();
    LOGFONT lf = m_lfPrint;
    // A point is 1/72 inch, and a negative height asks for the character height without internal
    // leading: 10 points at 600 dots per inch give -83.
    lf.lfHeight = -(m_nPrintPointSize * pDC->GetDeviceCaps(LOGPIXELSY) / 72);
    if (!m_fontPrint.CreateFontIndirect(&lf))
        return FALSE;
    // Double-byte names print in the character set of the song's texts.
    if (GetInterfaceCharSet() == 128) {
        lf.lfCharSet = GetTextCharSet();
        if (!m_fontPrintName.CreateFontIndirect(&lf))
            return FALSE;
    }
    return TRUE;
}

void CMarkersView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (!MakePrintFonts(pDC))
        pInfo->m_bContinuePrinting = FALSE;
}

void CMarkersView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base class gets no print info, so that it cannot decide about continuing. The pages end
    // here once OnPrint has found the last one, or when no font was made.
    CView::OnPrepareDC(pDC, nullptr);
    if (pInfo && m_fontPrint.m_hObject)
        pInfo->m_bContinuePrinting = m_nLastPage < 0 || static_cast<int>(pInfo->m_nCurPage) <= m_nLastPage;
    else if (pInfo)
        pInfo->m_bContinuePrinting = FALSE;
}

void CMarkersView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (PrintPages(pDC, pInfo->m_nCurPage)) {
        m_nLastPage = static_cast<int>(pInfo->m_nCurPage);
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    }
}

BOOL CMarkersView::PrintPages(CDC* pDC, UINT nPage)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return TRUE;
    const CMarkerList& list = *pSeq->GetMarkerList();
    auto* pProject = dynamic_cast<CZentrickDoc*>(GetDocument());
    const CString strTitle = pProject ? pProject->GetProjectTitle() : CString();
    const int nPageWidth = pDC->GetDeviceCaps(HORZRES);
    const int nPageHeight = pDC->GetDeviceCaps(VERTRES);
    const int m = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
    CFont* pOldFont = pDC->SelectObject(&m_fontPrint);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int p = tm.tmAveCharWidth;
    // Turns a print column into a device position: with m = 300 and p = 50, column 27 lies at 300
    // + 675 = 975.
    const auto at = [m, p](int nHalves) { return m + nHalves * p / 2; };
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    int nMarker = 0;
    // Each call lays the pages out again from the first and draws just the wanted one, so pages
    // can be asked for in any order. Without drawing, the loop still counts the markers that fit,
    // which gives the wanted page its first marker.
    for (UINT nOn = 1; nOn <= nPage; ++nOn) {
        const bool bDraw = nOn == nPage;
        CString strHeader;
        strHeader.Format("Marker view -- '%s' -- Page %d", strTitle.c_str(), static_cast<int>(nOn));
        const CSize sizeHeader = pDC->GetTextExtent(strHeader);
        const int h = sizeHeader.cy;
        const int y0 = m + h + h / 2;
        if (bDraw) {
            pDC->SetTextAlign(TA_LEFT | TA_TOP);
            pDC->TextOut((nPageWidth - sizeHeader.cx) / 2, m, strHeader);
            pDC->TextOut(m, y0, CString("Hr:Mn:Sc:Fr"));
            pDC->TextOut(at(kPrintLockTitle), y0, CString("Lk"));
            pDC->TextOut(at(kPrintMbtTitle), y0, CString("M:B:T"));
            pDC->TextOut(at(kPrintName), y0, CString("Имя"));
            for (int nRule : {kPrintLockRule, kPrintMbtRule, kPrintNameRule})
                FillRectPrinterAware(pDC, at(nRule), y0, at(nRule), nPageHeight - m);
            FillRectPrinterAware(pDC, m, y0 + h + 1, nPageWidth - m, y0 + h + 1);
        }
        int y = y0 + h + h / 4;
        // A row needs two line heights free above the bottom margin. With a page height of 6600, m
        // = 300 and h = 100, y starts at 575 and the page takes 56 rows, the last at 6075.
        while (nMarker < list.GetCount() && y + 2 * h <= nPageHeight - m) {
            if (bDraw) {
                const CMarkerList::Marker& marker = list.GetMarker(nMarker);
                CString strSmpte, strMbt;
                FormatMarkerTimes(pSeq, list.GetMarkerUTicks(marker), strSmpte, strMbt);
                pDC->SetTextAlign(TA_LEFT | TA_TOP);
                pDC->TextOut(m, y, strSmpte);
                if (marker.nTimeKind != CMarkerList::kTimeMusical)
                    DrawMarkerLock(pDC, at(kPrintLock), y + h / 2, p, p);
                pDC->SetTextAlign(TA_RIGHT | TA_TOP);
                pDC->TextOut(at(kPrintMbtRight), y, strMbt);
                pDC->SetTextAlign(TA_LEFT | TA_TOP);
                // The name font exists only under the double-byte character set; otherwise names
                // stay in the print font.
                if (m_fontPrintName.m_hObject)
                    pDC->SelectObject(&m_fontPrintName);
                pDC->TextOut(at(kPrintName), y, FirstCharacters(marker.strName, 767));
                pDC->SelectObject(&m_fontPrint);
            }
            ++nMarker;
            y += h;
        }
        // An empty list ends on page 1. If the markers ended on a page before the wanted one, the
        // answer is FALSE and nothing was drawn.
        if (nMarker >= list.GetCount()) {
            // The device context must not keep m_fontPrint selected, as OnEndPrinting deletes it;
            // both ways out of the loop restore the old font.
            pDC->SelectObject(pOldFont);
            return nOn == nPage;
        }
    }
    pDC->SelectObject(pOldFont);
    return FALSE;
}

void CMarkersView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_fontPrint.DeleteObject();
    m_fontPrintName.DeleteObject();
}

void CMarkersView::OnPrintFont()
{
    if (!m_bPrintFontSetUp) {
        CDC dcScreen;
        dcScreen.CreateCompatibleDC(nullptr);
        // Run just for the defaults it puts in m_lfPrint; the fonts made for the screen are not
        // needed and go at once.
        MakePrintFonts(&dcScreen);
        m_fontPrint.DeleteObject();
        m_fontPrintName.DeleteObject();
    }
    LOGFONT lf = m_lfPrint;
    // The dialog gets the size twice: here in pixels at 96 dots per inch, 10 points giving -13,
    // and below in tenths of a point.
    lf.lfHeight = -(m_nPrintPointSize * 96 / 72);
    CFontDialog dlg(&lf,
                    CF_BOTH | CF_FIXEDPITCHONLY | CF_SCALABLEONLY | CF_FORCEFONTEXIST | CF_NOSIMULATIONS
                        | CF_NOVECTORFONTS | CF_WYSIWYG | CF_INITTOLOGFONTSTRUCT,
                    nullptr, this);
    dlg.m_cf.iPointSize = m_nPrintPointSize * 10;
    if (dlg.DoModal() != IDOK)
        return;
    // The size comes back in tenths of a point: 105 becomes 10, and the maximum keeps it from
    // reaching 0.
    m_nPrintPointSize = std::max(dlg.GetSize() / 10, 1);
    // Only the face name is copied from the chosen font; the weight stays as MakePrintFonts set
    // it.
    std::memcpy(m_lfPrint.lfFaceName, dlg.m_lf.lfFaceName, sizeof m_lfPrint.lfFaceName);
    if (GetInterfaceCharSet() == 128 && dlg.m_lf.lfCharSet != GetTextCharSet())
        SetTextCharSet(dlg.m_lf.lfCharSet);
    Invalidate();
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetMarkersViewFactory()
{
    static CViewKind s_kind(PlacedViewKind(kMarkersViewGuid, IDI_MARKERS, IDS_MARKERS_NAME, &NewView<CMarkersView>));
    return s_kind;
}

CMarkersView* OpenMarkersView(CBaseDocument* pDoc)
{
    return OpenPlacedView<CMarkersView>(GetMarkersViewFactory(), pDoc);
}
