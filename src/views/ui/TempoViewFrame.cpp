/*
 * Builds and runs the window around the tempo panes: an outer splitter has the list at its right
 * and, at its left, an inner two-by-two splitter with the ruler above the graph and the label
 * scale beside the graph. CreateFrame lets the base frame be made first, then CreateClient makes
 * the tool bar, splitters, panes and zoom controls in that order. Afterwards the object works
 * through hooks that take a command, key, control notification or size change and pass it to the
 * pane concerned. Whether the list is shown is not stored: the width of the outer splitter's
 * second column is that state, and sizing, toggling and the tool bar's alignment read it.
 */
#include "views/ui/TempoViewFrame.h"

#include <algorithm>

#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CView.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/EmptyPaneView.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/ZoomFader.h"
#include "views/ui/TempoListView.h"
#include "views/ui/TempoView.h"
#include "uikit/ui/resources.h"
#include "views/ui/resources.h"

namespace {

// The width of a zoom fader's strip beside a scroll bar.
constexpr int kFaderStrip = 8;
// The spacer before the list button is at least a separator's usual width.
constexpr int kMinListSpacer = 8;

// A row's index in the table below is also its button's index in m_buttons, and GetButton relies
// on that pairing.
struct CZoomButton
{
    UINT nID;
    UINT nBitmap;
    BOOL bToggle;
};
// Along the horizontal bar: zoom in and out; along the vertical bar: lasso, zoom in and out.
constexpr CZoomButton kZoomButtons[] = {
    {ID_RULER_ZOOM_IN, IDB_VIEW_ZOOM_IN, FALSE},   {ID_RULER_ZOOM_OUT, IDB_VIEW_ZOOM_OUT, FALSE},
    {ID_TEMPO_LASSO, IDB_VIEW_LASSO, TRUE},        {ID_TEMPO_VZOOM_IN, IDB_VIEW_ZOOM_IN, FALSE},
    {ID_TEMPO_VZOOM_OUT, IDB_VIEW_ZOOM_OUT, FALSE},
};

// The caller owns the result; CreateControls puts it in a smart pointer at once and makes its
// window afterwards.
CZoomFader* MakeZoomFader(bool bHorizontal)
{
    // The vertical fader zooms in towards 1, the horizontal one towards 100.
    return new CZoomFader(1.0f, 100.0f, 1.0f, 100.0f, 64.0f, 64.0f, FALSE, bHorizontal ? TRUE : FALSE, "Zoom", "", TRUE, CLR_INVALID, GetSysColor(COLOR_BTNSHADOW), FALSE,
                          FALSE, FALSE, TRUE, 0.0f, 4, TRUE, GetSysColor(COLOR_BTNTEXT), FALSE);
}

// Records whether the command's update handlers enable it.
class CTempoCommandProbe : public CCmdUI
{
public:
    // Keeps the last value it is given, so the probe holds the final answer once DoUpdate has run;
    // without a call the answer stays FALSE.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_bOn = bOn;
    }
    BOOL m_bOn = FALSE;
};

// Takes null, so a bar the splitter does not have can be passed straight in.
void HideAndDisable(CScrollBar* pBar)
{
    if (!pBar)
        return;
    pBar->ShowWindow(SW_HIDE);
    pBar->EnableWindow(FALSE);
}

} // namespace

// A right click on the snap button opens the ruler's snap editor at the button's lower left
// corner, given in screen coordinates. Clicks elsewhere, or with no ruler to ask, get the tool
// bar's usual handling.
void CTempoToolBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    const int nIndex = HitTest(point);
    CTempoViewFrame* pLayout = FindTempoViewFrame(this);
    if (nIndex < 0 || GetItemID(nIndex) != ID_RULER_SNAP || !pLayout || !pLayout->GetRuler()) {
        CToolBar::OnRButtonDown(nFlags, point);
        return;
    }
    CRect rc;
    GetItemRect(nIndex, &rc);
    CPoint ptCorner(rc.left, rc.bottom);
    ClientToScreen(&ptCorner);
    pLayout->GetRuler()->EditSnap(&ptCorner);
}

