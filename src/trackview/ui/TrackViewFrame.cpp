/*
 * Builds the track view's window: a splitter of three rows and two columns, with zoom buttons,
 * faders and layout tabs beside its scroll bars. Creation makes the splitter, then the controls
 * and panes inside it, joins the panes that need one another and then loads the saved settings.
 * Commands pass through RouteCommand, which hands some to the ruler or the clips pane and looks
 * the rest up in one table. Row heights and column width live in the splitter, horizontal zoom and
 * snap in the ruler; MakeState gathers them for saving and ApplyState puts them back.
 */
#include "trackview/ui/TrackViewFrame.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "commands/Paste.h"
#include "commands/ui/ShowTracksDlg.h"
#include "editing/BaseDocument.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CFileException.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/StripGeometry.h"
#include "trackview/TrackViewState.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/MainsDataView.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TrackPropsCommand.h"
#include "trackview/ui/TrackPropsHeaderView.h"
#include "trackview/ui/TrackViewEnvelopeCommands.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/PropSamples.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/TimeRulerBase.h"
#include "uikit/ui/resources.h"

namespace {

// The registry key the constructor reads the three mouse and rule options from and their setters
// write them to.
constexpr const char* kSettingsKey = "Track View";
// Column widths are counted in average characters and turned into pixels with AveCharWidth, so
// that they follow the font: 40 characters of 6 pixels make 240.
constexpr int kStripsColumnChars = 40;
constexpr int kMinStripsColumnChars = 2;
constexpr int kMinRowHeight = 18;
// The count also fixes the tab names, since their string ids run on from IDS_LAYOUT_TAB_ALL. A
// fifth tab needs the next string id as well as a new count.
constexpr int kLayoutTabCount = 4;
// The one size type after which the track rows keep their height with the bus pane hidden.
constexpr UINT kSizeTypeKeptRows = 6;
constexpr int kRowBarHitCode = CSplitterWnd::vSplitterBar1 + 1;      // between rows 1 and 2
constexpr int kColumnBarHitCode = CSplitterWnd::hSplitterBar1;       // between columns 0 and 1
// The horizontal zoom's utick scale: pixels per utick are the zoom divided by this.
constexpr float kUTicksPerQuarterPixel = 62914560.0f;

// The pane class of each cell; this table is the one place that names them.
const ViewClassFn kCellPanes[3][2] = {
    {&CTrackPropsHeaderView::CreateObject, &CXTimeRulerView::CreateObject},   // header, time ruler
    {&CTrackView::CreateObject, &CClipsView::CreateObject},   // track strips, clips
    {&CMainsView::CreateObject, &CMainsDataView::CreateObject},   // bus strips, bus envelopes
};

// The floor of 8 keeps the row heights worked out from this above zero even while the font's
// height is still 0.
int LineHeight()
{
    return std::max(8, g_nFontLineHeight);
}

// Never answers 0, because MakeState divides the column width by it.
int AveCharWidth()
{
    return std::max(1, g_nFontAveCharWidth);
}

// The track and bus faders are built alike, so FaderZoom can work out its steps by one rule for
// both panes.
CZoomFader MakeVerticalFader()
{
    return CZoomFader(3.0f, 96.0f, 3.0f, 96.0f, 17.0f, 46.5f, FALSE, FALSE, "Zoom", "", TRUE, kNoColor,
                      GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE, TRUE, 0.0f, 4, TRUE,
                      GetSysColor(COLOR_BTNTEXT), FALSE);
}

void MarkInAndOut(CZoomFader& fader)
{
    fader.SetMarkCount(2);
    fader.SetMark(0, LoadResString(nullptr, IDS_ZOOM_OUT_MARK), fader.GetMin(), 0);
    fader.SetMark(1, LoadResString(nullptr, IDS_ZOOM_IN_MARK), fader.GetMax(), 0);
}

// The controls are children of the splitter and MoveWindow takes the parent's client coordinates,
// so the bar's screen rectangle is converted before anything is placed by it.
CRect BarRect(CSplitterWndEx* pSplitter, CScrollBar* pBar)
{
    CRect rc;
    pBar->GetWindowRect(&rc);
    pSplitter->ScreenToClient(&rc);
    return rc;
}

// Lays the controls one after another from x (horizontally) or y (vertically), each its own length.
void LayControls(std::initializer_list<std::pair<CWnd*, int>> controls, CPoint at, int nThickness, bool bAcross)
{
    // The point is a copy that moves on by each control's length. The caller has to leave room for
    // the sum of the lengths, as nothing is cut off here.
    for (const auto& [pWnd, nLength] : controls) {
        if (bAcross) {
            pWnd->MoveWindow(CRect(at.x, at.y, at.x + nLength, at.y + nThickness));
            pWnd->Invalidate();
            at.x += nLength;
        } else {
            pWnd->MoveWindow(CRect(at.x, at.y, at.x + nThickness, at.y + nLength));
            at.y += nLength;
        }
    }
}

// The controls are shrunk to nothing instead of being hidden, so the next layout with enough room
// brings them back with MoveWindow alone.
void HideControls(std::initializer_list<CWnd*> controls)
{
    for (CWnd* pWnd : controls)
        pWnd->MoveWindow(CRect(0, 0, 0, 0));
}

// The ruler's time under the mouse, shown by the frame the ruler belongs to.
void ShowRulerTime(CXTimeRulerView* pRuler, LONGLONG nUTicks)
{
    auto* pFrame = dynamic_cast<CTrackViewFrame*>(GetParentTrackViewFrame(pRuler));
    auto* pDoc = dynamic_cast<CBaseDocument*>(pRuler->GetDocument());
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pFrame || !pSeq)
        return;
    // The ruler reports uticks while the status bar call takes samples; the conversion goes
    // through the song's time server, so without a song no time is shown.
    CXTime time(pSeq->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    pFrame->ShowTimeInStatusBar(time.GetSamples(nullptr, 0));
}

}  // namespace

// Only the faders' values and marks are set up here; their windows are made in CreateClient. A
// setting missing from the registry starts with the vertical rules off and both mouse clicks
// setting the now time.
CTrackViewFrame::CTrackViewFrame()
    : CAppView(kTrackViewCommandId),
      m_horzFader(1.0f, 3200000.0f, 1.0f, 3200000.0f, 10.0f, 1.0f, TRUE, TRUE, "Zoom", "", TRUE, kNoColor,
                  GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE, TRUE, 0.0f, 4, TRUE, GetSysColor(COLOR_BTNTEXT),
                  FALSE),
      m_trackFader(MakeVerticalFader()), m_busFader(MakeVerticalFader())
{
    SetFrame(this);
    for (CZoomFader* pFader : {&m_horzFader, &m_trackFader, &m_busFader})
        MarkInAndOut(*pFader);
    const CRegKey key(kSettingsKey, FALSE, kHiveCurrentUser);
    m_bVerticalRules = key.GetInt("VerticalRules", 0);
    m_bNowOnRightClick = key.GetInt("SetNowOnRightClick", 1);
    m_bNowOnLeftClick = key.GetInt("SetNowOnLeftClick", 1);
}

CTrackViewFrame::~CTrackViewFrame() = default;

// --- Panes and controls -----------------------------------------------------------------------

CXTimeRulerView* CTrackViewFrame::GetRuler() const
{
    return dynamic_cast<CXTimeRulerView*>(GetPane(0, 1));
}

CTrackPropsHeaderView* CTrackViewFrame::GetHeader() const
{
    return dynamic_cast<CTrackPropsHeaderView*>(GetPane(0, 0));
}

// Answers null until the splitter has its window and when the cell holds something other than a
// view. The typed getters add their own cast to this, so callers have to test what they get.
CView* CTrackViewFrame::GetPane(int row, int col) const
{
    return m_splitter.m_hWnd ? dynamic_cast<CView*>(m_splitter.GetPane(row, col)) : nullptr;
}

CTrackView* CTrackViewFrame::GetTrackView() const
{
    return dynamic_cast<CTrackView*>(GetPane(1, 0));
}

CClipsView* CTrackViewFrame::GetClipsView() const
{
    return dynamic_cast<CClipsView*>(GetPane(1, 1));
}

CTVBaseView* CTrackViewFrame::GetBusStripsPane() const
{
    return dynamic_cast<CTVBaseView*>(GetPane(2, 0));
}

