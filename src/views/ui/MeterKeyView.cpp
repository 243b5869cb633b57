/*
 * Shows the song's meter map as a list, one row per entry, and edits it. List row i stands for map
 * entry i, and drawing, changing and deleting all depend on that match. Each edit takes the same
 * path: the dialog or the selection supplies the change, CommitMeterChange applies it to a working
 * copy inside an undo action, and the list is then refilled from the map. Document hints refill
 * the list too, or just move the caret as the now time advances.
 */
#include "views/ui/MeterKeyView.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "editing/BaseDocument.h"
#include "editing/UndoStreamActions.h"
#include "foundation/PitchStr.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/ListPane.h"
#include "views/ui/MeterKeyDlg.h"
#include "views/ui/ViewPlacement.h"
#include "views/ui/resources.h"

namespace {

const GUID kMeterKeyViewGuid{0x14646785, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// The row text's tab stops lie every this many pixels from the row's left edge.
constexpr int kMeterKeyTabStop = 32;
// Hint 4 tells of measures renumbered; the rows show measures.
constexpr int kHintMeasures = 4;


// Adds entry to a working copy of the meter map in one undo step; FALSE, the map unchanged,
// when the action cannot be made or applied.
BOOL CommitMeterChange(CBaseDocument* pDoc, const std::function<BOOL(CMeterMap&)>& edit)
{
    // The edit sees only pCopy, never the song's own map. The steps short-circuit: if no action is
    // made, the edit is not run, and if the edit returns FALSE nothing is committed. On each of
    // these failures the unique_ptr destroys the action along with the attempt.
    CMeterMap* pCopy = nullptr;
    std::unique_ptr<CUndoDupeAndSwap> pAction(
        CUndoDupeAndSwap::CreateForMeterMap(IDS_CHANGE_METER_KEY, pDoc->GetCommandSelection(), pDoc->GetSeq(), &pCopy));
    if (!pAction || !edit(*pCopy) || !pAction->Commit())
        return FALSE;
    // A committed action has to outlive this function, so ownership is given up here; without this
    // the unique_ptr would delete it on return.
    pAction.release();
    return TRUE;
}

} // namespace

CString MeterKeyRowText(const CMeterEntry& entry)
{
    char szKey[64] = "";
    CPitchStr().GetKeySigName(entry.nKey, szKey, sizeof szKey);
    CString text;
    // The beat value is stored as a power of two, hence the shift. Measure 5 with numerator 3 and
    // power 2 gives "    5", a tab, " 3/ 4", a tab and the key's name.
    text.Format("%5u\t%2d/%2d\t%s", static_cast<unsigned>(entry.nMeasure), entry.nNumerator, 1 << entry.nDenomPower,
                szKey);
    return text;
}

// --- the list ----------------------------------------------------------------------------------

void CMeterKeyListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // A fixed-height owner-drawn list box asks for this once, while it is being created, so the
    // font metrics must be set by then.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight);
}

void CMeterKeyListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CSeq* pSeq = m_view.GetSeq();
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    // An empty list box can ask for item -1 to be drawn, for the focus alone, and the map may hold
    // fewer entries than the list has rows until the next refill. Both cases draw without text.
    if (pSeq && nRow >= 0 && nRow < pSeq->GetMeterMap()->GetCount()) {
        const CString text = MeterKeyRowText(pSeq->GetMeterMap()->GetEntry(nRow));
        DrawTabbedListRow(*lpDrawItemStruct, &text, kMeterKeyTabStop);
    } else {
        DrawTabbedListRow(*lpDrawItemStruct, nullptr, kMeterKeyTabStop);
    }
}

LRESULT CMeterKeyListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A key the view has taken is not passed on, so the list box does not act on it as well.
    if (message == WM_KEYDOWN && m_view.OnListKey(static_cast<UINT>(wParam)))
        return 0;
    return CListBox::WindowProc(message, wParam, lParam);
}

// --- the view ----------------------------------------------------------------------------------

CMeterKeyView::CMeterKeyView() : CPlacedView(GetMeterKeyViewFactory(), ID_VIEW_METER_KEY, IDS_METER_KEY_CAPTION)
{
    AddCommand(ID_METER_KEY_INSERT, [this] { OnInsert(); });
    AddCommand(ID_METER_KEY_CHANGE, [this] { OnChange(); });
    AddCommand(ID_METER_KEY_DELETE, [this] { OnDelete(); });
    AddUpdateCommandUI(ID_METER_KEY_INSERT, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddUpdateCommandUI(ID_METER_KEY_CHANGE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(SelectedRows().size() == 1); });
    AddUpdateCommandUI(ID_METER_KEY_DELETE, [this](CCmdUI* pCmdUI) {
        const std::vector<int> rows = SelectedRows();
        // The first entry can't be deleted, since the map must keep a meter to start from. Testing
        // only the front relies on the rows being ascending: selecting rows 0 and 3 disables the
        // command.
        pCmdUI->Enable(!rows.empty() && rows.front() != 0);
    });
    AddControlNotify(LBN_SELCHANGE, IDC_METER_KEY_LIST, [this] { OnSelectionChanged(); });
    AddControlNotify(LBN_DBLCLK, IDC_METER_KEY_LIST, [this] {
        // A double-click does not pass through the command's enabling, so it is asked for here;
        // with several rows selected nothing opens.
        if (CCanDoCmdUI().CanDo(ID_METER_KEY_CHANGE))
            OnChange();
    });
}