// Only the reference is kept, so the frame must outlive its use here; no window exists until
// CreateClient.
CTempoViewFrame::CTempoViewFrame(CFrameWnd& frame) : m_frame(frame) {}

CTempoViewFrame::~CTempoViewFrame() = default;

// An empty newGraph means a plain CTempoView. A FALSE result leaves whatever was already made in
// place, and CreateFrame turns it into a failed window creation.
BOOL CTempoViewFrame::CreateClient(CDocument* pDoc, const std::function<CView*()>& newGraph)
{
    if (!m_toolBar.CreateEx(&m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY)
        || !m_toolBar.LoadToolBar(IDR_TEMPO_VIEW))
        return FALSE;
    m_hAccel = LoadAccelerators(IDR_TEMPO_VIEW);
    // The inner splitter is a child of the outer one and carries the ID of its cell (0, 0), which
    // is how the outer splitter finds it as its left pane without a CreateView call.
    if (!m_outer.CreateStatic(&m_frame, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)
        || !m_inner.CreateStatic(&m_outer, 2, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                 static_cast<UINT>(m_outer.IdFromRowCol(0, 0))))
        return FALSE;
    CCreateContext context;
    // Every pane is created with this context, so they all attach to the same document.
    context.m_pCurrentDoc = pDoc;
    const int L = g_nFontLineHeight;
    const int W = g_nFontAveCharWidth;
    if (!m_inner.CreateView(0, 0, [] { return new CEmptyPaneView; }, CSize(15 * W, 2 * L), &context)
        || !m_inner.CreateView(0, 1, [] { return new CTimeRulerView; }, CSize(100, 2 * L), &context)
        || !m_inner.CreateView(1, 0, [] { return new CTempoLabelView; }, CSize(15 * W, 20 * L), &context)
        || !m_inner.CreateView(1, 1, newGraph ? newGraph : [] { return static_cast<CView*>(new CTempoView); },
                               CSize(100, 20 * L), &context)
        || !m_outer.CreateView(0, 1, [] { return new CTempoListView; }, CSize(0, 0), &context))
        return FALSE;
    m_inner.SetRowInfo(0, 2 * L, 0);
    m_inner.SetRowInfo(1, 20 * L, 2);
    m_inner.SetColumnInfo(0, 15 * W, 2);
    // The oversized first column and the zero second one make the window open with the list
    // hidden, although its view already exists.
    m_outer.SetColumnInfo(0, 30000, 0);
    m_outer.SetColumnInfo(1, 0, 0);
    if (!CreateControls())
        return FALSE;
    m_frame.SetActiveView(GetGraph(), FALSE);
    m_frame.RecalcLayout();
    // A frame made at its final size has had its only size change before the bar existed.
    AlignListButton();
    return TRUE;
}

// The controls are children of the inner splitter, because PlaceControls sets them among its
// scroll bars in its client coordinates, while their owner is the frame.
BOOL CTempoViewFrame::CreateControls()
{
    for (size_t i = 0; i < std::size(kZoomButtons); ++i) {
        const CZoomButton& button = kZoomButtons[i];
        m_buttons[i] = std::make_unique<CChkBit>(0, button.bToggle);
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | (button.bToggle ? BS_AUTOCHECKBOX : 0);
        if (!m_buttons[i]->Create("", dwStyle, CRect(0, 0, 16, 16), &m_inner, button.nID, button.nBitmap))
            return FALSE;
        m_buttons[i]->SetOwner(&m_frame);
    }
    // Tool tips are optional: if their window cannot be made, creation goes on without them.
    if (m_toolTips.Create(&m_inner, TTS_ALWAYSTIP))
        for (size_t i = 0; i < std::size(kZoomButtons); ++i)
            m_toolTips.AddToolFromString(m_buttons[i].get(), kZoomButtons[i].nID);
    // Both fader objects are made before either gets its window; the first test in PlaceControls
    // depends on this.
    m_pVertFader.reset(MakeZoomFader(false));
    m_pHorzFader.reset(MakeZoomFader(true));
    if (!m_pVertFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kFaderStrip, 40), &m_inner,
                              ID_TEMPO_VZOOM_FADER)
        || !m_pHorzFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, kFaderStrip), &m_inner,
                                 kRulerZoomFaderId))
        return FALSE;
    m_pVertFader->SetOwner(&m_frame);
    m_pHorzFader->SetOwner(&m_frame);
    m_pHorzFader->SetValue(10.0f, FALSE);
    return TRUE;
}