// The track strips come before the bus strips, and a pane that is missing is left out, so the
// entries are never null.
std::vector<CTVBaseView*> CTrackViewFrame::GetStripPanes() const
{
    std::vector<CTVBaseView*> panes;
    for (CTVBaseView* pPane : {static_cast<CTVBaseView*>(GetTrackView()), GetBusStripsPane()})
        if (pPane)
            panes.push_back(pPane);
    return panes;
}

// The answer is a reference and cannot be empty, so an id that matches none of the buttons gives
// the snap button.
CChkBit& CTrackViewFrame::GetButton(UINT nID)
{
    for (CChkBit* pButton : {&m_horzIn, &m_horzOut, &m_vertIn, &m_vertOut, &m_snap, &m_lasso, &m_busPane, &m_busIn,
                             &m_busOut, &m_autoCrossfade})
        if (static_cast<UINT>(pButton->GetDlgCtrlID()) == nID)
            return *pButton;
    return m_snap;
}

// The document is reached through a call that is not const, hence the cast. A document of another
// class gives null, like having none.
CBaseDocument* CTrackViewFrame::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(const_cast<CTrackViewFrame*>(this)->GetActiveDocument());
}

int CTrackViewFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The splitter makes the panes: the frame's own creation makes no view of the context's.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // The view maker is swapped out of the context for the base class's creation and swapped back
    // afterwards. Left in place, it would have the base make a view of its own beside the
    // splitter's panes.
    std::function<CView*()> newView;
    if (pContext)
        std::swap(newView, pContext->m_newView);
    const int nCreated = CChildFrame::OnCreate(lpCreateStruct);
    // Put back before the result is tested, so the caller's context is whole even when the
    // creation failed.
    if (pContext)
        std::swap(newView, pContext->m_newView);
    if (nCreated == -1 || !CreateClient(pContext))
        return -1;
    // The frame joins the document's table only once its client area stands; a failed creation has
    // returned -1 by now, which tells Windows to destroy the window.
    RegisterInstance(pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr);
    return 0;
}

// The order matters: the splitter is the parent of the controls and panes, the panes must exist
// before they are given pointers to one another, and the settings are loaded only when there are
// panes to take them. A failure at any step makes OnCreate fail as a whole.
BOOL CTrackViewFrame::CreateClient(CCreateContext* pContext)
{
    if (!m_splitter.CreateStatic(this, 3, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_toolTips.Create(this))
        return FALSE;
    // One row for each button. A toggle gets the check box style and keeps its pressed state; the
    // others merely send their command.
    const struct
    {
        CChkBit* pButton;
        UINT nID;
        UINT nBitmap;
        bool bToggle;
    } kButtons[] = {
        {&m_horzIn, ID_RULER_ZOOM_IN, IDB_VIEW_ZOOM_IN, false},   {&m_horzOut, ID_RULER_ZOOM_OUT, IDB_VIEW_ZOOM_OUT, false},
        {&m_vertIn, ID_TV_ZOOM_IN_VERT, IDB_VIEW_ZOOM_IN, false}, {&m_vertOut, ID_TV_ZOOM_OUT_VERT, IDB_VIEW_ZOOM_OUT, false},
        {&m_snap, ID_TV_SNAP, IDB_TV_SNAP, true},                 {&m_lasso, ID_TV_LASSO, IDB_VIEW_LASSO, true},
        {&m_busPane, ID_TV_BUS_PANE, IDB_TV_BUS_PANE, true},      {&m_busIn, ID_TV_BUS_ZOOM_IN, IDB_VIEW_ZOOM_IN, false},
        {&m_busOut, ID_TV_BUS_ZOOM_OUT, IDB_VIEW_ZOOM_OUT, false},
        {&m_autoCrossfade, ID_TV_AUTO_CROSSFADE, IDB_TV_AUTO_CROSSFADE, true},
    };
    for (const auto& button : kButtons) {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | (button.bToggle ? BS_AUTOCHECKBOX : 0);
        if (!button.pButton->Create("", dwStyle, CRect(0, 0, 0, 0), &m_splitter, button.nID, button.nBitmap))
            return FALSE;
        // The splitter is the parent, for the placing, but the frame is the owner, since the
        // buttons' commands are handled in its RouteCommand.
        button.pButton->SetOwner(this);
        m_toolTips.AddToolFromString(button.pButton, button.nID);
    }
    m_busPane.SetCheckedBitmapId(IDB_TV_BUS_PANE_SHOWN);

    if (!m_tabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_BUTTONS, CRect(0, 0, 0, 0), &m_splitter,
                       IDC_LAYOUT_TABS))
        return FALSE;
    m_tabs.SetFont(&g_fontDialog);
    for (int i = 0; i < kLayoutTabCount; ++i)
        m_tabs.InsertItem(i, LoadResString(nullptr, IDS_LAYOUT_TAB_ALL + static_cast<UINT>(i)));
    m_tabs.SetCurSel(m_nLayoutTab);
    m_tabs.Invalidate();

    // The horizontal fader takes the ruler's fader id, the id under which the command table passes
    // its value on to the ruler.
    for (const auto& [pFader, nID] : {std::pair<CZoomFader*, UINT>{&m_trackFader, ID_TV_TRACK_FADER},
                                      {&m_busFader, ID_TV_BUS_FADER}, {&m_horzFader, kRulerZoomFaderId}}) {
        if (!pFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_splitter, nID))
            return FALSE;
        pFader->SetOwner(this);
        m_toolTips.AddWindowTool(pFader, pFader->GetToolTipText());
    }
    // A zoom button held down goes on zooming. The toggles are left out, as repeating would flip
    // them back and forth.
    for (CChkBit* pRepeating : {&m_horzIn, &m_horzOut, &m_vertIn, &m_vertOut, &m_busIn, &m_busOut})
        pRepeating->SetAutoRepeat(TRUE);

    // Only the header's height is meant literally. With a line of 16 pixels the header asks for
    // 32, the track rows for 16000 and the bus rows for 8000, which is more than a window has, so
    // the rows share out whatever height there is.
    const int L = LineHeight();
    const int nRowIdeal[3] = {2 * L, 1000 * L, 500 * L};
    const int nRowMin[3] = {2 * L, kMinRowHeight, kMinRowHeight};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 2; ++col)
            if (!m_splitter.CreateView(row, col, kCellPanes[row][col], CSize(1, row == 0 ? 2 * L : kMinRowHeight),
                                       pContext))
                return FALSE;
        m_splitter.SetRowInfo(row, nRowIdeal[row], nRowMin[row]);
    }
    // The strips and the clips share their rows: the clips pane asks the strips where they are.
    CTrackView* pStrips = GetTrackView();
    CClipsView* pClips = GetClipsView();
    if (pStrips && pClips) {
        pStrips->SetClipsPane(pClips);
        pClips->SetRows(pStrips);
    }
    // The ruler's menu offers the clips pane's view options.
    if (CXTimeRulerView* pRuler = GetRuler(); pRuler && pClips)
        pRuler->SetClipsPane(pClips);
    if (CTrackPropsHeaderView* pHeader = GetHeader())
        pHeader->SetPanes(pStrips, pClips, dynamic_cast<CTVBaseView*>(GetPane(2, 0)));
    // The width is kept in m_nColumnWidth as well as in the splitter: a double click on the column
    // bar needs it to return from the toggled width.
    m_nColumnWidth = kStripsColumnChars * AveCharWidth();
    m_splitter.SetColumnInfo(0, m_nColumnWidth, kMinStripsColumnChars * AveCharWidth());
    m_splitter.RecalcLayout();
    if (CView* pActive = GetPane(m_nActiveRow, m_nActiveCol))
        SetActiveView(pActive);
    LoadViewDataFromRegistry();
    // The faders follow the settings just loaded, the track fader from m_nVertZoom and the
    // horizontal one from the ruler, which holds the real zoom.
    m_trackFader.SetValue(static_cast<float>(m_nVertZoom), FALSE);
    if (CXTimeRulerView* pRuler = GetRuler()) {
        m_horzFader.SetValue(pRuler->GetZoom(), FALSE);
        pRuler->SetStatusTime(&ShowRulerTime);
    }
    m_hAccel = LoadAccelerators(IDR_TRACK_VIEW);
    // Set last. Until then OnSize leaves the rows alone and SetStripsTopIndex does nothing, so
    // size messages that arrive during creation do not touch half-built panes.
    m_bClientCreated = TRUE;
    return TRUE;
}

