/*
 * Hosts one panel in a document's frame, with a strip of buttons above the panel window. OnCreate
 * builds host, panel and panel window for the song and then adds the panel to the MIDI observer;
 * OnDestroy and the destructor take it out again. Commands run through the table kCommands, but in
 * Design mode the edit commands go to the panel window first. OnUpdate turns the document's hints
 * into panel updates. SaveViewData and LoadViewData carry the panel's body, while the modes and
 * the frame's origin are kept in the registry.
 */
#include "panels/ui/PanelView.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "automation/Z9Device.h"
#include "automation/Z9DeviceHost.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/WidgetCtl.h"
#include "panels/WidgetRecording.h"
#include "panels/resources.h"
#include "panels/ui/PanelClipboard.h"
#include "panels/ui/PanelEventObserver.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/PanelViewFrame.h"
#include "panels/ui/PanelWnd.h"
#include "panels/ui/PanelorixHostApp.h"
#include "panels/ui/WidgetDialogs.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/MessageBox.h"
#include "platform/base/WindowPlacementRecord.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WaitCursor.h"
#include "script/ZelFile.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/MDIHost.h"
#include "shell/resources.h"
#include "shell/ui/resources.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/CommandRows.h"
#include "uikit/ui/ViewState.h"

namespace {

constexpr UINT kOpenPanelCommand = 32877;
const GUID kPanelViewGuid{0x8DAE1E00, 0x8003, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

constexpr const char* kSettingsKey = "Panel View";
constexpr const char* kRecordModeValue = "RecordMode";
constexpr const char* kFollowModeValue = "UpdateMode";
constexpr const char* kOriginXValue = "ViewOriginX";
constexpr const char* kOriginYValue = "ViewOriginY";

// Posted to the view by RunBindingLater; wParam the binding.
UINT RunBindingMessage()
{
    // The number is handed out by the system at run time, so WindowProc compares with it and
    // cannot use it as a case label.
    static const UINT s_nMessage = RegisterWindowMessage("PanelViewRunBinding");
    return s_nMessage;
}

// The panel window's editing commands that the document's edit commands become in Design mode.
struct CEditRoute
{
    UINT nEditCommand;
    UINT nPanelCommand;
};
// An edit command missing from this table keeps its normal route in Design mode too.
constexpr CEditRoute kEditRoutes[] = {
    {ID_EDIT_DELETE, CPanelWnd::kDeleteCommand}, {ID_EDIT_CUT, CPanelWnd::kCutCommand},
    {ID_EDIT_COPY, CPanelWnd::kCopyCommand},     {ID_EDIT_PASTE, CPanelWnd::kPasteCommand},
    {ID_EDIT_UNDO, CPanelWnd::kUndoCommand},     {ID_EDIT_REDO, CPanelWnd::kRedoCommand},
    {ID_EDIT_HISTORY, CPanelWnd::kHistoryCommand},
};

void EnableWithPanel(CPanelView& view, CCmdUI& cmdUI)
{
    cmdUI.Enable(view.GetPanel() != nullptr);
}

using CPanelViewCommand = CWindowCommand<CPanelView>;
// Each row holds a first and last command id, the handler and the updater of the menu item or
// button. The strip's Record and Follow buttons have already flipped their own check when the
// command arrives, so they pass FALSE; the matching commands pass TRUE to have the check flipped
// for them. The insertion row covers eight ids, so a ninth widget factory would need a wider
// range.
const CPanelViewCommand kCommands[] = {
    {CPanelView::kSnapshotButton, CPanelView::kSnapshotButton, [](CPanelView& v, UINT) { v.OnSnapshot(); }, &EnableWithPanel},
    {CPanelView::kSnapshotCommand, CPanelView::kSnapshotCommand, [](CPanelView& v, UINT) { v.OnSnapshot(); }, &EnableWithPanel},
    {CPanelView::kRecordButton, CPanelView::kRecordButton, [](CPanelView& v, UINT) { v.OnRecordMode(FALSE); },
     [](CPanelView& v, CCmdUI& ui) {
         ui.Enable(v.GetPanel() != nullptr);
         ui.SetCheck(v.GetRecordMode());
     }},
    {CPanelView::kRecordCommand, CPanelView::kRecordCommand, [](CPanelView& v, UINT) { v.OnRecordMode(TRUE); }, &EnableWithPanel},
    {CPanelView::kFollowButton, CPanelView::kFollowButton, [](CPanelView& v, UINT) { v.OnFollowMode(FALSE); },
     [](CPanelView& v, CCmdUI& ui) {
         ui.Enable(v.GetPanel() != nullptr);
         ui.SetCheck(v.GetFollowMode());
     }},
    {CPanelView::kFollowCommand, CPanelView::kFollowCommand, [](CPanelView& v, UINT) { v.OnFollowMode(TRUE); }, &EnableWithPanel},
    {CPanelView::kDesignModeCommand, CPanelView::kDesignModeCommand, [](CPanelView& v, UINT) { v.OnDesignMode(); },
     [](CPanelView& v, CCmdUI& ui) {
         ui.Enable(v.GetPanel() != nullptr);
         ui.SetCheck(v.IsDesignMode());
     }},
    {CPanelView::kSaveAsCommand, CPanelView::kSaveAsCommand, [](CPanelView& v, UINT) { v.OnSaveAs(); }, &EnableWithPanel},
    {CPanelView::kSnapGridCommand, CPanelView::kSnapGridCommand, [](CPanelView& v, UINT) { v.OnSnapGrid(); },
     [](CPanelView& v, CCmdUI& ui) { ui.Enable(v.GetPanelWindow() != nullptr); }},
    {CPanelView::kSnapCommand, CPanelView::kSnapCommand, [](CPanelView& v, UINT) { v.OnSnapToGrid(); },
     [](CPanelView& v, CCmdUI& ui) {
         ui.Enable(v.GetPanelWindow() != nullptr);
         ui.SetCheck(v.GetPanelWindow() && v.GetPanelWindow()->IsSnapping());
     }},
    {CPanelView::kFirstInsertCommand, CPanelView::kFirstInsertCommand + 7,
     [](CPanelView& v, UINT nId) { v.OnInsertTool(nId); },
     [](CPanelView& v, CCmdUI& ui) { ui.Enable(v.IsDesignMode()); }},
};

// CChkBit's style bits of a button that toggles its check at each click.
constexpr DWORD kToggleButtonStyle = 0x3;

// The application's dialog font: the buttons and the strip are measured in it.
void DialogFontSize(CWnd& wnd, int& nCharWidth, int& nHeight)
{
    // Both results are at least 1, so a failed measurement cannot collapse the layout or give
    // buttons of no width.
    CClientDC dc(&wnd);
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    nCharWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    nHeight = std::max(1, static_cast<int>(tm.tmHeight));
}

}   // namespace

CPanelView::CPanelView() : CAppView(kOpenPanelCommand)
{}

CPanelView::~CPanelView()
{
    // The panel goes first: its widgets still reach the host while they are destroyed.
    if (m_pPanel)
        GetPanelEventObserver().RemovePanel(m_pPanel.get());
    // The window was made with the panel and the panel with the host, so they go in the reverse
    // order. After OnDestroy the RemovePanel above finds nothing and returns 0.
    m_pWindow.reset();
    m_pPanel.reset();
    m_pHost.reset();
}

CBaseAppViewFactory* CPanelView::GetFactory()
{
    return &GetPanelViewKind();
}

UINT CPanelView::GetOpenCommandId()
{
    return kOpenPanelCommand;
}

// Null when there is no document or it is of another type; callers have to check.
CZentrickDoc* CPanelView::GetProjectDoc()
{
    return dynamic_cast<CZentrickDoc*>(GetDocument());
}

BOOL CPanelView::IsDesignMode() const
{
    return m_pPanel && m_pPanel->IsDesignMode();
}

// Builds "title - name", with a star added while the panel is modified. An unnamed panel shows the
// untitled text once it is customized, and the view's general caption before that.
void CPanelView::GetCaption(CString& strCaption)
{
    CDocument* pDoc = GetDocument();
    if (!m_pPanel || !pDoc) {
        strCaption = LoadResString(nullptr, IDS_PANEL_VIEW_CAPTION);
        return;
    }
    std::string strName = m_pPanel->GetName();
    if (strName.empty())
        strName = LoadResString(nullptr, m_pPanel->IsCustomized() ? IDS_UNTITLED : IDS_PANEL_VIEW_CAPTION);
    strCaption = pDoc->GetTitle() + " - " + strName.c_str();
    if (m_pPanel->IsModified())
        strCaption += "*";
}

void CPanelView::UpdateFrameTitle()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame || !pFrame->GetSafeHwnd())
        return;
    CString strCaption;
    GetCaption(strCaption);
    pFrame->SetWindowText(strCaption);
}

