/*
 * Builds and runs the explorer window: a splitter with the folder tree in column 0 and the file
 * list in column 1, between a tool bar and a status bar. CreateFrame makes the base frame, then
 * the panes, then the bars, and CreateBars ties tree, list, status bar and frame part together at
 * its end. Commands come in through RouteCommand, which finds their row in kCommands and calls a
 * method here; the methods reach the panes through GetExplorerView and GetTree and do without a
 * pane that is null. Settings live partly in members and partly in the panes, and SaveViewData and
 * LoadViewData carry them through a CExplorerViewData record.
 */
#include "views/ui/ExplorerViewFrame.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <vector>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/base/CFile.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/WinDefs.h"
#include "model/Seq.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/CommandRows.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/ToolBarButtonMenu.h"
#include "views/ExplorerViewData.h"
#include "views/ui/ExplorerShell.h"
#include "views/ui/ExplorerView.h"

namespace {

// The frames' view kind.
const GUID kExplorerFrameKind{0x8BB28001, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
// Positions in the tool bar, not command ids, so they must follow the button order of
// IDR_EXPLORER. Slot 10 is widened for the bus label and combo, and the width of slot 9 serves as
// the unit of spacing there.
constexpr int kBusSlot = 10;
constexpr int kBusSpacerSlot = 9;
// The tree's starting width equals the starting value of m_nTreeWidth, the width that ShowFolders
// brings back.
constexpr int kInitialTreeWidth = 200;
constexpr int kInitialListWidth = 100;

using CExplorerCommand = CWindowCommand<CExplorerViewFrame>;

// The list styles in the order the Views button cycles through them.
constexpr int kStyleCycle[] = {kListLargeIcons, kListSmallIcons, kListList, kListDetails};

// Pairs a menu command with its list style. The table is searched by id, so its order is free and
// need not follow kStyleCycle.
struct CStyleCommand
{
    UINT nID;
    int nStyle;
};
constexpr CStyleCommand kStyleCommands[] = {{ID_EXPLORER_LARGE_ICONS, kListLargeIcons},
                                            {ID_EXPLORER_SMALL_ICONS, kListSmallIcons},
                                            {ID_EXPLORER_LIST, kListList},
                                            {ID_EXPLORER_DETAILS, kListDetails}};

// An id outside the table gives the details style, so callers get a usable style in any case.
int StyleOfCommand(UINT nID)
{
    for (const CStyleCommand& command : kStyleCommands)
        if (command.nID == nID)
            return command.nStyle;
    return kListDetails;
}

// Update handler for commands that stay enabled even when they have nothing to act on; their
// handlers test for missing panes themselves.
void Enable(CExplorerViewFrame&, CCmdUI& cmdUI)
{
    cmdUI.Enable(TRUE);
}

// A row holds the first and last id it covers, the handler and the update handler. The list styles
// share one row, 59408 to 59411, which is why that handler passes nID on to tell them apart. New
// style ids must stay inside that range or get a row of their own.
const CExplorerCommand kCommands[] = {
    {ID_EXPLORER_UP, ID_EXPLORER_UP, [](CExplorerViewFrame& f, UINT) { f.OnMoveUp(); }, &Enable},
    {ID_EXPLORER_REFRESH, ID_EXPLORER_REFRESH, [](CExplorerViewFrame& f, UINT) { f.OnRefresh(); }, &Enable},
    {ID_EXPLORER_FILE_MANAGER, ID_EXPLORER_FILE_MANAGER, [](CExplorerViewFrame& f, UINT) { f.OnOpenFileManager(); },
     &Enable},
    {ID_EXPLORER_PLAY, ID_EXPLORER_PLAY, [](CExplorerViewFrame& f, UINT) { f.OnPlay(); },
     [](CExplorerViewFrame& f, CCmdUI& cmdUI) { f.OnUpdatePlay(cmdUI); }},
    {ID_EXPLORER_STOP, ID_EXPLORER_STOP, [](CExplorerViewFrame& f, UINT) { f.OnStop(); }, &Enable},
    {ID_EXPLORER_AUTO_PREVIEW, ID_EXPLORER_AUTO_PREVIEW, [](CExplorerViewFrame& f, UINT) { f.OnAutoPreview(); },
     [](CExplorerViewFrame& f, CCmdUI& cmdUI) {
         cmdUI.Enable(TRUE);
         cmdUI.SetCheck(f.IsAutoPreview() ? 1 : 0);
     }},
    {ID_EXPLORER_VIEWS, ID_EXPLORER_VIEWS, [](CExplorerViewFrame& f, UINT) { f.OnCycleViews(); }, &Enable},
    {ID_EXPLORER_SMALL_ICONS, ID_EXPLORER_DETAILS, [](CExplorerViewFrame& f, UINT nID) { f.OnSetListStyle(nID); },
     [](CExplorerViewFrame& f, CCmdUI& cmdUI) {
         CExplorerView* pView = f.GetExplorerView();
         cmdUI.Enable(pView != nullptr);
         // Runs once for each style id in the row's range, so the mark lands on the item whose
         // style the list has now.
         cmdUI.SetRadio(pView && pView->GetList().GetListStyle() == StyleOfCommand(cmdUI.m_nID));
     }},
    {ID_EXPLORER_ARRANGE, ID_EXPLORER_ARRANGE, [](CExplorerViewFrame& f, UINT) { f.OnArrange(); },
     [](CExplorerViewFrame& f, CCmdUI& cmdUI) {
         CExplorerView* pView = f.GetExplorerView();
         // Without a view the style counts as details, which leaves the command disabled by the
         // test below.
         const int nStyle = pView ? pView->GetList().GetListStyle() : kListDetails;
         cmdUI.Enable(nStyle == kListLargeIcons || nStyle == kListSmallIcons);
     }},
    {ID_EXPLORER_FOLDERS, ID_EXPLORER_FOLDERS, [](CExplorerViewFrame& f, UINT) { f.OnToggleFolders(); },
     [](CExplorerViewFrame& f, CCmdUI& cmdUI) {
         cmdUI.Enable(TRUE);
         // The mark means that the folders are shown, the reverse of the flag.
         cmdUI.SetCheck(f.AreFoldersHidden() ? 0 : 1);
     }},
    {ID_EXPLORER_FIT_STATUS, ID_EXPLORER_FIT_STATUS, [](CExplorerViewFrame& f, UINT) { f.FitStatusBar(); }, nullptr},
};

} // namespace

CExplorerViewFrame::CExplorerViewFrame(CFrameWnd& frame) : CAppView(ID_VIEW_EXPLORER), m_frame(frame) {}

CExplorerViewFrame::~CExplorerViewFrame() = default;

// Null before the splitter has a window, and also when the pane is of another class. CreateClient
// relies on the second case to refuse a wrong view.
CExplorerView* CExplorerViewFrame::GetExplorerView() const
{
    return m_splitter.m_hWnd ? dynamic_cast<CExplorerView*>(m_splitter.GetPane(0, 1)) : nullptr;
}

CFolderTreeView* CExplorerViewFrame::GetFolderTreeView() const
{
    return m_splitter.m_hWnd ? dynamic_cast<CFolderTreeView*>(m_splitter.GetPane(0, 0)) : nullptr;
}

COurShellTree* CExplorerViewFrame::GetTree() const
{
    CFolderTreeView* pTreeView = GetFolderTreeView();
    return pTreeView ? &pTreeView->GetTree() : nullptr;
}

// --- creation ----------------------------------------------------------------------------------

int CExplorerViewFrame::CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase)
{
    // The splitter makes the panes: the frame's own creation makes no view of the context's.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // Holds the context's view maker while the base creation runs. An empty function stands in its
    // place meanwhile, so the base finds nothing to make.
    std::function<CView*()> newView;
    if (pContext)
        std::swap(newView, pContext->m_newView);
    const int nCreated = createBase();
    // The maker goes back before the result is tested: CreateClient needs it for the list pane,
    // and the caller's context is whole again even on failure.
    if (pContext)
        std::swap(newView, pContext->m_newView);
    if (nCreated == -1 || !CreateClient(pContext))
        return -1;
    return CreateBars() ? 0 : -1;
}