void CTrackViewFrame::OnDestroy()
{
    // Leaving the document's table saves the view's settings for the next track view.
    UnregisterInstance(GetBaseDocument());
    CChildFrame::OnDestroy();
}

void CTrackViewFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
    // ApplyState may have run before the frame was visible; it then left only the flag, and the
    // maximising happens here.
    if (bMakeVisible && m_bRestoreMaximized)
        Show(3);
}

// The base handler is not called, so the window stays until the posted command is carried out.
// Posting also lets this handler return before the project, and this frame with it, is closed.
void CTrackViewFrame::OnClose()
{
    // The track view is the project's window: closing it closes the project.
    PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
}

void CTrackViewFrame::OnSize(UINT nType, int cx, int cy)
{
    // While the bus pane is hidden the track rows take the whole height.
    if (m_bClientCreated && !IsBusPaneShown() && nType != kSizeTypeKeptRows) {
        int cyTracks = 0;
        int cyMin = 0;
        // Only the minimum is wanted from the row; its height is replaced by the full client
        // height. This comes before the base handler so that the layout done there already uses
        // it.
        m_splitter.GetRowInfo(1, cyTracks, cyMin);
        m_splitter.SetRowInfo(1, cy, cyMin);
    }
    CChildFrame::OnSize(nType, cx, cy);
}

void CTrackViewFrame::OnSetFocus(CWnd* pOldWnd)
{
    CChildFrame::OnSetFocus(pOldWnd);
    if (CView* pActive = GetPane(m_nActiveRow, m_nActiveCol))
        pActive->SetFocus();
}

BOOL CTrackViewFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_LAYOUT_TABS && pHeader->code == TCN_SELCHANGE) {
        // The tab control answers -1 when nothing is selected, which is taken as the first tab.
        m_nLayoutTab = std::max(0, m_tabs.GetCurSel());
        RearrangeStrips();
        return TRUE;
    }
    return CChildFrame::OnNotify(wParam, lParam, pResult);
}

// nTab is not checked here, so callers have to bring it into range, as ApplyState does by clamping
// and StepLayoutTab by wrapping. SetCurSel sends no selection notice, so OnNotify does not run and
// the strips are rearranged directly.
void CTrackViewFrame::SetLayoutTab(int nTab)
{
    m_nLayoutTab = nTab;
    if (m_tabs.m_hWnd) {
        m_tabs.SetCurSel(nTab);
        m_tabs.Invalidate();
    }
    RearrangeStrips();
}

void CTrackViewFrame::StepLayoutTab(int nStep)
{
    // The count is added before the remainder is taken because a remainder of a negative number
    // would be negative: from tab 0 a step of -1 gives (0 - 1 + 4) % 4 = 3, and from tab 3 a step
    // of 1 gives 0.
    SetLayoutTab((m_nLayoutTab + nStep + kLayoutTabCount) % kLayoutTabCount);
}

void CTrackViewFrame::RearrangeStrips()
{
    for (CTVBaseView* pPane : GetStripPanes())
        pPane->RearrangeAllStrips();
}

// Like the two setters below, this writes the registry at once, so the next track view's
// constructor starts with the new value without this one having to close.
void CTrackViewFrame::SetVerticalRules(BOOL bOn)
{
    m_bVerticalRules = bOn;
    CRegKey(kSettingsKey, TRUE, kHiveCurrentUser).SetInt("VerticalRules", bOn ? 1 : 0);
}

void CTrackViewFrame::SetNowOnRightClick(BOOL bOn)
{
    m_bNowOnRightClick = bOn;
    CRegKey(kSettingsKey, TRUE, kHiveCurrentUser).SetInt("SetNowOnRightClick", bOn ? 1 : 0);
}

void CTrackViewFrame::SetNowOnLeftClick(BOOL bOn)
{
    m_bNowOnLeftClick = bOn;
    CRegKey(kSettingsKey, TRUE, kHiveCurrentUser).SetInt("SetNowOnLeftClick", bOn ? 1 : 0);
}

// --- Layout --------------------------------------------------------------------------------------

void CTrackViewFrame::OnRecalcLayout(CSplitterWndEx* pSplitter)
{
    // Each shared scroll bar is shortened and the room it gives up goes to the controls. The bar's
    // present rectangle is the starting point, so this has to run after the splitter has laid the
    // bars out afresh; a second run on the same bars would shorten them twice.
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    const int h = GetSystemMetrics(SM_CYHSCROLL);
    // The header row does not scroll vertically.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_VERT, 0, 1))
        pBar->ShowWindow(SW_HIDE);
    // Beside the track rows: lasso, zoom out, the fader and zoom in below the bar.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_VERT, 1, 1)) {
        CRect rc = BarRect(pSplitter, pBar);
        // The three buttons are as long as the bar is wide and the fader takes 8 pixels. With w =
        // 17 that is 59: a bar of 300 keeps 241 and the controls fill the rest, while a bar of 50
        // keeps its whole length and the controls vanish.
        if (rc.Height() < 3 * w + 8) {
            HideControls({&m_lasso, &m_vertOut, &m_trackFader, &m_vertIn});
        } else {
            rc.bottom -= 3 * w + 8;
            pBar->MoveWindow(&rc);
            LayControls({{&m_lasso, w}, {&m_vertOut, w}, {&m_trackFader, 8}, {&m_vertIn, w}},
                        CPoint(rc.left, rc.bottom), w, false);
        }
    }
    // Beside the bus rows: zoom out, the fader and zoom in.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_VERT, 2, 1)) {
        CRect rc = BarRect(pSplitter, pBar);
        if (rc.Height() < 2 * w + 8) {
            HideControls({&m_busOut, &m_busFader, &m_busIn});
        } else {
            rc.bottom -= 2 * w + 8;
            pBar->MoveWindow(&rc);
            LayControls({{&m_busOut, w}, {&m_busFader, 8}, {&m_busIn, w}}, CPoint(rc.left, rc.bottom), w, false);
        }
    }
    // Under the strips: the layout tabs, the bar after them, the bus pane button at its end.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_HORZ, 2, 0)) {
        CRect rc = BarRect(pSplitter, pBar);
        // The square bus pane button is taken off the right end first, so the tabs and the bar
        // share only what is left.
        rc.right -= h;
        m_busPane.MoveWindow(CRect(rc.right, rc.top, rc.right + h, rc.top + h));
        m_tabs.MoveWindow(CRect(rc.left - 3, rc.top, rc.right, rc.bottom));
        int cxTabs = 0;
        for (int i = 0; i < m_tabs.GetItemCount(); ++i) {
            CRect rcItem;
            if (m_tabs.GetItemRect(i, &rcItem))
                cxTabs += rcItem.Width();
        }
        // The bar starts where the tabs end, but never beyond its own right edge. With 223 pixels
        // left, tabs of 150 leave a bar of 73, and tabs of 300 leave an empty one instead of a
        // reversed rectangle.
        rc.left = std::min(rc.right, rc.left + cxTabs);
        pBar->MoveWindow(&rc);
    }
    // Under the clips: crossfade, snap, zoom out, the fader and zoom in right of the bar.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_HORZ, 2, 1)) {
        CRect rc = BarRect(pSplitter, pBar);
        if (rc.Width() < 4 * h + 8) {
            HideControls({&m_autoCrossfade, &m_snap, &m_horzOut, &m_horzFader, &m_horzIn});
        } else {
            rc.right -= 4 * h + 8;
            pBar->MoveWindow(&rc);
            LayControls({{&m_autoCrossfade, h}, {&m_snap, h}, {&m_horzOut, h}, {&m_horzFader, 8}, {&m_horzIn, h}},
                        CPoint(rc.right, rc.top), h, true);
        }
    }
}

// The column bar switches between the fixed toggled width and the last other width. The column's
// present width tells which of the two applies, so a column dragged to exactly kToggledColumnWidth
// counts as toggled.
void CTrackViewFrame::OnSplitterDoubleClick(int nHitCode)
{
    if (nHitCode == kColumnBarHitCode) {
        int cx = 0;
        int cxMin = 0;
        m_splitter.GetColumnInfo(0, cx, cxMin);
        if (cx == kToggledColumnWidth) {
            m_splitter.SetColumnInfo(0, m_nColumnWidth, cxMin);
        } else {
            m_nColumnWidth = cx;
            m_splitter.SetColumnInfo(0, kToggledColumnWidth, cxMin);
        }
        m_splitter.RecalcLayout();
    } else if (nHitCode == kRowBarHitCode) {
        ToggleBusPane();
    }
}