// TRUE lets the view close. A panel that is not customized closes without a question; otherwise OK
// closes and Cancel keeps it.
BOOL CPanelView::QueryClose()
{
    if (!m_pPanel || !m_pPanel->IsCustomized())
        return TRUE;
    MessageBeep(MB_ICONEXCLAMATION);
    const std::string strName =
        m_pPanel->GetName().empty() ? std::string(LoadResString(nullptr, IDS_PANEL_UNNAMED)) : m_pPanel->GetName();
    const std::string strFormat = LoadResString(nullptr, IDS_PANEL_CUSTOMIZED_CLOSE);
    // The name replaces the format's placeholder, so the two lengths and a terminator are enough.
    // The resize below cuts the string at the terminator that snprintf wrote.
    std::string strText(strFormat.size() + strName.size() + 1, '\0');
    std::snprintf(strText.data(), strText.size(), strFormat.c_str(), strName.c_str());
    strText.resize(std::char_traits<char>::length(strText.c_str()));
    return AfxMessageBox(strText.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION, kHelpOkCancel) == IDOK;
}

// Adds to the set without clearing it. Kind 0 gives all the panel's tracks, another kind stops
// after the first.
BOOL CPanelView::GetTrackSet(int nKind, CTrackSet& tracks)
{
    if (!m_pPanel)
        return FALSE;
    for (int i = 0; i < m_pPanel->GetTrackCount(); ++i) {
        tracks.insert(m_pPanel->GetTrackIndexAt(i));
        if (nKind != 0)
            break;
    }
    return TRUE;
}