BOOL CExplorerViewFrame::CreateClient(CCreateContext* pContext)
{
    if (!m_splitter.CreateStatic(&m_frame, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The context's own maker wins; a plain CExplorerView is made when there is no context or its
    // maker is empty.
    const std::function<CView*()> newExplorer =
        pContext && pContext->m_newView ? pContext->m_newView : [] { return static_cast<CView*>(new CExplorerView); };
    if (!m_splitter.CreateView(0, 0, [] { return new CFolderTreeView; }, CSize(kInitialTreeWidth, 100), pContext)
        || !m_splitter.CreateView(0, 1, newExplorer, CSize(kInitialListWidth, 100), pContext)
        || !GetExplorerView()) {
        // Destroying the splitter also destroys a pane that was already made, so a half-built
        // client does not stay behind.
        m_splitter.DestroyWindow();
        return FALSE;
    }
    // The minimum width of 0 lets the column be closed completely, which ShowFolders does to hide
    // the tree.
    m_splitter.SetColumnInfo(0, kInitialTreeWidth, 0);
    // FALSE makes the list the active view without notifying it, since the bars it works with do
    // not exist yet.
    m_frame.SetActiveView(GetExplorerView(), FALSE);
    return TRUE;
}

BOOL CExplorerViewFrame::CreateBars()
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!m_toolBar.CreateEx(&m_frame, TBSTYLE_FLAT, dwStyle) || !m_toolBar.LoadToolBar(IDR_EXPLORER))
        return FALSE;
    // A single text pane, which FitStatusBar stretches over the whole width.
    static const UINT kIndicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(&m_frame) || !m_statusBar.SetIndicators(kIndicators, 1))
        return FALSE;
    m_toolBar.LoadBitmap(IDB_EXPLORER_BUTTONS);

    // The preview-bus label and combo share the widened last slot.
    CRect rcSpacer;
    m_toolBar.GetItemRect(kBusSpacerSlot, &rcSpacer);
    const int nSpacer = rcSpacer.Width();
    const int a = g_nFontAveCharWidth;
    // For a separator the last argument is its width in pixels, not an image index. With an
    // average character width of 6 and a spacer of 8 the slot becomes 30 * 6 + 2 * 8 = 196 pixels
    // wide. Its rectangle must be read again afterwards, as the label and combo are placed from
    // it.
    m_toolBar.SetButtonInfo(kBusSlot, IDC_EXPLORER_BUS, TBBS_SEPARATOR, 30 * a + 2 * nSpacer);
    CRect rcSlot;
    m_toolBar.GetItemRect(kBusSlot, &rcSlot);
    const CString strLabel(LoadResString(nullptr, IDS_EXPLORER_BUS_LABEL));
    CClientDC dc(&m_toolBar);
    // The text is measured in the font the label gets below, otherwise the label could cut it off.
    // The old font goes back before the device context ends.
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    const CSize sizeLabel = dc.GetTextExtent(strLabel);
    dc.SelectObject(pOld);
    const int x = rcSlot.left + 2 * nSpacer + 2;
    const CRect rcLabel(x, rcSlot.top + 2, x + sizeLabel.cx, rcSlot.bottom);
    // The height of a drop-down combo box includes its opened list, so 18 text lines bound the
    // list and not the closed box.
    const CRect rcCombo(rcLabel.right, rcSlot.top, rcLabel.right + nSpacer + 25 * a,
                        rcSlot.top + 18 * g_nFontLineHeight);
    if (!m_busLabel.Create(strLabel, WS_CHILD | WS_VISIBLE | SS_RIGHT, rcLabel, &m_toolBar)
        || !m_busCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rcCombo, &m_toolBar,
                              IDC_EXPLORER_BUS))
        return FALSE;
    m_busLabel.SetFont(&g_fontDialog);
    m_busCombo.SetFont(&g_fontDialog);

    // Both steps are needed for the Views button: the extended style draws the arrow, and
    // TBBS_DROPDOWN makes the arrow send its own notification, which OnBarNotify answers with the
    // menu.
    m_toolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const int nViews = m_toolBar.CommandToIndex(ID_EXPLORER_VIEWS);
    m_toolBar.SetButtonStyle(nViews, m_toolBar.GetButtonStyle(nViews) | TBBS_DROPDOWN);

    // From here on tree, list and view receive plain pointers to one another, to the status bar
    // and to this part. Both panes must therefore exist, and creation fails if either is missing.
    CExplorerView* pView = GetExplorerView();
    COurShellTree* pTree = GetTree();
    if (!pView || !pTree)
        return FALSE;
    FillBusCombo();
    pView->GetList().AssociateTree(pTree);
    pTree->AssociateList(&pView->GetList());
    pTree->SetFrame(this);
    pView->GetList().SetStatusBar(&m_statusBar);
    pView->GetList().SetExplorerView(pView);
    pView->SetFrame(this);
    // Hands over the starting bus, so that view and frame part agree before the user has picked
    // one.
    pView->SetPreviewBus(m_dwPreviewBus);
    m_frame.RecalcLayout();
    FitStatusBar();
    return TRUE;
}