// The bus row's height in the splitter is the only record of whether the pane is shown. Whoever
// sets that height, ToggleBusPane or ApplyState, shows or hides the pane by it, and the button's
// check mark follows.
BOOL CTrackViewFrame::IsBusPaneShown() const
{
    int cy = 0;
    int cyMin = 0;
    if (!m_splitter.m_hWnd)
        return FALSE;
    m_splitter.GetRowInfo(2, cy, cyMin);
    return cy > 0;
}

// Moves the bus pane's height between the two rows so that their sum stays the same. With 600
// pixels of tracks and 120 remembered, showing gives 480 and 120; hiding gives 600 and 0 and
// remembers the 120 again.
void CTrackViewFrame::ToggleBusPane()
{
    int cyTracks = 0;
    int cyTracksMin = 0;
    int cyBuses = 0;
    int cyBusesMin = 0;
    m_splitter.GetRowInfo(1, cyTracks, cyTracksMin);
    m_splitter.GetRowInfo(2, cyBuses, cyBusesMin);
    if (cyBuses <= 0) {
        // The bus strips pane has no strips until its own class lands: the least height then.
        // The last row takes what the rows above leave, so the track rows give up exactly the
        // bus pane's height.
        const int cyShown = m_nBusPaneHeight > 0 ? m_nBusPaneHeight : kMinBusPaneHeight;
        cyBuses = cyShown;
        cyTracks -= cyShown;
    } else {
        cyTracks += cyBuses;
        m_nBusPaneHeight = cyBuses;
        cyBuses = 0;
    }
    // The tracks may have fewer pixels than the bus pane wants: 200 less 300 would be -100, so the
    // row stops at 0.
    m_splitter.SetRowInfo(1, std::max(0, cyTracks), cyTracksMin);
    m_splitter.SetRowInfo(2, cyBuses, cyBusesMin);
    m_splitter.RecalcLayout();
    Invalidate();
}

void CTrackViewFrame::ToggleZoomLasso()
{
    CClipsView* pClips = GetClipsView();
    if (!pClips)
        return;
    // The clips pane holds the lasso state. It is read again after the change, and only leaving
    // the lasso mode goes on to the cursor below.
    pClips->SetZoomLasso(!pClips->IsZoomLasso());
    if (pClips->IsZoomLasso())
        return;
    // The strips pane shows its own cursor again where the mouse is.
    if (CTrackView* pStrips = GetTrackView()) {
        CPoint point;
        GetCursorPos(&point);
        pStrips->ScreenToClient(&point);
        pStrips->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    }
}

void CTrackViewFrame::OpenSnapSettingsAtButton()
{
    CXTimeRulerView* pRuler = GetRuler();
    if (!pRuler)
        return;
    // The menu point is the button's lower left corner in screen coordinates, as GetWindowRect
    // gives them. The command without a button passes null instead.
    CRect rc;
    m_snap.GetWindowRect(&rc);
    const POINT at{rc.left, rc.bottom};
    pRuler->EditSnap(&at);
}

// --- Vertical zoom and the strips ----------------------------------------------------------------

void CTrackViewFrame::PushZoomStep(float fFactor)
{
    // A step holds the factor that undoes a zoom, positive to grow and negative to shrink, and the
    // first strip shown. Callers push it before they change any height, so the scroll position
    // kept is the one from before the zoom.
    CTrackView* pStrips = GetTrackView();
    m_zoomHistory.Push(fFactor, pStrips ? pStrips->GetFirstShown() : 0);
}

// The sign picks the direction, and a factor of 0 restores only the scroll position. The strips
// are sized before they are scrolled, so the first strip is set in the layout it was recorded
// with.
void CTrackViewFrame::UndoZoomStep()
{
    CZoomHistory<float, int>::Step step{};
    if (!m_zoomHistory.Pop(step))
        return;
    CTrackView* pStrips = GetTrackView();
    if (!pStrips)
        return;
    if (step.zoom > 0)
        pStrips->GrowStrips(step.zoom);
    else if (step.zoom < 0)
        pStrips->ShrinkStrips(-step.zoom);
    SetStripsTopIndex(step.start, kTrackStripsPane);
}

// The opposite of the coming zoom is pushed first: zooming in pushes a negative step and zooming
// out a positive one. bAll takes the strips to their largest or smallest size, and bRemember is
// set by the command table for the track strips only, as undoing works on that pane alone.
void CTrackViewFrame::ZoomStrips(CTVBaseView* pPane, bool bIn, bool bAll, bool bRemember)
{
    if (!pPane)
        return;
    // The step that undoes this one; a whole-pane zoom is undone by one plain step.
    if (bRemember)
        PushZoomStep(static_cast<float>(bIn ? -kVerticalZoomStep : kVerticalZoomStep));
    if (bIn && bAll)
        pPane->MaximizeAllStrips();
    else if (bIn)
        pPane->GrowStrips(kVerticalZoomStep);
    else if (bAll)
        pPane->MinimizeAllStrips();
    else
        pPane->ShrinkStrips(kVerticalZoomStep);
}

void CTrackViewFrame::SetStripsTopIndex(int nIndex, int nPane)
{
    if (!m_bClientCreated)
        return;
    CTVBaseView* pPane = nPane == kTrackStripsPane ? GetTrackView() : nPane == kBusStripsPane ? GetBusStripsPane() : nullptr;
    if (!pPane)
        return;
    // The inner max keeps the range valid for a pane without strips: a count of 0 would make the
    // upper bound -1, below the lower one, which std::clamp does not allow.
    pPane->SetFirstShown(std::clamp(nIndex, 0, std::max(pPane->GetStripCount(false) - 1, 0)));
    pPane->RecalcStripLayout(true, 0, false);
}

void CTrackViewFrame::RepaintTrackStripsNow()
{
    if (CTrackView* pStrips = GetTrackView()) {
        pStrips->Invalidate(TRUE);
        // Paints right away instead of waiting for the paint message to come up in the queue.
        pStrips->UpdateWindow();
    }
}

void CTrackViewFrame::InvalidateBusData()
{
    if (CView* pBusData = GetPane(2, 1))
        pBusData->Invalidate(TRUE);
}

void CTrackViewFrame::OnEnvelopeModeChanged(bool bOn)
{
    if (auto* pBusData = dynamic_cast<CMainsDataView*>(GetPane(2, 1)))
        pBusData->SetToolMode(bOn);
}

void CTrackViewFrame::OnAllEnvelopesShown(BOOL bShown)
{
    if (auto* pBusData = dynamic_cast<CMainsDataView*>(GetPane(2, 1)))
        pBusData->SetEnvelopesShown(bShown != FALSE);
}

// The strip panes are laid out anew and the data panes beside them repainted, so that both columns
// show the same rows. The repaint does not ask for the background to be erased first.
void CTrackViewFrame::RefreshPanes()
{
    if (CTrackView* pStrips = GetTrackView()) {
        pStrips->UpdateStripScrollBar();
        pStrips->RecalcStripLayout(false, 0, false);
    }
    if (CView* pClips = GetPane(1, 1))
        pClips->Invalidate(FALSE);
    if (CTVBaseView* pBuses = GetBusStripsPane())
        pBuses->RecalcStripLayout(false, 0, false);
    if (CView* pBusData = GetPane(2, 1))
        pBusData->Invalidate(FALSE);
}