// Null before the inner splitter has a window, and also when the maker given to CreateClient
// produced a view of another class, so callers test the result.
CTempoView* CTempoViewFrame::GetGraph() const
{
    return m_inner.m_hWnd ? dynamic_cast<CTempoView*>(m_inner.GetPane(1, 1)) : nullptr;
}

CTimeRulerView* CTempoViewFrame::GetRuler() const
{
    return m_inner.m_hWnd ? dynamic_cast<CTimeRulerView*>(m_inner.GetPane(0, 1)) : nullptr;
}

CTempoListView* CTempoViewFrame::GetList() const
{
    return m_outer.m_hWnd ? dynamic_cast<CTempoListView*>(m_outer.GetPane(0, 1)) : nullptr;
}

// Null for an ID outside kZoomButtons. PlaceControls uses the result untested, so the IDs it lists
// must stay in that table.
CChkBit* CTempoViewFrame::GetButton(UINT nID) const
{
    for (size_t i = 0; i < std::size(kZoomButtons); ++i)
        if (kZoomButtons[i].nID == nID)
            return m_buttons[i].get();
    return nullptr;
}

BOOL CTempoViewFrame::IsListShown() const
{
    return GetListWidth() > 0;
}

// The list gets a fixed number of average character widths and the graph column the rest less the
// splitter bar, never below 0 in a narrow frame. The layout is recalculated before
// AlignListButton, which reads the list's position on screen. Focus and the active view then go to
// the list when it opens and back to the graph when it closes.
void CTempoViewFrame::ToggleList()
{
    CRect rc;
    m_outer.GetClientRect(&rc);
    const BOOL bShow = !IsListShown();
    const int nList = bShow ? kTempoListWidthChars * g_nFontAveCharWidth : 0;
    m_outer.SetColumnInfo(0, std::max(0, rc.Width() - nList - CSplitterWnd::kSplitterSize), 0);
    m_outer.SetColumnInfo(1, nList, 0);
    m_outer.RecalcLayout();
    AlignListButton();
    CWnd* pFocus = bShow ? static_cast<CWnd*>(GetList()) : static_cast<CWnd*>(GetGraph());
    if (pFocus)
        pFocus->SetFocus();
    if (bShow)
        m_frame.SetActiveView(GetList());
    else
        m_frame.SetActiveView(GetGraph());
}

int CTempoViewFrame::GetListWidth() const
{
    int nWidth = 0;
    int nMin = 0;
    if (m_outer.m_hWnd)
        m_outer.GetColumnInfo(1, nWidth, nMin);
    return nWidth;
}

// The list's width is read before sizeBase, since the base class's layout may change the columns.
// Size changes can arrive before the splitters exist; then only the base part runs.
void CTempoViewFrame::SizeFrame(UINT, int, int, const std::function<void()>& sizeBase)
{
    const int nListWidth = GetListWidth();
    sizeBase();
    if (!m_outer.m_hWnd)
        return;
    if (nListWidth > 0) {
        // The list keeps its width; the graph column takes what the frame gained or lost.
        CRect rc;
        m_outer.GetClientRect(&rc);
        m_outer.SetColumnInfo(0, std::max(0, rc.Width() - nListWidth - CSplitterWnd::kSplitterSize), 0);
        m_outer.SetColumnInfo(1, nListWidth, 0);
        m_outer.RecalcLayout();
    }
    AlignListButton();
}