// Rebuilds the combo from the buses of the sequence's audio document. Without a view, sequence or
// audio document it stays empty.
void CExplorerViewFrame::FillBusCombo()
{
    m_busCombo.ResetContent();
    CExplorerView* pView = GetExplorerView();
    CSeq* pSeq = pView ? pView->GetSeq() : nullptr;
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudio)
        return;
    for (int i = 0; i < pAudio->GetVirtualBusCount(); ++i) {
        const int nItem = m_busCombo.AddString(pAudio->GetVirtualBusDescription(i));
        // The bus number travels as item data, so reading a choice back does not depend on the row
        // where AddString put the text.
        m_busCombo.SetItemData(nItem, static_cast<DWORD_PTR>(i));
        // If the current bus is not among those listed, no row is selected and m_dwPreviewBus
        // keeps its value.
        if (static_cast<DWORD>(i) == m_dwPreviewBus)
            m_busCombo.SetCurSel(nItem);
    }
}

// --- the frame's hooks -------------------------------------------------------------------------

BOOL CExplorerViewFrame::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return RouteToCommandRows(std::span<const CExplorerCommand>(kCommands), *this, &m_frame, nID, nCode, pExtra,
                              pHandlerInfo);
}

BOOL CExplorerViewFrame::OnControlCommand(WPARAM wParam, LPARAM)
{
    // Other controls and other combo notifications return FALSE, which leaves them to the caller.
    if (LOWORD(wParam) != IDC_EXPLORER_BUS || HIWORD(wParam) != CBN_SELCHANGE)
        return FALSE;
    const int nSel = m_busCombo.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the bus then stays as it was.
    if (nSel >= 0) {
        m_dwPreviewBus = static_cast<DWORD>(m_busCombo.GetItemData(nSel));
        if (CExplorerView* pView = GetExplorerView())
            pView->SetPreviewBus(m_dwPreviewBus);
    }
    return TRUE;
}