// --- creation ------------------------------------------------------------------------------------

int CPanelView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 refuses the window; what was built by then is left to the destructor.
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_hAccel = LoadAccelerators(kAcceleratorId);
    CZentrickDoc* pDoc = GetProjectDoc();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return -1;
    // Before the panel is built, so its controls find their skins filled.
    LoadPanelSkins();
    m_pHost = std::make_unique<CPanelorixHostApp>(this);
    m_pPanel = std::make_unique<CPanel>(pSeq, m_pHost.get());
    m_pWindow = std::make_unique<CPanelWnd>(m_pPanel.get());
    if (!m_pWindow->Create(this, kPanelWindowId, nullptr))
        return -1;
    // The window needed the panel to be made, so the panel learns of its window afterwards.
    m_pPanel->SetWindow(m_pWindow.get());

    CTrackSet offered;
    if (!ForwardToTrackView(pDoc, 1, offered)) {
        // Without a track view the panel offers every track of the song.
        CDict<int, CTrack*>& allTracks = pSeq->GetTrackDict();
        // Tracks numbered from kBusTrackNumber up are left out of the offer.
        for (int i = 0; i < allTracks.GetCount(); ++i) {
            int nIndex = 0;
            CTrack* pTrack = nullptr;
            if (allTracks.GetEntryAt(i, nIndex, pTrack) && nIndex < CTrack::kBusTrackNumber)
                offered.insert(nIndex);
        }
    }
    if (!m_pPanel->BuildTrackPanel(std::vector<int>(offered.begin(), offered.end())))
        return -1;
    // Modes come before the observer, so the first input message meets a panel with its modes set,
    // and before the buttons, which take their checks from them.
    ReadModes();
    m_pPanel->SetModes(m_nRecordMode, m_nFollowMode);
    // The last step that can refuse the view, so the observer gets a panel that is otherwise
    // complete.
    if (!GetPanelEventObserver().AddPanel(m_pPanel.get()))
        return -1;
    CreateButtons();
    m_pWindow->UpdateVerticalScroll();
    return 0;
}

int CPanelView::StripHeight() const
{
    int nCharWidth = 0;
    int nHeight = 0;
    // Measuring needs a DC from a non-const window; nothing in the view is changed.
    DialogFontSize(*const_cast<CPanelView*>(this), nCharWidth, nHeight);
    // A font 13 pixels high gives 39 / 2 + 4 = 23. The buttons run from 2 to 21, which leaves two
    // pixels above and below them.
    return 3 * nHeight / 2 + 4;
}