// Scales the rows from nFirst to nLast so that together they fill the pane, scrolls to the first
// and makes its track current. The range is cut to the rows there are, and if no height is left,
// nothing changes and no undo step is pushed.
void CTrackViewFrame::FitTracksToView(int nFirst, int nLast)
{
    CTrackView* pStrips = GetTrackView();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pStrips || !pDoc)
        return;
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, pStrips->GetRowCount() - 1);
    int cyRows = 0;
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
        cyRows += pStrips->GetRowHeight(nRow);
    if (cyRows <= 0)
        return;
    CRect rc;
    pStrips->GetClientRect(&rc);
    // For a pane of 400 pixels and rows of 800 in total, x is 0.5 and the step pushed is 1 / 0.5 -
    // 1 = 1, a growth. For rows of 200, x is 2 and the step is -0.5, a shrinking.
    const double x = static_cast<double>(rc.Height()) / cyRows;
    // The factor that takes the heights back, for shrinking as for growing.
    PushZoomStep(static_cast<float>(1.0 / x - 1.0));
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        CTVStripBase* pStrip = pStrips->GetStrip(nRow, false);
        SIZE size;
        pStrip->GetSize(&size);
        // Adding 0.5 before the cut rounds to the nearest pixel: 35 pixels at a scale of 0.5
        // become 18, not 17.
        pStrip->SetSize(size.cx, static_cast<int>(size.cy * x + 0.5));
    }
    SetStripsTopIndex(nFirst, kTrackStripsPane);
    const int nTrack = pStrips->RowToTrackNumber(nFirst);
    // Read before the current track changes, because the hint carries both numbers: the new one
    // above the low 16 bits, the old one in them. New 3 and old 1 give 196609. The mask keeps an
    // old number of -1 from overwriting the new one.
    const int nOld = pDoc->GetCurrentItem();
    pDoc->SetCurrentItem(nTrack, FALSE);
    pDoc->NotifyViews(nullptr, EProjectHint::kHintCurrentTrack,
                      reinterpret_cast<void*>(static_cast<intptr_t>(nTrack) << 16 | (nOld & 0xFFFF)));
    RefreshPanes();
}

// Every id but the track fader's means the bus pane, so callers must pass one of the two strip
// faders.
CTVBaseView* CTrackViewFrame::FaderPane(UINT nFaderId) const
{
    return nFaderId == ID_TV_TRACK_FADER ? static_cast<CTVBaseView*>(GetTrackView()) : GetBusStripsPane();
}

// Runs once when a drag of a strip fader begins. It remembers the tallest and shortest strips,
// from whose heights FaderZoom works out its steps, and the value later moves are compared with.
void CTrackViewFrame::BeginFaderZoom(UINT nFaderId)
{
    m_pTallestStrip = nullptr;
    m_pShortestStrip = nullptr;
    CTVBaseView* pPane = FaderPane(nFaderId);
    if (!pPane)
        return;
    int cyTallest = 0;
    int cyShortest = 99999;
    // The strict comparisons keep the first of several strips of equal height. Counting, measuring
    // and fetching pass the same flag, so that one index means the same strip in all three calls.
    for (int i = 0; i < pPane->GetStripCount(true); ++i) {
        const int cy = pPane->GetStripHeight(i, true);
        if (cy > cyTallest) {
            cyTallest = cy;
            m_pTallestStrip = pPane->GetStrip(i, true);
        }
        if (cy < cyShortest) {
            cyShortest = cy;
            m_pShortestStrip = pPane->GetStrip(i, true);
        }
    }
    const CZoomFader& fader = nFaderId == ID_TV_TRACK_FADER ? m_trackFader : m_busFader;
    m_nLastFaderValue = static_cast<int>(fader.GetValue());
}

void CTrackViewFrame::FaderZoom(UINT nFaderId)
{
    // The two pointers have lasted since the start of the drag and their strips may have been
    // deleted. They are looked up in the pane before anything is read through them, and a miss
    // leaves the heights as they are.
    CTVBaseView* pPane = FaderPane(nFaderId);
    // The strips measured when the drag began must still be the pane's.
    if (!pPane || pPane->IndexOfStrip(m_pTallestStrip, false) < 0 || pPane->IndexOfStrip(m_pShortestStrip, false) < 0)
        return;
    const CZoomFader& fader = nFaderId == ID_TV_TRACK_FADER ? m_trackFader : m_busFader;
    const float fValue = fader.GetValue();
    const int a = static_cast<int>(fValue);
    CRect rc;
    pPane->GetClientRect(&rc);
    SIZE shortest;
    SIZE tallest;
    m_pShortestStrip->GetSize(&shortest);
    m_pTallestStrip->GetSize(&tallest);
    const int cyPane = rc.Height();
    // A strip taller than the pane counts as the pane's height, so the growing step bottoms out at
    // 0 and cannot turn negative.
    const int cyShortest = std::min(static_cast<int>(shortest.cy), cyPane);
    // Spreads the remaining growth over the fader's remaining travel. With a pane of 500, a
    // shortest strip of 100 and a value of 40 the step is 400 / 40 * 0.01 = 0.1. The shrinking
    // step below uses the tallest strip's height above the minimum and the travel left up to 100.
    // Both divisors are kept at 1 or more.
    m_dZoomInStep = static_cast<double>(cyPane - cyShortest) / std::max(a, 1) * 0.01;
    m_dZoomOutStep = static_cast<double>(tallest.cy - StripSize::kMinHeight) / (a >= 99 ? 1 : 100 - a) * 0.01;
    // At either end of the fader the strips go straight to their smallest or largest size,
    // whatever the steps come to. In between a rising value shrinks them and a falling one grows
    // them; a move within the same whole number does nothing.
    if (fValue >= fader.GetMax())
        pPane->MinimizeAllStrips();
    else if (fValue <= fader.GetMin())
        pPane->MaximizeAllStrips();
    else if (a > m_nLastFaderValue)
        pPane->ShrinkStrips(m_dZoomOutStep);
    else if (a < m_nLastFaderValue)
        pPane->GrowStrips(m_dZoomInStep);
    m_nLastFaderValue = a;
    // The track fader's value is the vertical zoom the view saves.
    if (nFaderId == ID_TV_TRACK_FADER)
        m_nVertZoom = a;
}

void CTrackViewFrame::ManageTrackVisibility()
{
    // The two lists run in parallel: ListStrips adds a pane's strips to infos while the loop adds
    // the same strips to owners, so index i means one strip in both. Nothing may reorder either of
    // them before the dialog's answers are read.
    std::vector<CStripInfo> infos;
    std::vector<std::pair<CTVBaseView*, CTVStripBase*>> owners;
    for (CTVBaseView* pPane : GetStripPanes()) {
        std::vector<CTVStripBase*> strips;
        pPane->ListStrips(infos, strips);
        for (CTVStripBase* pStrip : strips)
            owners.emplace_back(pPane, pStrip);
    }
    CShowTracksDlg dlg(infos, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The panes are fetched anew after the dialog, and the remembered pane pointers are only
    // compared with them. Each pane gets its own strips in a single call.
    for (CTVBaseView* pPane : GetStripPanes()) {
        std::vector<CTVBaseView::CShowEntry> entries;
        for (size_t i = 0; i < owners.size(); ++i)
            // A strip that went while the dialog was open is left out.
            if (owners[i].first == pPane && pPane->IndexOfStrip(owners[i].second, false) >= 0)
                entries.push_back({owners[i].second, infos[i].bShown != FALSE});
        pPane->ShowStrips(entries);
    }
}

// --- Commands ------------------------------------------------------------------------------------

namespace {

// Ids other than the two named ones give samples; the command table sends only the range of format
// ids here.
int RulerFormatOf(UINT nID)
{
    return nID == ID_RULER_FORMAT_MBT    ? CXTimeRulerView::kFormatMeasures
           : nID == ID_RULER_FORMAT_HMSF ? CXTimeRulerView::kFormatSmpte
                                         : CXTimeRulerView::kFormatSamples;
}

} // namespace

// The order decides who gets a command: the snap button's right click, the ruler, the clips pane,
// the fader's start notice, then the table. A pHandlerInfo means the caller only asks whether a
// handler exists, so the branches answer TRUE without acting. FALSE lets OnCmdMsg try the base
// class.
BOOL CTrackViewFrame::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CXTimeRulerView* pRuler = GetRuler();
    // The snap button's right button opens the snap settings under it.
    if (nID == ID_TV_SNAP && nCode == static_cast<int>(kCtrlNotifyRightButtonUp)) {
        if (!pHandlerInfo)
            OpenSnapSettingsAtButton();
        return TRUE;
    }
    // The ruler zooms horizontally and snaps, the snap button standing for its snap command.
    if (pRuler && (nID == ID_RULER_ZOOM_IN || nID == ID_RULER_ZOOM_OUT))
        return pRuler->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The button's id is swapped for the ruler's own, and the code passes through unchanged, so
    // running the command and updating the button both reach the ruler's snap handler.
    if (pRuler && nID == ID_TV_SNAP)
        return pRuler->OnCmdMsg(ID_RULER_SNAP, nCode, pExtra, pHandlerInfo);
    // The clips pane's tool modes, its zoom lasso, the clip properties, its view options and its
    // envelope commands, whichever pane is active.
    if (nID == ID_TV_SELECT_TOOL || nID == ID_TV_SCRUB_TOOL || nID == ID_TV_ENVELOPE_TOOL || nID == ID_TV_LASSO
        || nID == ID_TV_CLIP_PROPERTIES || nID == ID_CLIPS_VIEW_OPTIONS || CClipsView::IsEnvelopeCommand(nID))
        if (CView* pClips = GetPane(1, 1))
            return pClips->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // A strip fader's drag begins; a zoom fader's moves run its command.
    if (nCode == static_cast<int>(kZoomNotifyStart)) {
        // The horizontal fader needs no measuring at the start of a drag, so its start notice
        // stays unhandled here.
        if (nID != ID_TV_TRACK_FADER && nID != ID_TV_BUS_FADER)
            return FALSE;
        if (pHandlerInfo)
            pHandlerInfo->pTarget = this;
        else
            BeginFaderZoom(nID);
        return TRUE;
    }
    // A fader's move arrives with a notify code of its own, while the table's rows answer to plain
    // commands; the move is turned into one to reach its row.
    const int nRowCode = nCode == static_cast<int>(kZoomNotifyValue) ? CN_COMMAND : nCode;
    return RouteToCommandRows(CommandRows(), *this, this, nID, nRowCode, pExtra, pHandlerInfo);
}