BOOL CExplorerViewFrame::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    // Covers the arrow part of the Views button. Pressing the button itself arrives as a command
    // and runs OnCycleViews.
    return ShowToolBarButtonMenu(lParam, ID_EXPLORER_VIEWS, IDR_EXPLORER_VIEWS_MENU, &m_frame, pResult);
}

void CExplorerViewFrame::SizeFrame(UINT, int, int, const std::function<void()>& sizeBase)
{
    // The base lays out the frame first; FitStatusBar then works with the settled client width.
    sizeBase();
    FitStatusBar();
}

void CExplorerViewFrame::BeforeDestroy()
{
    // Stopping goes through the view, so it has to happen while the splitter can still supply it.
    OnStop();
    // Saves the settings for the next explorer.
    UnregisterInstance(dynamic_cast<CBaseDocument*>(m_frame.GetActiveDocument()));
}

// --- commands ----------------------------------------------------------------------------------

void CExplorerViewFrame::OnPlay()
{
    CExplorerView* pView = GetExplorerView();
    if (!m_bPreviewing && pView && pView->PlaySelection())
        m_bPreviewing = true;
}

// If StopPreview reports failure the flag stays set, so the button remains checked and a later
// stop tries again.
void CExplorerViewFrame::OnStop()
{
    CExplorerView* pView = GetExplorerView();
    if (m_bPreviewing && pView && pView->StopPreview())
        m_bPreviewing = false;
}