void CPanelView::CreateButtons()
{
    int w = 0;
    int h = 0;
    DialogFontSize(*this, w, h);
    const int nBottom = 3 * h / 2 + 2;
    struct CButtonSpec
    {
        // A reference to the view's member, so the loop below can fill each button in place.
        std::unique_ptr<CChkBit>& pButton;
        UINT nCommand;
        const char* pszCaption;
        DWORD dwStyle;
        UINT nTip;
    };
    // Captions (the keys that do the same) in place of pictures; the tool tips say what they do.
    const CButtonSpec specs[] = {
        {m_pSnapshotButton, kSnapshotButton, "S", 0, IDS_PANEL_SNAPSHOT_TIP},
        {m_pRecordButton, kRecordButton, "R", kToggleButtonStyle, IDS_PANEL_RECORD_TIP},
        {m_pFollowButton, kFollowButton, "F", kToggleButtonStyle, IDS_PANEL_FOLLOW_TIP},
        {m_pDesignButton, kDesignModeCommand, "D", kToggleButtonStyle, IDS_PANEL_DESIGN_MODE},
        {m_pSaveAsButton, kSaveAsCommand, "V", 0, IDS_PANEL_SAVE_AS_TIP},
        {m_pSnapGridButton, kSnapGridCommand, "G", 0, IDS_PANEL_SNAP_GRID_TIP},
    };
    m_toolTip.Create(this);
    int x = 0;
    for (const CButtonSpec& spec : specs) {
        spec.pButton = std::make_unique<CChkBit>(1, FALSE);
        spec.pButton->Create(spec.pszCaption, WS_CHILD | WS_VISIBLE | spec.dwStyle, RECT{x, 2, x + 4 * w, nBottom}, this,
                             spec.nCommand, 0);
        m_toolTip.AddTool(spec.pButton.get(), LoadResString(nullptr, spec.nTip));
        x += 4 * w;
    }
    // The insertion tools follow after a gap; they show in Design mode only.
    x += 2 * w;
    // The id carries the factory's index, which OnInsertTool gets back by subtracting
    // kFirstInsertCommand. A null factory still gets a blank button, so index and position stay in
    // step.
    for (int nKind = 0; nKind < GetFactoryCount(); ++nKind) {
        CWidgetCtlFactory* pFactory = ::GetFactory(nKind);
        auto pButton = std::make_unique<CChkBit>(2, FALSE);
        // Made without WS_VISIBLE; ShowInsertButtons shows it when Design mode starts.
        pButton->Create(pFactory ? pFactory->GetName().c_str() : "", WS_CHILD, RECT{x, 2, x + 4 * w, nBottom}, this,
                        kFirstInsertCommand + static_cast<UINT>(nKind), pFactory ? pFactory->GetImageId() : 0);
        if (pFactory)
            m_toolTip.AddTool(pButton.get(), pFactory->GetTooltip().c_str());
        m_insertButtons.push_back(std::move(pButton));
        x += 4 * w;
    }
    // ReadModes ran before the buttons existed, so they take the stored modes here.
    m_pRecordButton->SetCheck(m_nRecordMode);
    m_pFollowButton->SetCheck(m_nFollowMode);
}

void CPanelView::ShowInsertButtons()
{
    for (auto& pButton : m_insertButtons)
        pButton->ShowWindow(IsDesignMode() ? SW_SHOW : SW_HIDE);
}

void CPanelView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // A new panel's frame fits around it; a stored one takes its placement when it is read.
    if (m_pHost)
        m_pHost->RestoreView();
}

void CPanelView::OnDestroy()
{
    // The frame still has its placement now, before the base class goes on with the destruction.
    SavePlacement();
    // Leaves the observer while the windows still stand, so no later input message reaches the
    // panel.
    if (m_pPanel)
        GetPanelEventObserver().RemovePanel(m_pPanel.get());
    CView::OnDestroy();
}

void CPanelView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A minimized or empty view leaves the panel window at its last size.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        PlacePanelWindow();
}

void CPanelView::PlacePanelWindow()
{
    // Size messages can come before OnCreate has made the panel window.
    if (!m_pWindow || !m_pWindow->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int nStrip = StripHeight();
    // When the client area is no higher than the strip, the panel window is not moved.
    if (client.Height() - nStrip > 0)
        m_pWindow->MoveWindow(0, nStrip, client.Width(), client.Height() - nStrip);
}

void CPanelView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    // The view itself takes no typing; keys belong to the panel window.
    if (m_pWindow && m_pWindow->GetSafeHwnd())
        m_pWindow->SetFocus();
}