// Stretches the separator before the list button so that the button starts where the list does, or
// sits at the right end when the list is hidden. Example: bar 800 wide, list at 600, button at 250
// after a spacer of 8, and 60 pixels from that button to the end of the last one. The target is
// min(600, 740) = 600 and the spacer becomes 8 + 600 - 250 = 358. A second run gives 358 + 600 -
// 600 = 358, so repeated calls settle.
void CTempoViewFrame::AlignListButton()
{
    const int nList = m_toolBar.m_hWnd ? m_toolBar.CommandToIndex(ID_TEMPO_LIST) : -1;
    // Without a tool bar, a list button or a separator just before it, there is nothing to
    // stretch.
    if (nList < 1 || !(m_toolBar.GetButtonStyle(nList - 1) & TBBS_SEPARATOR))
        return;
    CRect rcBar;
    m_toolBar.GetClientRect(&rcBar);
    CRect rcButton;
    m_toolBar.GetItemRect(nList, &rcButton);
    CRect rcLast;
    m_toolBar.GetItemRect(m_toolBar.GetCount() - 1, &rcLast);
    // Where the list starts, in the bar's coordinates; the buttons from the list button on
    // must still fit in the bar.
    int nTarget = rcBar.right;
    if (CWnd* pList = IsListShown() ? m_outer.GetPane(0, 1) : nullptr) {
        CRect rcList;
        pList->GetWindowRect(&rcList);
        m_toolBar.ScreenToClient(&rcList);
        nTarget = rcList.left;
    }
    nTarget = std::min<int>(nTarget, rcBar.right - (rcLast.right - rcButton.left));
    UINT nID = 0;
    UINT nStyle = 0;
    int nSpacer = 0;
    // Fetches the ID and style so that they can be written back unchanged; for a separator, the
    // image argument of SetButtonInfo is its width.
    m_toolBar.GetButtonInfo(nList - 1, nID, nStyle, nSpacer);
    CRect rcSpacer;
    m_toolBar.GetItemRect(nList - 1, &rcSpacer);
    const int nWidth = std::max(kMinListSpacer, rcSpacer.Width() + nTarget - static_cast<int>(rcButton.left));
    if (nWidth != rcSpacer.Width())
        m_toolBar.SetButtonInfo(nList - 1, nID, nStyle, nWidth);
}

// The pane is chosen by command ID, not by focus, so a tool button works while another pane is
// active. The range tests depend on the numeric order of the IDs in the resource header: a new
// command placed inside a range goes to that range's pane.
BOOL CTempoViewFrame::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CCmdTarget* pTarget = nullptr;
    if (nID == ID_TEMPO_SELECT || (nID >= ID_TEMPO_ERASE && nID <= ID_TEMPO_LINE))
        pTarget = GetGraph();
    else if (nID == ID_RULER_SNAP || nID == ID_RULER_ZOOM_IN || nID == ID_RULER_ZOOM_OUT)
        pTarget = GetRuler();
    else if (nID >= ID_TEMPO_INSERT && nID <= ID_TEMPO_PROPERTIES)
        pTarget = GetList();
    if (nID == ID_TEMPO_LIST) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(IsListShown());
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            // With handler info the caller is only asking whether the command has a handler, so
            // the answer is TRUE but the list must not toggle.
            if (pHandlerInfo == nullptr)
                ToggleList();
            return TRUE;
        }
    }
    return pTarget && pTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Offers a command to the graph while another view is active. The active view is left out because
// the frame's normal routing already reaches it, and the graph would otherwise be asked twice.
BOOL CTempoViewFrame::RouteCommandLast(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CTempoView* pGraph = GetGraph();
    return pGraph && m_frame.GetActiveView() != pGraph && pGraph->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// FALSE means the message was not used and should go on to the focused window.
BOOL CTempoViewFrame::TranslateKeys(MSG* pMsg)
{
    if (!m_hAccel || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // Delete and Insert stand for the list's commands only while those can run; otherwise
    // the key reaches the pane (the graph cancels its gesture or deletes, the list beeps).
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_INSERT)) {
        // Asks through the frame, so the same routing that would run the command also decides
        // whether it is enabled.
        if (!IsTempoCommandEnabled(&m_frame, pMsg->wParam == VK_DELETE ? ID_TEMPO_DELETE : ID_TEMPO_INSERT))
            return FALSE;
    }
    return TranslateAccelerator(m_frame.m_hWnd, m_hAccel, pMsg);
}