// Each row gives the first and last id it covers, what it does and how its menu item or button is
// updated. A range relies on the ids between its ends belonging to the same group. The table is
// static and its functions capture nothing but take the frame as an argument, so one table serves
// all frames and the span answered stays valid.
std::span<const CWindowCommand<CTrackViewFrame>> CTrackViewFrame::CommandRows()
{
    using CFrame = CTrackViewFrame;
    const auto enable = [](CFrame&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); };
    const auto zoomStrips = [](CFrame& frame, UINT nID) {
        // Only the track strips' zoom goes into the history.
        const bool bBuses = nID == ID_TV_BUS_ZOOM_IN || nID == ID_TV_BUS_ZOOM_OUT;
        // The direction comes from the id alone, and Shift held at that moment zooms the whole
        // way. GetKeyState has its top bit set while the key is down, which makes the value
        // negative.
        const bool bIn = nID == ID_TV_ZOOM_IN_VERT || nID == ID_TV_BUS_ZOOM_IN;
        if (CTVBaseView* pPane = bBuses ? frame.GetBusStripsPane() : frame.GetTrackView())
            frame.ZoomStrips(pPane, bIn, GetKeyState(VK_SHIFT) < 0, !bBuses);
    };
    const auto updateZoomStrips = [](CFrame& frame, CCmdUI& cmdUI) {
        const UINT nID = cmdUI.m_nID;
        const bool bIn = nID == ID_TV_ZOOM_IN_VERT || nID == ID_TV_BUS_ZOOM_IN;
        CTVBaseView* pPane = nID == ID_TV_BUS_ZOOM_IN || nID == ID_TV_BUS_ZOOM_OUT ? frame.GetBusStripsPane()
                                                                                 : frame.GetTrackView();
        // A zoom button is live only while some strip can still change in its direction, and it is
        // dead without a pane.
        cmdUI.Enable(pPane && (bIn ? pPane->CanGrowStrips() : pPane->CanShrinkStrips()));
    };
    static const CWindowCommand<CFrame> s_rows[] = {
        {ID_TV_SHOW_PAN_ENVELOPES, ID_TV_SHOW_MIDI_ENVELOPES,
         [](CFrame& frame, UINT nID) {
             CBaseDocument* pDoc = frame.GetBaseDocument();
             ShowEnvelopesOfKind(pDoc ? pDoc->GetSeq() : nullptr, nID, [&frame] {
                 // Envelopes are drawn in the clips pane and in the bus data pane, so both repaint
                 // after each parameter kind.
                 for (CView* pPane : {frame.GetPane(1, 1), frame.GetPane(2, 1)})
                     if (pPane)
                         pPane->Invalidate(TRUE);
             });
         },
         enable},
        {kRulerZoomFaderId, kRulerZoomFaderId,
         [](CFrame& frame, UINT) {
             if (CXTimeRulerView* pRuler = frame.GetRuler())
                 pRuler->SetZoom(frame.m_horzFader.GetValue());
         },
         nullptr},
        {ID_TV_TRACK_FADER, ID_TV_TRACK_FADER, [](CFrame& frame, UINT nID) { frame.FaderZoom(nID); }, nullptr},
        {ID_TV_BUS_FADER, ID_TV_BUS_FADER, [](CFrame& frame, UINT nID) { frame.FaderZoom(nID); }, nullptr},
        {ID_TV_ZOOM_IN_VERT, ID_TV_ZOOM_OUT_VERT, zoomStrips, updateZoomStrips},
        {ID_TV_BUS_ZOOM_IN, ID_TV_BUS_ZOOM_OUT, zoomStrips, updateZoomStrips},
        // Reached only without a clips pane, which otherwise takes the lasso.
        {ID_TV_LASSO, ID_TV_LASSO, [](CFrame& frame, UINT) { frame.ToggleZoomLasso(); }, nullptr},
        {ID_TV_TRACK_MANAGER, ID_TV_TRACK_MANAGER, [](CFrame& frame, UINT) { frame.ManageTrackVisibility(); }, nullptr},
        {ID_TV_LINEAR_ENVELOPES, ID_TV_LINEAR_ENVELOPES,
         [](CFrame& frame, UINT) {
             // The setting belongs to the document. CreateTrackEnvelopes and the envelope popup
             // read it from there when they start an envelope.
             if (CBaseDocument* pDoc = frame.GetBaseDocument())
                 pDoc->SetLinearEnvelopes(pDoc->GetLinearEnvelopes() ? 0 : 1);
         },
         [](CFrame& frame, CCmdUI& cmdUI) {
             CBaseDocument* pDoc = frame.GetBaseDocument();
             cmdUI.Enable(pDoc != nullptr);
             cmdUI.SetCheck(pDoc && pDoc->GetLinearEnvelopes() != 0);
         }},
        {ID_TV_BUS_PANE, ID_TV_BUS_PANE, [](CFrame& frame, UINT) { frame.ToggleBusPane(); },
         [](CFrame& frame, CCmdUI& cmdUI) {
             cmdUI.Enable(TRUE);
             cmdUI.SetCheck(frame.IsBusPaneShown());
         }},
        {ID_TV_AUTO_CROSSFADE, ID_TV_AUTO_CROSSFADE, [](CFrame&, UINT) { SetAutoCrossfade(!GetAutoCrossfade()); },
         [](CFrame&, CCmdUI& cmdUI) {
             cmdUI.Enable(TRUE);
             cmdUI.SetCheck(GetAutoCrossfade());
         }},
        {ID_RULER_FORMAT_MBT, ID_RULER_FORMAT_SAMPLES,
         [](CFrame& frame, UINT nID) {
             if (CXTimeRulerView* pRuler = frame.GetRuler()) {
                 pRuler->SetDisplayFormat(RulerFormatOf(nID));
                 pRuler->Invalidate();
             }
         },
         [](CFrame& frame, CCmdUI& cmdUI) {
             CXTimeRulerView* pRuler = frame.GetRuler();
             cmdUI.Enable(pRuler != nullptr);
             cmdUI.SetCheck(pRuler && pRuler->GetDisplayFormat() == RulerFormatOf(cmdUI.m_nID));
         }},
        {ID_SNAP_PROPERTIES, ID_SNAP_PROPERTIES,
         [](CFrame& frame, UINT) {
             if (CXTimeRulerView* pRuler = frame.GetRuler())
                 pRuler->EditSnap(nullptr);
         },
         nullptr},
        {ID_TV_ACTIVATE_TRACKS, ID_TV_ACTIVATE_BUSES,
         [](CFrame& frame, UINT nID) {
             // A hidden bus pane has no height, so it is opened before it gets the focus. The row
             // and column are stored as well, because OnSetFocus gives the focus back to that cell
             // when the frame is activated again.
             if (nID == ID_TV_ACTIVATE_BUSES && !frame.IsBusPaneShown())
                 frame.ToggleBusPane();
             frame.m_nActiveRow = nID == ID_TV_ACTIVATE_BUSES ? 2 : 1;
             frame.m_nActiveCol = 0;
             if (CView* pPane = frame.GetPane(frame.m_nActiveRow, frame.m_nActiveCol)) {
                 frame.SetActiveView(pPane);
                 pPane->SetFocus();
             }
         },
         nullptr},
        {ID_STRIP_TRACK_PROPERTIES, ID_STRIP_TRACK_PROPERTIES,
         [](CFrame& frame, UINT) { EditTrackProperties(frame.GetBaseDocument(), frame.GetTrackStripsPane(), &frame); },
         [](CFrame& frame, CCmdUI& cmdUI) { cmdUI.Enable(CanEditTrackProperties(frame.GetBaseDocument())); }},
        {ID_TV_CREATE_VOLUME_ENVELOPES, ID_TV_CREATE_PAN_ENVELOPES,
         [](CFrame& frame, UINT nID) {
             auto* pClips = dynamic_cast<CClipsView*>(frame.GetPane(1, 1));
             CreateTrackEnvelopes(frame.GetBaseDocument(), nID == ID_TV_CREATE_PAN_ENVELOPES, [pClips](int nTrack) {
                 // A track without a row in the clips pane gives a negative row and needs no
                 // repaint there, just as when the pane itself is missing.
                 const int nRow = pClips ? pClips->TrackNumberToRow(nTrack) : -1;
                 if (nRow >= 0)
                     pClips->InvalidateRow(nRow);
             });
         },
         [](CFrame& frame, CCmdUI& cmdUI) {
             CBaseDocument* pDoc = frame.GetBaseDocument();
             CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
             cmdUI.Enable(pSeq && pSeq->GetTrackDict().GetCount() > 0);
         }},
        {ID_TV_PREVIOUS_TAB, ID_TV_NEXT_TAB,
         [](CFrame& frame, UINT nID) { frame.StepLayoutTab(nID == ID_TV_NEXT_TAB ? 1 : -1); }, nullptr},
    };
    return s_rows;
}