void CExplorerViewFrame::OnAutoPreview()
{
    // A running preview ends whichever way the switch is turned.
    OnStop();
    m_bAutoPreview = !m_bAutoPreview;
}

// Besides setting the button's state, this is where the end of a preview is noticed: m_bPreviewing
// is cleared at the first update after the view has gone idle.
void CExplorerViewFrame::OnUpdatePlay(CCmdUI& cmdUI)
{
    CExplorerView* pView = GetExplorerView();
    // The files have played out: the button pops out.
    if (m_bPreviewing && pView && pView->IsPreviewIdle()) {
        pView->StopPreview();
        m_bPreviewing = false;
    }
    cmdUI.Enable(TRUE);
    cmdUI.SetCheck(m_bPreviewing ? 1 : 0);
    // The bus cannot be changed during a preview. The view is asked as well, because it may still
    // be busy while m_bPreviewing is off.
    if (m_busCombo.m_hWnd)
        m_busCombo.EnableWindow(!m_bPreviewing && (!pView || pView->IsPreviewIdle()));
}

void CExplorerViewFrame::OnMoveUp()
{
    COurShellTree* pTree = GetTree();
    HTREEITEM hItem = pTree ? pTree->GetSelectedItem() : nullptr;
    HTREEITEM hParent = hItem ? pTree->GetParentItem(hItem) : nullptr;
    // Covers a missing tree, no selection and a top-level item, none of which has a folder above
    // it.
    if (!hParent)
        return;
    pTree->SelectItem(hParent);
    pTree->EnsureVisible(hParent);
}

// Refreshes the list in any case, but rebuilds the tree only while it is shown.
void CExplorerViewFrame::OnRefresh()
{
    CExplorerView* pView = GetExplorerView();
    if (!pView)
        return;
    pView->GetList().RefreshList();
    COurShellTree* pTree = GetTree();
    if (m_bFoldersHidden || !pTree)
        return;
    // Taken as a copy before Populate, so the list's folder can be selected again whatever the
    // rebuilding does to the tree's selection.
    const CString strFolder = pView->GetList().GetFolder();
    pTree->Populate(TRUE);
    if (!strFolder.IsEmpty())
        pTree->SelectPath(strFolder);
}

void CExplorerViewFrame::OnOpenFileManager()
{
    CExplorerView* pView = GetExplorerView();
    if (pView && !pView->GetList().GetFolder().IsEmpty())
        OpenDesktopFile(pView->GetList().GetFolder());
}

void CExplorerViewFrame::OnCycleViews()
{
    CExplorerView* pView = GetExplorerView();
    if (!pView)
        return;
    const int nStyle = pView->GetList().GetListStyle();
    const auto* pAt = std::find(std::begin(kStyleCycle), std::end(kStyleCycle), nStyle);
    // Steps to the next entry and wraps at the end: details is at index 3, and (3 + 1) % 4 = 0
    // leads back to large icons. A style missing from the table also starts at index 0.
    const size_t nNext = pAt == std::end(kStyleCycle) ? 0 : (pAt - std::begin(kStyleCycle) + 1) % std::size(kStyleCycle);
    pView->GetList().SetListStyle(kStyleCycle[nNext]);
}