// The low word of wParam is the control's ID and the high word its notification code. TRUE means
// the notification was taken, FALSE that someone else may handle it.
BOOL CTempoViewFrame::OnControlCommand(WPARAM wParam, LPARAM)
{
    const UINT nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    CTempoView* pGraph = GetGraph();
    if (nID == ID_TEMPO_LASSO && nCode == 5) {
        // A double-click locks lasso mode on.
        if (pGraph)
            pGraph->LockLasso();
        return TRUE;
    }
    // Values during a drag and at its end are handled alike, so the view follows the fader as it
    // moves.
    if (nCode != kZoomNotifyValue && nCode != kZoomNotifyEnd)
        return FALSE;
    if (nID == ID_TEMPO_VZOOM_FADER && pGraph && m_pVertFader) {
        // Adding 0.5 before the cast rounds to the nearest whole zoom, since the fader's values
        // are positive: 12.4 gives 12 and 12.5 gives 13.
        pGraph->SetVertZoom(static_cast<int>(m_pVertFader->GetValue() + 0.5f));
        return TRUE;
    }
    if (nID == kRulerZoomFaderId && m_pHorzFader) {
        if (CTimeRulerView* pRuler = GetRuler())
            pRuler->SetZoom(static_cast<int>(m_pHorzFader->GetValue() + 0.5f));
        // The graph takes its horizontal scale from the ruler, so it has to be repainted after the
        // ruler's zoom changes.
        if (pGraph)
            pGraph->Invalidate(FALSE);
        return TRUE;
    }
    return FALSE;
}

// --- the zoom controls beside the scroll bars --------------------------------------------------

int CTempoViewFrame::GetHScrollHeight()
{
    return GetSystemMetrics(SM_CYHSCROLL);
}

int CTempoViewFrame::GetVScrollWidth()
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

// The bars under the label column and beside the ruler row are not used, and a layout may show
// them again, so they are hidden each time. PlaceControls comes last because it needs the bars
// where the layout has just put them.
void CTempoViewFrame::OnRecalcLayout(CSplitterWndEx* pSplitter)
{
    HideAndDisable(pSplitter->GetSharedScrollBar(SB_HORZ, 0, 0));
    HideAndDisable(pSplitter->GetSharedScrollBar(SB_VERT, 0, 0));
    PlaceControls();
}

// Shortens each scroll bar and fills the freed end with the fader and square buttons. It measures
// the bar as it stands, so it must run once after a layout has restored the full length; a second
// run on its own would shorten the bar again.
void CTempoViewFrame::PlaceControls()
{
    // Layouts also happen before CreateControls has run. Once the vertical fader has a window the
    // horizontal object exists too, so its window can be tested without a null check.
    if (!m_pVertFader || !m_pVertFader->m_hWnd || !m_pHorzFader->m_hWnd)
        return;
    const CRect rcHidden(-100, -100, -90, -90);
    if (CScrollBar* pBar = m_inner.GetSharedScrollBar(SB_VERT, 1, 0)) {
        CRect rc;
        pBar->GetWindowRect(&rc);
        m_inner.ScreenToClient(&rc);
        const int s = rc.Width();
        // With a bar 17 wide the controls need 3 * 17 + 8 = 59 pixels. A shorter bar keeps its
        // whole length and the controls are parked outside the client area.
        if (rc.Height() < 3 * s + kFaderStrip) {
            for (UINT nID : {ID_TEMPO_LASSO, ID_TEMPO_VZOOM_IN, ID_TEMPO_VZOOM_OUT})
                GetButton(nID)->MoveWindow(&rcHidden);
            m_pVertFader->MoveWindow(&rcHidden);
        } else {
            // For a bar from 0 to 300 and 17 wide, y is 300 - 51 - 8 = 241: the bar ends there,
            // the fader takes 241 to 249, and the buttons start at 249, 266 and 283, ending
            // exactly at 300.
            int y = rc.bottom - 3 * s - kFaderStrip;
            pBar->MoveWindow(rc.left, rc.top, s, y - rc.top);
            m_pVertFader->MoveWindow(rc.left, y, s, kFaderStrip);
            y += kFaderStrip;
            for (UINT nID : {ID_TEMPO_LASSO, ID_TEMPO_VZOOM_IN, ID_TEMPO_VZOOM_OUT}) {
                GetButton(nID)->MoveWindow(rc.left, y, s, s);
                y += s;
            }
        }
    }
    if (CScrollBar* pBar = m_inner.GetSharedScrollBar(SB_HORZ, 0, 1)) {
        CRect rc;
        pBar->GetWindowRect(&rc);
        m_inner.ScreenToClient(&rc);
        const int s = rc.Height();
        // The same scheme along the other axis with two buttons: at height 17 it needs 42 pixels,
        // and a bar from 0 to 400 is cut at 358, with buttons at 366 and 383.
        if (rc.Width() < 2 * s + kFaderStrip) {
            for (UINT nID : {ID_RULER_ZOOM_IN, ID_RULER_ZOOM_OUT})
                GetButton(nID)->MoveWindow(&rcHidden);
            m_pHorzFader->MoveWindow(&rcHidden);
        } else {
            int x = rc.right - 2 * s - kFaderStrip;
            pBar->MoveWindow(rc.left, rc.top, x - rc.left, s);
            m_pHorzFader->MoveWindow(x, rc.top, kFaderStrip, s);
            x += kFaderStrip;
            for (UINT nID : {ID_RULER_ZOOM_IN, ID_RULER_ZOOM_OUT}) {
                GetButton(nID)->MoveWindow(x, rc.top, s, s);
                x += s;
            }
        }
    }
}