// The frame's own routing goes first; the base class sees a command only when that answers FALSE.
BOOL CTrackViewFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return RouteCommand(nID, nCode, pExtra, pHandlerInfo) || CChildFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CTrackViewFrame::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are tried against the view's own accelerators, and they come before
    // the base class's, so the track view's keys win where both define one. A table that failed to
    // load is skipped.
    if (m_hAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CChildFrame::PreTranslateMessage(pMsg);
}

// --- The view framework ------------------------------------------------------------------------

CBaseAppViewFactory* CTrackViewFrame::GetFactory()
{
    return &GetTrackViewFactory();
}

void CTrackViewFrame::GetCaption(CString& strCaption)
{
    // A changed document titled Song reads as Song* followed by the dash and the view's name;
    // without a document the caption starts with the dash.
    CDocument* pDoc = GetActiveDocument();
    strCaption = pDoc ? pDoc->GetTitle() : CString();
    if (pDoc && pDoc->IsModified())
        strCaption += "*";
    strCaption += " - ";
    strCaption += LoadResString(nullptr, IDS_TRACK_VIEW_CAPTION);
}

void CTrackViewFrame::ShowTimeInStatusBar(LONGLONG nSamples)
{
    CXTimeRulerView* pRuler = GetRuler();
    CMainFrame* pMain = GetAppMainFrame();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pRuler || !pMain || !pDoc)
        return;
    // The time comes in samples and is written in the format the ruler shows, so the status bar
    // changes with the ruler's format commands. Any format that is neither samples nor SMPTE is
    // shown as measures, beats and ticks.
    CPropSamples time(nSamples, nSamples, nSamples);
    switch (pRuler->GetDisplayFormat()) {
    case CXTimeRulerView::kFormatSamples:
        time.SetMode(CPropSamples::kSampleCount);
        break;
    case CXTimeRulerView::kFormatSmpte:
        time.SetMode(CPropSamples::kSmpte);
        break;
    default:
        time.SetMode(CPropSamples::kMbt);
        break;
    }
    CString strText;
    time.Format(strText, pDoc->GetSeq());
    pMain->GetStatusBar().SetPaneText(1, strText);
}

BOOL CTrackViewFrame::SelectClip(int nTrack, int nClip, BOOL bReplace)
{
    auto* pClips = dynamic_cast<CClipsView*>(GetPane(1, 1));
    // Without a clips pane the answer is FALSE, the same as for a clip the pane would not select.
    return pClips && pClips->SelectClip(nTrack, nClip, bReplace);
}

BOOL CTrackViewFrame::UnselectClip(int nTrack, int nClip)
{
    auto* pClips = dynamic_cast<CClipsView*>(GetPane(1, 1));
    return pClips && pClips->UnselectClip(nTrack, nClip, FALSE);
}

void CTrackViewFrame::UnselectAllClips()
{
    if (auto* pClips = dynamic_cast<CClipsView*>(GetPane(1, 1)))
        pClips->UnselectClip(-1, -1, TRUE);
}

BOOL CTrackViewFrame::WriteDump(EViewDump nDump, const char* pszPath)
{
    auto* pClips = dynamic_cast<CClipsView*>(GetPane(1, 1));
    if (nDump != EViewDump::kTrackClips || !pClips)
        return FALSE;
    // Whole or not at all, and never into a folder or a device the caller names.
    CMemFile dump;
    // The dump goes to memory first, so that the file is written in one piece from finished bytes.
    // The position stands at the end after writing, hence the step back to the beginning before it
    // is read.
    pClips->Dump(&dump);
    std::string bytes(static_cast<size_t>(dump.GetLength()), '\0');
    dump.SeekToBegin();
    dump.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return WriteRegularFileAtomically(pszPath ? pszPath : "", bytes) ? TRUE : FALSE;
}

BOOL CTrackViewFrame::GetTrackSet(int nKind, CTrackSet& tracks)
{
    CTrackView* pStrips = GetTrackView();
    if (!pStrips)
        return FALSE;
    // Kind 2 collects all tracks and always succeeds; any other kind asks for the focus tracks,
    // with 0 and non-zero passed on as a flag.
    if (nKind == 2) {
        pStrips->CollectAllTracks(tracks);
        return TRUE;
    }
    return pStrips->CollectFocusTracks(nKind != 0, tracks);
}

CWnd* CTrackViewFrame::GetTimeRulerWnd()
{
    return GetRuler();
}

BOOL CTrackViewFrame::GetRulerStartTime(LONGLONG& nUTicks)
{
    CXTimeRulerView* pRuler = GetRuler();
    // Without a ruler the caller's nUTicks is left as it was, so it may be used only after TRUE.
    if (!pRuler)
        return FALSE;
    nUTicks = pRuler->GetStart();
    return TRUE;
}

// Gathers the settings from where they live: the window, the splitter, the frame, the document and
// the ruler. A part that does not exist leaves its fields as CTrackViewState sets them, except
// that the splitter's sizes are then 0. LoadViewData also starts from this state before it reads a
// record over it.
CTrackViewState CTrackViewFrame::MakeState() const
{
    CTrackViewState state;
    WINDOWPLACEMENT placement;
    const_cast<CTrackViewFrame*>(this)->GetFramePlacement(&placement);
    state.placement = WindowPlacementToBytes(placement);
    int cx = 0;
    int cxMin = 0;
    int cyTracks = 0;
    int cyBuses = 0;
    int cyMin = 0;
    if (m_splitter.m_hWnd) {
        m_splitter.GetColumnInfo(0, cx, cxMin);
        m_splitter.GetRowInfo(1, cyTracks, cyMin);
        m_splitter.GetRowInfo(2, cyBuses, cyMin);
    }
    // Saved in characters so that the width suits another font on loading. The division drops the
    // rest: 245 pixels at 6 a character are saved as 40 and come back as 240.
    state.nColumnChars = cx / AveCharWidth();
    state.nVertZoom = m_nVertZoom;
    state.nLayoutTab = m_nLayoutTab;
    state.nRow1Height = cyTracks;
    state.nRow2Height = cyBuses;
    if (CBaseDocument* pDoc = GetBaseDocument())
        state.bSelectEnvelopesWithClips = pDoc->GetSelectEnvelopesWithClips();
    if (CXTimeRulerView* pRuler = GetRuler()) {
        CSnapGrid& snap = pRuler->GetSnapGrid();
        state.nHorzZoom = static_cast<int>(pRuler->GetZoom());
        state.bSnapOn = snap.IsEnabled() ? 1 : 0;
        state.nMoveMode = *pRuler->GetMoveMode();
        state.nResolution = snap.GetResolution();
        state.nAbsStep = snap.GetAbsStep();
        state.nSnapMode = snap.GetMode();
        state.bZeroCrossing = snap.GetZeroCrossing() ? 1 : 0;
        state.nTimeFormat = pRuler->GetDisplayFormat();
    }
    return state;
}