void CPanelView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const RECT strip{0, 0, client.Width(), StripHeight()};
    // Just the strip is painted, as the panel window covers the area below it.
    pDC->FillSolidRect(&strip, GetSysColor(COLOR_BTNFACE));
}

BOOL CPanelView::PreTranslateMessage(MSG* pMsg)
{
    // The view's own accelerators get a key first; a key they do not know goes on to the base
    // class.
    if (m_hAccel && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST
        && TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

BOOL CPanelView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // A zero lParam marks a menu item or accelerator, not a control's notification. The comparison
    // relies on the transport ids being contiguous from RECORD to REWIND. They are posted to the
    // main window, and count as handled even when there is none.
    if (lParam == 0 && nID >= ID_TRANSPORT_RECORD && nID <= ID_TRANSPORT_REWIND) {
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->PostMessage(WM_COMMAND, nID, 0);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

void CPanelView::RunBindingLater(DWORD dwBinding)
{
    // Posted, so the binding runs from the message loop after the caller has returned, not inside
    // it.
    PostMessage(RunBindingMessage(), dwBinding, 0);
}

LRESULT CPanelView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != RunBindingMessage())
        return CView::WindowProc(message, wParam, lParam);
    // Without key bindings the message is dropped.
    if (CKeyBindings* pBindings = GetAppKeyBindings())
        pBindings->ExecuteGuarded(static_cast<DWORD>(wParam));
    return 0;
}

BOOL CPanelView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) {
        CCmdUI* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
        // With pHandlerInfo set the caller asks who would handle the command, so nothing may run
        // here. The edit route comes before the table and the base class, or the document would
        // take Undo and Delete while the panel is being designed.
        if (!pHandlerInfo && RouteEditCommand(nID, pCmdUI))
            return TRUE;
    }
    if (RouteToCommandRows(std::span<const CPanelViewCommand>(kCommands), *this, this, nID, nCode, pExtra,
                           pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With pCmdUI the menu item is updated, without it the command runs. TRUE stops the routing even
// when the item ends up disabled, so the command never falls through to the song.
BOOL CPanelView::RouteEditCommand(UINT nCommand, CCmdUI* pCmdUI)
{
    if (!IsDesignMode() || !m_pWindow || !m_pWindow->GetSafeHwnd())
        return FALSE;
    const auto it = std::find_if(std::begin(kEditRoutes), std::end(kEditRoutes),
                                 [nCommand](const CEditRoute& route) { return route.nEditCommand == nCommand; });
    if (it == std::end(kEditRoutes))
        return FALSE;
    if (pCmdUI) {
        pCmdUI->Enable(m_pWindow->CanRunCommand(it->nPanelCommand));
        // The items name the panel's own steps while it is being designed, not the song's.
        const CPanelUndoHistory& history = m_pWindow->GetUndoHistory();
        if (nCommand == ID_EDIT_UNDO)
            pCmdUI->SetText(history.GetUndoMenuText().c_str());
        else if (nCommand == ID_EDIT_REDO)
            pCmdUI->SetText(history.GetRedoMenuText().c_str());
    } else
        m_pWindow->SendMessage(WM_COMMAND, it->nPanelCommand, 0);
    return TRUE;
}

// --- commands ------------------------------------------------------------------------------------

void CPanelView::OnSnapshot()
{
    CZentrickDoc* pDoc = GetProjectDoc();
    if (m_pPanel && pDoc)
        RunDocumentCommand(pDoc, new CCmdWidgetSnapShot(m_pPanel.get()));
}

void CPanelView::OnRecordMode(BOOL bToggleButton)
{
    TakeMode(*m_pRecordButton, m_nRecordMode, kRecordModeValue, bToggleButton);
}

void CPanelView::OnFollowMode(BOOL bToggleButton)
{
    TakeMode(*m_pFollowButton, m_nFollowMode, kFollowModeValue, bToggleButton);
    // Following again starts from where the song stands now.
    if (m_pPanel && m_nFollowMode && m_pPanel->GetSeq())
        m_pPanel->Follow(m_pPanel->GetSeq()->GetNowTicks(), TRUE);
}

// The button's check is the source of the mode: it is flipped here when the click did not do so,
// then copied to nMode as 0 or 1 and stored. nMode refers to one of the two mode members, so it
// has to be set before SetModes passes both on.
void CPanelView::TakeMode(CChkBit& button, int& nMode, const char* pszValueName, BOOL bToggleButton)
{
    if (!m_pPanel)
        return;
    if (bToggleButton)
        button.SetCheck(!button.GetCheck());
    nMode = button.GetCheck() ? 1 : 0;
    CRegKey(kSettingsKey, 1).SetInt(pszValueName, nMode);
    m_pPanel->SetModes(m_nRecordMode, m_nFollowMode);
}

void CPanelView::OnDesignMode()
{
    if (!m_pPanel)
        return;
    // A drag under way belongs to the old mode, so it ends before the mode changes. Leaving Design
    // mode also puts down the insertion tool, which has no button to show it any more.
    m_pWindow->CancelDesignGesture();
    m_pPanel->SetDesignMode(!m_pPanel->IsDesignMode());
    if (!m_pPanel->IsDesignMode())
        m_pWindow->ArmInsertionTool(nullptr);
    m_pDesignButton->SetCheck(m_pPanel->IsDesignMode());
    ShowInsertButtons();
    m_pWindow->Invalidate(TRUE);
}

void CPanelView::OnSaveAs()
{
    std::string strPath;
    if (!m_pPanel || !m_pPanel->SaveAs(&strPath))
        return;
    // The program wrote the file: opening it again asks nothing, unless the user refused the
    // panel's scripts.
    std::string bytes;
    // SaveAs gives just the path, so the written bytes are read back from the file.
    if (m_pHost->MayRunScriptsWithoutAsking() && ReadWholeFile(strPath, bytes))
        TrustWrittenScriptBytes(bytes);
}

void CPanelView::OnSnapToGrid()
{
    if (m_pWindow)
        m_pWindow->SetSnapping(!m_pWindow->IsSnapping());
}

void CPanelView::OnSnapGrid()
{
    if (m_pPanel && m_pWindow)
        EditSnapGrid(*m_pPanel, *m_pWindow);
}

void CPanelView::OnInsertTool(UINT nCommand)
{
    if (IsDesignMode())
        m_pWindow->ArmInsertionTool(::GetFactory(static_cast<int>(nCommand - kFirstInsertCommand)));
}

void CPanelView::ReadModes()
{
    // Without stored values recording starts off and following starts on; a value other than 0
    // counts as 1. OnCreate calls this before the buttons are made, hence the checks below.
    CRegKey key(kSettingsKey, 0);
    m_nRecordMode = key.GetInt(kRecordModeValue, 0) != 0 ? 1 : 0;
    m_nFollowMode = key.GetInt(kFollowModeValue, 1) != 0 ? 1 : 0;
    if (m_pRecordButton)
        m_pRecordButton->SetCheck(m_nRecordMode);
    if (m_pFollowButton)
        m_pFollowButton->SetCheck(m_nFollowMode);
}

// --- hints -------------------------------------------------------------------------------------

BOOL CPanelView::IsMinimized()
{
    WINDOWPLACEMENT placement;
    // A frame whose placement cannot be read counts as not minimized, so updates go on.
    return GetFramePlacement(&placement) && placement.showCmd == SW_SHOWMINIMIZED;
}

bool CPanelView::ShowsDevicePanelInUse()
{
    CFrameWnd* pFrame = GetParentFrame();
    IZ9DeviceHost* pDevice = GetZ9DeviceHost();
    // The answer is true when the device is ready, its mixer is visible and the frame's title ends
    // with the device's name. The title text decides, not the panel's own name.
    if (!pFrame || !IsZ9DeviceReady() || !pDevice || !pDevice->IsMixerVisible())
        return false;
    CString strTitle;
    pFrame->GetWindowText(strTitle);
    return std::string_view(strTitle.c_str()).ends_with(LoadResString(nullptr, IDS_PANEL_DEVICE_NAME));
}

void CPanelView::Redraw()
{
    if (m_pWindow && m_pWindow->GetSafeHwnd())
        m_pWindow->Invalidate(TRUE);
}

void CPanelView::MoveRootTrack(int nNumber)
{
    // Keeps the number from 1 to kMaxTrackNumber - 1, whatever shift or table it came from. The
    // streams are rebuilt afterwards because they depend on the number just set.
    m_pPanel->GetRoot()->SetTrackNumber(std::clamp(nNumber, 1, CWidget::kMaxTrackNumber - 1));
    m_pPanel->BuildTrkStreams();
    Redraw();
}

void CPanelView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    if (!m_pPanel || !m_pWindow || !m_pWindow->GetSafeHwnd())
        return;
    // For several hints the pointer is no object but a plain number: a track, a time or two packed
    // words.
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    CSeq* pSeq = m_pPanel->GetSeq();
    switch (lHint) {
    case kHintTrackProps:
    case kHintTrackOutput:
    case kHintTrackVolPan:
        m_pPanel->NotifyTrackChanged(static_cast<int>(nObject));
        break;
    case kHintNowTime:
        // A minimized frame shows nothing, so following the time is skipped there.
        if (!IsMinimized())
            m_pPanel->Follow(static_cast<int>(nObject), FALSE);
        break;
    case kHintTrackEvents:
        // The streams are rebuilt before Follow, so the controls take their values from the
        // changed events, even though the time itself has not moved.
        m_pPanel->BuildTrkStreams();
        m_pPanel->GetRoot()->Invalidate();
        if (!IsMinimized() && pSeq)
            m_pPanel->Follow(pSeq->GetNowTicks(), TRUE);
        break;
    // The root's control is disabled, and the streams are rebuilt without waiting for another
    // hint.
    case kHintTrackDeleted:
        if (CWidgetCtl* pControl = m_pPanel->GetRoot()->GetControl())
            pControl->SetEnabled(FALSE);
        m_pPanel->BuildTrkStreams();
        Redraw();
        break;
    case kHintTracksShifted: {
        // The shift is signed; only tracks at or after the first moved track move with it.
        const int nShift = static_cast<int16_t>(static_cast<uint32_t>(nObject) >> 16);
        // With 0xFFFF0002 the shift is -1 and the first track index 2: a root number of 4 (index
        // 3) becomes 3, while 2 (index 1) stays.
        const int nFirst = static_cast<int>(nObject & 0xFFFF);
        const int nNumber = m_pPanel->GetRoot()->GetTrackNumber();
        if (nNumber >= 1 && nNumber - 1 >= nFirst)
            MoveRootTrack(nNumber + nShift);
        break;
    }
    case kHintTracksRemapped: {
        // Indexed by the old 0-based number, giving the new 0-based number.
        const auto* pTable = reinterpret_cast<const WORD*>(pHint);
        const int nNumber = m_pPanel->GetRoot()->GetTrackNumber();
        // Root numbers count from 1 and the table from 0: a root number of 3 reads entry 2, and a
        // 5 there makes it 6. The upper bound keeps the index below kMaxTrackNumber.
        if (pTable && nNumber >= 1 && nNumber <= CWidget::kMaxTrackNumber)
            MoveRootTrack(pTable[nNumber - 1] + 1);
        break;
    }
    case kHintInstruments:
        Redraw();
        break;
    default:
        break;
    }
}

// --- stored data -------------------------------------------------------------------------------

BOOL CPanelView::SaveViewData(CFile* pFile)
{
    if (!m_pPanel)
        return FALSE;
    // The device's own panel belongs to the device (it opens from the program's folder), not to
    // the project.
    if (ShowsDevicePanelInUse())
        return TRUE;
    // Before WriteBody, so the body can carry the current placement.
    m_pHost->StorePlacement();
    CMemFile body(1024);
    if (!m_pPanel->WriteBody(body))
        return FALSE;
    // The length has to be taken first, because Detach empties the memory file. The block is then
    // this function's to release with free.
    const auto nLength = static_cast<UINT>(body.GetLength());
    BYTE* pBytes = body.Detach();
    const std::string bytes(reinterpret_cast<const char*>(pBytes), nLength);
    free(pBytes);
    // Bytes the program wrote are its own: reading them back asks nothing, unless the user
    // refused the panel's scripts.
    if (m_pHost->MayRunScriptsWithoutAsking())
        TrustWrittenScriptBytes(bytes);
    try {
        pFile->Write(bytes.data(), nLength);
    } catch (CFileException* pError) {
        // The thrown exception object belongs to the catcher, so it is deleted here before failure
        // is reported.
        pError->Delete();
        return FALSE;
    }
    UpdateFrameTitle();
    return TRUE;
}

BOOL CPanelView::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout)
{
    // A chunk with another GUID is refused before a byte of it is read.
    if (!m_pPanel || chunkGuid != kPanelViewGuid)
        return FALSE;
    CWaitCursor wait;
    std::string bytes(cbData, '\0');
    try {
        // Fewer bytes than promised mean a cut-off chunk, which is refused before the panel sees
        // it.
        if (pFile->Read(bytes.data(), cbData) != cbData)
            return FALSE;
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    // The memory file reads straight from the string, so bytes must stay unchanged until ReadBody
    // is done. Afterwards the string is used again for the whole file.
    CMemFile body(reinterpret_cast<BYTE*>(bytes.data()), cbData);
    const BOOL bRead =
        m_pPanel->ReadBody(body, cbData, bFromLayout ? CPanel::kReadPanelFile : CPanel::kReadInstance);
    // A panel file is judged by the whole file, a project's panel by its body.
    CZentrickDoc* pDoc = GetProjectDoc();
    const CString strSource = bFromLayout ? GetLayoutFileBeingLoaded() : (pDoc ? pDoc->GetPathName() : CString());
    if (bFromLayout && !ReadWholeFile(strSource.c_str(), bytes))
        bytes.clear();
    // Set even when ReadBody failed. For a panel file that could not be read again the bytes are
    // empty.
    m_pHost->SetScriptSource(strSource.c_str(), std::move(bytes));
    if (m_pWindow && m_pWindow->GetSafeHwnd())
        m_pWindow->UpdateVerticalScroll();
    UpdateFrameTitle();
    return bRead;
}

void CPanelView::SavePlacement()
{
    WINDOWPLACEMENT placement;
    // A maximized frame stores nothing, so the last stored origin stays.
    if (!GetFramePlacement(&placement) || placement.showCmd == SW_SHOWMAXIMIZED)
        return;
    CRegKey key(kSettingsKey, 1);
    key.SetInt(kOriginXValue, placement.rcNormalPosition.left);
    key.SetInt(kOriginYValue, placement.rcNormalPosition.top);
}

void CPanelView::RestorePlacement()
{
    RECT root;
    CFrameWnd* pFrame = GetParentFrame();
    // Needs the root's size, the frame and the panel window; when one is missing the frame stays
    // as it is.
    if (!m_pPanel || !m_pPanel->GetRootRect(root) || !pFrame || !m_pWindow || !m_pWindow->GetSafeHwnd())
        return;
    WINDOWPLACEMENT placement;
    if (!GetFramePlacement(&placement))
        return;
    CRect frameRect;
    CRect viewRect;
    pFrame->GetWindowRect(&frameRect);
    GetClientRect(&viewRect);
    int nCharWidth = 0;
    int nHeight = 0;
    DialogFontSize(*this, nCharWidth, nHeight);
    // Frame size minus view size gives the borders and caption to add. With a root 300 wide,
    // characters 6 wide, a frame of 216 and a view of 200: max(300, 108) + 16 = 316.
    const int nWidth = std::max<int>(root.right - root.left, 18 * nCharWidth) + frameRect.Width() - viewRect.Width();
    const int nTotal = root.bottom - root.top + StripHeight() + frameRect.Height() - viewRect.Height();
    CRegKey key(kSettingsKey, 0);
    // Without a stored origin the frame keeps its present corner; the size comes from the panel in
    // either case.
    const int x = key.GetInt(kOriginXValue, placement.rcNormalPosition.left);
    const int y = key.GetInt(kOriginYValue, placement.rcNormalPosition.top);
    placement.rcNormalPosition = RECT{x, y, x + nWidth, y + nTotal};
    RestoreFramePlacement(placement);
    m_pWindow->ResetScroll();
}

BOOL QueryPanelClose(CWnd* pFrame)
{
    auto* pView = dynamic_cast<CPanelView*>(FindAppView(pFrame));
    // A frame that holds no panel view may close without a question.
    return !pView || pView->QueryClose();
}

CViewKind& GetPanelViewKind()
{
    // Made at the first call and kept for the run. Its GUID is the one LoadViewData accepts, and a
    // document may have several panel views.
    static CPanelViewFactory s_kind({.guid = kPanelViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = &NewView<CPanelView>,
                             .pfnFrame = &NewFrame<CPanelViewMDIFrame>,
                             .pfnFloatingFrame = &NewFrame<CPanelViewFloatingFrame>,
                             .nNameId = IDS_PANEL_VIEW_NAME,
                             .bOnePerDocument = FALSE});
    return s_kind;
}