// --- the frame hooks ---------------------------------------------------------------------------

namespace {

// Keeps the graph pane's maker out of the creation context while the base frame is made, so
// that it makes no pane of its own: the layout makes the panes.
class CGraphMakerHold
{
public:
    // The creation parameter is cast unchecked, so it must be a CCreateContext or null; with null
    // there is no document and an empty maker.
    explicit CGraphMakerHold(LPCREATESTRUCT lpCreateStruct)
        : m_pContext(static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams))
    {
        if (m_pContext)
            std::swap(m_newView, m_pContext->m_newView);
    }
    // Swapping again puts the maker back on every way out, including a failed creation, so the
    // caller's context ends as it began.
    ~CGraphMakerHold()
    {
        if (m_pContext)
            std::swap(m_newView, m_pContext->m_newView);
    }
    // A copy would swap a second time on destruction and upset the context, so copying is ruled
    // out.
    CGraphMakerHold(const CGraphMakerHold&) = delete;
    CGraphMakerHold& operator=(const CGraphMakerHold&) = delete;

    CDocument* GetDocument() const { return m_pContext ? m_pContext->m_pCurrentDoc : nullptr; }
    const std::function<CView*()>& GetMaker() const { return m_newView; }

private:
    CCreateContext* m_pContext;
    std::function<CView*()> m_newView;
};

} // namespace

// The hold lasts through CreateClient, which uses the maker by reference. A result of -1 tells
// Windows to abandon the window.
int CTempoViewFrame::CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase)
{
    CGraphMakerHold hold(lpCreateStruct);
    if (createBase() == -1)
        return -1;
    return CreateClient(hold.GetDocument(), hold.GetMaker()) ? 0 : -1;
}

// Runs the command's update handlers against a probe instead of a real menu item or button. The
// TRUE argument makes a command without any handler count as disabled.
BOOL IsTempoCommandEnabled(CCmdTarget* pTarget, UINT nID)
{
    CTempoCommandProbe probe;
    probe.m_nID = nID;
    probe.DoUpdate(pTarget, TRUE);
    return probe.m_bOn;
}

// The cast succeeds only when the parent frame object is itself a CTempoViewFrame; a null window,
// no parent frame or another kind of frame gives null.
CTempoViewFrame* FindTempoViewFrame(CWnd* pWnd)
{
    return dynamic_cast<CTempoViewFrame*>(pWnd ? pWnd->GetParentFrame() : nullptr);
}