void CExplorerViewFrame::OnSetListStyle(UINT nID)
{
    if (CExplorerView* pView = GetExplorerView())
        pView->GetList().SetListStyle(StyleOfCommand(nID));
}

void CExplorerViewFrame::OnArrange()
{
    // The icon styles place their items in cells from the list's top left already.
    if (CExplorerView* pView = GetExplorerView())
        pView->GetList().Invalidate();
}

void CExplorerViewFrame::OnToggleFolders()
{
    // The hidden flag serves directly as the wish to show: hidden folders are shown, shown ones
    // are hidden.
    ShowFolders(m_bFoldersHidden);
    FitStatusBar();
}

void CExplorerViewFrame::ShowFolders(bool bShow)
{
    CFolderTreeView* pTreeView = GetFolderTreeView();
    // Nothing to do when the state already matches. Without this test a second hide would store 0
    // as the tree's width.
    if (!pTreeView || bShow == !m_bFoldersHidden)
        return;
    if (bShow) {
        m_splitter.SetColumnInfo(0, m_nTreeWidth, 0);
        pTreeView->ShowWindow(SW_SHOW);
    } else {
        int nMin = 0;
        // The width must be read before the column is set to 0, as it is what the next show
        // restores.
        m_splitter.GetColumnInfo(0, m_nTreeWidth, nMin);
        m_splitter.SetColumnInfo(0, 0, 0);
        pTreeView->ShowWindow(SW_HIDE);
    }
    m_bFoldersHidden = !bShow;
    // SetColumnInfo only records widths; the panes move when the layout is recalculated.
    m_splitter.RecalcLayout();
}

// Gives the tree's width while the folders are shown and the list's while they are hidden, or 0
// before the splitter exists. ApplyViewData picks the column by the same rule.
int CExplorerViewFrame::GetShownColumnWidth() const
{
    int nWidth = 0;
    int nMin = 0;
    if (m_splitter.m_hWnd)
        m_splitter.GetColumnInfo(m_bFoldersHidden ? 1 : 0, nWidth, nMin);
    return nWidth;
}

// Called after each resize too, so text that the list has put in the pane is lost then.
void CExplorerViewFrame::FitStatusBar()
{
    if (!m_statusBar.m_hWnd)
        return;
    CRect rc;
    m_frame.GetClientRect(&rc);
    m_statusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, rc.Width());
    m_statusBar.SetPaneText(0, "");
}

void CExplorerViewFrame::UpdateTitle()
{
    m_frame.OnUpdateFrameTitle(TRUE);
}

// --- the application view ----------------------------------------------------------------------

CBaseAppViewFactory* CExplorerViewFrame::GetFactory()
{
    return &GetExplorerViewFactory();
}

void CExplorerViewFrame::GetCaption(CString& strCaption)
{
    strCaption = LoadResString(nullptr, IDS_EXPLORER_CAPTION);
    CExplorerView* pView = GetExplorerView();
    if (pView && !pView->GetList().GetFolder().IsEmpty())
        strCaption += " - " + pView->GetList().GetFolder();
}