CMeterKeyView::~CMeterKeyView() = default;

int CMeterKeyView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CFrameWnd* pFrame = GetParentFrame();
    SetFrame(dynamic_cast<CBaseAppFrame*>(pFrame));
    if (pFrame && !CreateViewToolBar(pFrame, m_toolBar, IDR_METER_KEY))
        return -1;
    m_hAccel = LoadAccelerators(IDR_METER_KEY_KEYS);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED
                          | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
    // The size is a placeholder until OnSize fits the list to the view. The extended selection
    // style is what lets several rows be deleted at once.
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, IDC_METER_KEY_LIST))
        return -1;
    m_list.SetFont(&g_fontDialog);
    return 0;
}

void CMeterKeyView::OnInitialUpdate()
{
    RebuildList();
    RegisterInstance(GetBaseDocument());
    // A new frame is 40 characters wide and 27 lines high unless it is maximised.
    if (!m_bShownOnce) {
        m_bShownOnce = TRUE;
        SizeFrameUnlessMaximised(GetParentFrame(), 40 * g_nFontAveCharWidth, 27 * g_nFontLineHeight);
    }
}

void CMeterKeyView::OnDestroy()
{
    UnregisterInstance(GetBaseDocument());
    CView::OnDestroy();
}

void CMeterKeyView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the list, so the window handle is tested
    // first.
    if (nType == SIZE_MINIMIZED || !m_list.m_hWnd)
        return;
    const int u = g_nFontAveCharWidth / 2;
    const int lh = g_nFontLineHeight / 2;
    // The list keeps a margin of half a character at the sides and half a line above and below.
    // With an 8 by 16 font, a 200 by 100 client area puts it at 4, 8 with a size of 192 by 84. The
    // lower bound of 0 covers views smaller than the margins.
    m_list.MoveWindow(u, lh, std::max(cx - 2 * u, 0), std::max(cy - 2 * lh, 0));
}

BOOL CMeterKeyView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CMeterKeyView::OnSetFocus(CWnd*)
{
    // The view passes the focus on so that keystrokes reach the list and, through its WindowProc,
    // OnListKey.
    if (m_list.m_hWnd)
        m_list.SetFocus();
}

BOOL CMeterKeyView::PreTranslateMessage(MSG* pMsg)
{
    if (m_hAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST
        && TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

std::vector<int> CMeterKeyView::SelectedRows() const
{
    return SelectedListRows(m_list);
}

void CMeterKeyView::RebuildList()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !m_list.m_hWnd)
        return;
    const CMeterMap& map = *pSeq->GetMeterMap();
    std::vector<CChangeRow> rows;
    for (int i = 0; i < map.GetCount(); ++i)
        rows.push_back({MeterKeyRowText(map.GetEntry(i)), map.GetStartTick(i)});
    // No entry is skipped above, which keeps row and map indices equal. The last argument is the
    // entry in force at the now time.
    FillChangeRows(m_list, GetBaseDocument(), rows, map.IndexAtTick(pSeq->GetNowTicks()));
}

void CMeterKeyView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    switch (lHint) {
    case kHintMeterMap:
    case kHintMeasures:
    case kHintSelection:
        RebuildList();
        break;
    case kHintNowTime: {
        // For this hint pHint is not an object but the tick itself cast to a pointer, so it must
        // never be dereferenced. A negative index is raised to row 0.
        MoveListCaret(m_list,
                      std::max(0, pSeq->GetMeterMap()->IndexAtTick(static_cast<int>(reinterpret_cast<intptr_t>(pHint)))));
        break;
    }
    default:
        break;
    }
}

void CMeterKeyView::OnSelectionChanged()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    const CMeterMap& map = *pSeq->GetMeterMap();
    std::vector<int> starts;
    for (int i = 0; i < map.GetCount(); ++i)
        starts.push_back(map.GetStartTick(i));
    // The start ticks of all entries are passed, not just the selected ones, so that starts[i]
    // belongs to list row i.
    SelectChangeRowsTime(GetBaseDocument(), m_list, starts);
}