// Writes one record of three parts without separators: the frame's state, the track strips, the
// bus pane. LoadViewData reads them in this order, so a change to one side needs the same change
// in the other.
BOOL CTrackViewFrame::SaveViewData(CFile* pFile)
{
    std::vector<BYTE> bytes = MakeState().ToBytes();
    // The strips' record follows the frame's, the bus pane's block the strips'.
    CMemFile strips;
    if (CTrackView* pStrips = GetTrackView())
        pStrips->SaveStripData(&strips);
    if (CTVBaseView* pBuses = GetBusStripsPane())
        pBuses->SavePaneState(&strips);
    // The old size is where the strips' bytes begin. With 100 bytes of state and 60 of strips the
    // buffer grows to 160 and the strips are read in at offset 100.
    const size_t nFrame = bytes.size();
    bytes.resize(nFrame + static_cast<size_t>(strips.GetLength()));
    strips.SeekToBegin();
    strips.Read(bytes.data() + nFrame, static_cast<UINT>(strips.GetLength()));
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size()));
}

// A record under an unknown guid is refused before the file is touched. The whole record is then
// read in one go, so a short read or a file error ends here with FALSE and the view unchanged.
BOOL CTrackViewFrame::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL)
{
    if (!CTrackViewState::IsKnownGuid(chunkGuid))
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    try {
        if (cbData && pFile->Read(bytes.data(), cbData) != cbData)
            return FALSE;
    } catch (CFileException* pError) {
        // File exceptions are thrown as pointers, and whoever catches one has to delete it.
        pError->Delete();
        return FALSE;
    }
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    const int nDisplayResolution = pSeq && pSeq->GetTimeServer() ? pSeq->GetTimeServer()->GetResolution() : 0;
    // The present state is the base the record is read over, so what an older layout does not
    // carry keeps its current value.
    CTrackViewState state = MakeState();
    size_t cbUsed = 0;
    switch (state.FromBytes(chunkGuid, bytes.data(), bytes.size(), nDisplayResolution, cbUsed)) {
    case CTrackViewState::kRead:
        ApplyState(state);
        if (CTrackView* pStrips = GetTrackView()) {
            // The layouts without strip records scale the new strips by their vertical zoom,
            // within the faders' range so that no height overflows.
            CMemFile strips(bytes.data() + cbUsed, static_cast<UINT>(state.bHasStripRecords ? bytes.size() - cbUsed : 0));
            // With strip records the heights come from the records, and -1 is passed in place of a
            // scale. Without them the memory file above is empty and the vertical zoom sets the
            // scale, which has to be in place before the strips are loaded.
            pStrips->SetStripHeightScale(state.bHasStripRecords ? -1.0 : state.ClampedVertZoom());
            pStrips->LoadStripData(&strips, 0);
            if (pStrips->IsInitialized())
                pStrips->InitStrips();
            // The bus pane reads on in the same memory file from where the strips stopped, so it
            // must come after them and is skipped when there is no strips pane to move the
            // position.
            if (auto* pBuses = dynamic_cast<CMainsView*>(GetBusStripsPane())) {
                pBuses->LoadPaneState(&strips, 1);
                if (pBuses->AreStripsReady())
                    pBuses->RebuildStrips(FALSE);
            }
        }
        return TRUE;
    case CTrackViewState::kUnknownVersion:
        // A later version's record: the view opens as it is.
        return TRUE;
    case CTrackViewState::kRefused:
    default:
        return FALSE;
    }
}

// Puts a state into the parts MakeState took it from. The numbers come from a file, so the layout
// tab and the zooms are clamped before use. A missing ruler, document or splitter skips just its
// own part.
void CTrackViewFrame::ApplyState(const CTrackViewState& state)
{
    SetLayoutTab(std::clamp(state.nLayoutTab, 0, kLayoutTabCount - 1));
    if (CXTimeRulerView* pRuler = GetRuler()) {
        CSnapGrid& snap = pRuler->GetSnapGrid();
        snap.SetMode(state.nSnapMode);
        snap.SetAbsStep(state.nAbsStep);
        pRuler->SetZoom(static_cast<float>(state.ClampedHorzZoom()));
        snap.SetEnabled(state.bSnapOn != 0);
        *pRuler->GetMoveMode() = state.nMoveMode;
        snap.SetResolution(state.nResolution);
        snap.SetZeroCrossing(state.bZeroCrossing != 0);
        if (state.bHasTimeFormat)
            pRuler->SetDisplayFormat(state.nTimeFormat);
        // The fader takes the zoom back from the ruler instead of from the record, so the two
        // agree whatever the ruler made of the value.
        m_horzFader.SetValue(pRuler->GetZoom(), TRUE);
    }
    // The saved value is kept as it came, so saving the view again does not alter it, while the
    // faders get the clamped one. The record has a single vertical zoom, so both strip faders are
    // set from it.
    m_nVertZoom = state.nVertZoom;
    m_trackFader.SetValue(static_cast<float>(state.ClampedVertZoom()), FALSE);
    m_busFader.SetValue(static_cast<float>(state.ClampedVertZoom()), FALSE);
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->SetSelectEnvelopesWithClips(state.bSelectEnvelopesWithClips);
    if (m_splitter.m_hWnd) {
        int cx = 0;
        int cxMin = 0;
        // The sizes are read only for their minimums, which the record does not carry and
        // SetColumnInfo and SetRowInfo would otherwise overwrite.
        m_splitter.GetColumnInfo(0, cx, cxMin);
        m_nColumnWidth = state.nColumnChars * AveCharWidth();
        m_splitter.SetColumnInfo(0, m_nColumnWidth, cxMin);
        int cy = 0;
        int cyMin = 0;
        m_splitter.GetRowInfo(1, cy, cyMin);
        m_splitter.SetRowInfo(1, state.nRow1Height, cyMin);
        m_splitter.GetRowInfo(2, cy, cyMin);
        // A saved height of 0 brings the bus pane back hidden, as IsBusPaneShown goes by this
        // height.
        m_splitter.SetRowInfo(2, state.nRow2Height, cyMin);
        m_splitter.RecalcLayout();
    }
    // The window's place comes last; if its bytes cannot be read, the settings above stay applied
    // and the window stays where it is.
    WINDOWPLACEMENT placement;
    if (!WindowPlacementFromBytes(state.placement.data(), state.placement.size(), placement))
        return;
    // A maximised window, or one whose caption lies above the area, comes back as a normal
    // window; the flag remembers to maximise it again.
    m_bRestoreMaximized = placement.showCmd == SW_SHOWMAXIMIZED ||
                          GetSystemMetrics(SM_CYCAPTION) + placement.rcNormalPosition.top < -1;
    // With a caption of 23 pixels a top of -30 gives -7, which counts as maximised, while a top of
    // -8 gives 15 and is left alone. The normal position is restored first, so leaving the
    // maximised state returns to it.
    if (m_bRestoreMaximized)
        placement.showCmd = SW_SHOWNORMAL;
    RestoreFramePlacement(placement);
    // A frame not shown yet is maximised when it first shows.
    if (m_bRestoreMaximized && IsWindowVisible())
        Show(3);
}

// --- The view kind -------------------------------------------------------------------------------

CViewKind& GetTrackViewFactory()
{
    // Made on the first call and shared by every track view after that. The pane made for a new
    // view is the track strips cell of kCellPanes, and the guid test is the one LoadViewData uses,
    // so a record that matches this kind is also one it will try to read.
    static CViewKind s_kind({.guid = kTrackViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = kCellPanes[1][0],
                             .pfnFrame = &NewFrame<CTrackViewFrame>,
                             .nHelpId = IDR_TRACK_VIEW,
                             .pfnMatchesGUID = [](REFGUID guid, DWORD) -> BOOL {
                                 return CTrackViewState::IsKnownGuid(guid);
                             }});
    return s_kind;
}