BOOL CExplorerViewFrame::SaveViewData(CFile* pFile)
{
    CExplorerViewData data;
    GetFramePlacement(&data.placement);
    data.bFoldersHidden = m_bFoldersHidden;
    CExplorerView* pView = GetExplorerView();
    data.nListStyle = pView ? pView->GetList().GetListStyle() : kListDetails;
    data.bAutoPreview = m_bAutoPreview;
    data.dwPreviewBus = m_dwPreviewBus;
    data.nColumnWidth = GetShownColumnWidth();
    // The saved folder is the tree's selection; without a tree the record keeps its initial
    // folder.
    if (COurShellTree* pTree = GetTree())
        pTree->GetSelectedFolderPath(data.strFolder);
    const auto bytes = data.ToBytes();
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

BOOL CExplorerViewFrame::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL)
{
    // Id and size are tested before anything is read, so a refused record leaves the file position
    // alone.
    if (chunkGuid != kExplorerViewGuid || cbData != kExplorerViewDataBytes)
        return FALSE;
    std::vector<BYTE> bytes(kExplorerViewDataBytes);
    CExplorerViewData data;
    // The record is read and parsed completely before it is applied, so a failure here changes no
    // setting.
    if (!ReadRecordBytes(pFile, bytes.data(), kExplorerViewDataBytes)
        || !CExplorerViewData::FromBytes(bytes.data(), bytes.size(), data))
        return FALSE;
    ApplyViewData(data);
    return TRUE;
}

void CExplorerViewFrame::ApplyViewData(const CExplorerViewData& data)
{
    RestoreFramePlacement(data.placement);
    // A width of 0 or less means that none was known at saving, and the current layout stays.
    if (data.nColumnWidth > 0 && data.nColumnWidth != GetShownColumnWidth() && m_splitter.m_hWnd) {
        // The saved width belongs to the column that was visible at saving: the list's if the
        // folders were hidden, the tree's otherwise.
        if (data.bFoldersHidden)
            m_splitter.SetColumnInfo(1, data.nColumnWidth, 0);
        else
            m_splitter.SetColumnInfo(0, data.nColumnWidth, 0);
        m_splitter.RecalcLayout();
    }
    if (static_cast<bool>(data.bFoldersHidden) != m_bFoldersHidden)
        ShowFolders(!data.bFoldersHidden);
    CExplorerView* pView = GetExplorerView();
    if (pView && pView->GetList().GetListStyle() != data.nListStyle)
        pView->GetList().SetListStyle(data.nListStyle);
    m_bAutoPreview = data.bAutoPreview != FALSE;
    if (data.dwPreviewBus != m_dwPreviewBus) {
        // The saved bus is taken over only if the combo lists it. Otherwise the present bus stays,
        // in the combo and in the view alike.
        for (int i = 0; i < m_busCombo.GetCount(); ++i) {
            if (m_busCombo.GetItemData(i) != data.dwPreviewBus)
                continue;
            m_busCombo.SetCurSel(i);
            m_dwPreviewBus = data.dwPreviewBus;
            if (pView)
                pView->SetPreviewBus(m_dwPreviewBus);
            break;
        }
    }
    // Folder names are told apart by letter case here, so only the same path counts as the
    // same folder.
    std::error_code error;
    COurShellTree* pTree = GetTree();
    // The form with an error code returns false instead of throwing, so a folder that is gone or
    // unreadable leaves the present selection in place.
    if (pTree && pView && data.strFolder != pView->GetList().GetFolder()
        && std::filesystem::is_directory(data.strFolder.str(), error))
        pTree->SelectPath(data.strFolder);
    FitStatusBar();
}

CViewKind& GetExplorerViewFactory()
{
    // Built on the first call and shared by all callers, so the kind can be compared by address.
    static CViewKind s_kind({.guid = kExplorerViewGuid,
                             .hostId = kExplorerFrameKind,
                             .pfnNewView = &NewView<CExplorerView>,
                             .pfnFrame = &NewFrame<CExplorerViewMDIFrame>,
                             .pfnFloatingFrame = &NewFrame<CExplorerViewFloatingFrame>,
                             .nIconId = IDI_EXPLORER,
                             .bOnePerDocument = FALSE});
    return s_kind;
}

CExplorerViewFrame* FindExplorerViewFrame(CWnd* pWnd)
{
    return dynamic_cast<CExplorerViewFrame*>(pWnd ? pWnd->GetParentFrame() : nullptr);
}