BOOL CMeterKeyView::OnListKey(UINT nChar)
{
    const UINT nCommand = nChar == VK_RETURN   ? ID_METER_KEY_CHANGE
                          : nChar == VK_INSERT ? ID_METER_KEY_INSERT
                          : nChar == VK_DELETE ? ID_METER_KEY_DELETE
                                               : 0;
    if (nCommand == 0)
        return FALSE;
    // The command is posted, not called, so the dialog opens after the list has finished with the
    // key message. A disabled command still counts as handled.
    if (CCanDoCmdUI().CanDo(nCommand))
        PostMessage(WM_COMMAND, nCommand, 0);
    else
        WarningBeep();
    return TRUE;
}

void CMeterKeyView::OnInsert()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = GetSeq();
    if (!pDoc || !pSeq)
        return;
    const CMeterMap& map = *pSeq->GetMeterMap();
    const int nNow = pSeq->GetNowTicks();
    // The dialog opens with the meter and key in force at the now time, but with the now time's
    // own measure. If measure 9 is playing under a 3/4 entry from measure 5, it proposes 3/4 at
    // measure 9.
    CMeterEntry entry = map.GetEntry(std::max(0, map.IndexAtTick(nNow)));
    entry.nMeasure = map.MeasureAtTick(nNow);
    BOOL bMeter = FALSE;
    BOOL bKey = FALSE;
    if (!RunMeterKeyDialog(entry, TRUE, &bMeter, &bKey))
        return;
    if (!CommitMeterChange(pDoc, [&](CMeterMap& copy) { return copy.AddMeter(entry); })) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return;
    }
    // The now time goes to the start of the change just made.
    const CMeterMap& changed = *pSeq->GetMeterMap();
    // The index is looked up after the commit, by the measure the user settled on, which may
    // differ from the one proposed. During playback the now time is left alone.
    const int nAt = changed.IndexAtMeasure(entry.nMeasure);
    if (!IsAppPlaying() && nAt >= 0 && nAt < changed.GetCount())
        pSeq->SetNowTicks(changed.GetStartTick(nAt));
    if (bMeter || bKey)
        RebuildList();
}

void CMeterKeyView::OnChange()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = GetSeq();
    const std::vector<int> rows = SelectedRows();
    if (!pDoc || !pSeq || rows.size() != 1 || rows.front() >= pSeq->GetMeterMap()->GetCount())
        return;
    const int nIndex = rows.front();
    CMeterEntry entry = pSeq->GetMeterMap()->GetEntry(nIndex);
    BOOL bMeter = FALSE;
    BOOL bKey = FALSE;
    if (!RunMeterKeyDialog(entry, FALSE, &bMeter, &bKey))
        return;
    // The index from before the dialog still fits, because a change cannot move the entry to
    // another measure.
    if (!CommitMeterChange(pDoc, [&](CMeterMap& copy) { return copy.SetEntry(nIndex, entry, TRUE); })) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return;
    }
    if (bMeter || bKey)
        RebuildList();
}

void CMeterKeyView::OnDelete()
{
    CBaseDocument* pDoc = GetBaseDocument();
    std::vector<int> rows = SelectedRows();
    if (!pDoc || rows.empty() || rows.front() == 0)
        return;
    // Sorting the reversed range gives descending order, so a removal does not shift rows still to
    // be removed. For rows 2 and 4, removing 2 first would move old entry 5 into place 4 and
    // delete it instead. The test for row 0 above needs the ascending order and so comes first.
    std::sort(rows.rbegin(), rows.rend());
    // All removals share one working copy, so a single undo brings every deleted row back.
    const BOOL bDone = CommitMeterChange(pDoc, [&](CMeterMap& copy) {
        for (int nRow : rows)
            if (nRow > 0 && nRow < copy.GetCount())
                copy.RemoveMeter(nRow);
        return TRUE;
    });
    if (!bDone) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return;
    }
    RebuildList();
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetMeterKeyViewFactory()
{
    // Built on the first call and shared from then on, so the view's constructor and
    // OpenMeterKeyView use the same object.
    static CViewKind s_kind(PlacedViewKind(kMeterKeyViewGuid, IDI_METER_KEY, IDS_METER_KEY_NAME, &NewView<CMeterKeyView>));
    return s_kind;
}

CMeterKeyView* OpenMeterKeyView(CBaseDocument* pDoc)
{
    return OpenPlacedView<CMeterKeyView>(GetMeterKeyViewFactory(), pDoc);
}

BOOL InsertMeterKeyAtNow(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    const CMeterMap& map = *pSeq->GetMeterMap();
    CMeterEntry entry = map.GetEntry(std::max(0, map.IndexAtTick(pSeq->GetNowTicks())));
    BOOL bMeter = FALSE;
    BOOL bKey = FALSE;
    if (!RunMeterKeyDialog(entry, TRUE, &bMeter, &bKey))
        return FALSE;
    // This path needs no open view and shows no warning. FALSE can mean no song, a cancelled
    // dialog or a failed commit, and the caller cannot tell which.
    return CommitMeterChange(pDoc, [&](CMeterMap& copy) { return copy.AddMeter(entry); });
}
