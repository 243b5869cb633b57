/*
 * Builds the main window, registers its commands, and runs its life from creation to closing. The
 * constructor makes the bars as objects, and creation gives them windows, then starts the timer,
 * file drops and driver notices. The timer drives power following, auto-save and a close that had
 * to wait for a script. Closing takes those services down before the framework closes the
 * projects, and starts them again if the window survives.
 */
#include "shell/ui/MainFrame.h"

#include <QEvent>

#include "engine/EngineStartup.h"
#include "foundation/RegKey.h"
#include "platform/ui/SystemPower.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiLoop.h"
#include "shell/DroppedFiles.h"
#include "platform/ui/WindowPlacement.h"
#include "script/ZelInterpreter.h"
#include "shell/ui/AboutDlg.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ExternalTools.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/FileDropTarget.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/MenuPruning.h"
#include "shell/ui/NowToolBars.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/TransportBar.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ToolWatchers.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/resources.h"
#include "uikit/ui/FlatBar.h"
#include "uikit/ui/TipDlg.h"

namespace {

constexpr const char* kPlacementValue = "Main Window";


} // namespace

// The watchers are declared before the tools menu in the class, so they exist when the menu is
// handed them and outlive it.
CMainFrame::CMainFrame()
    : m_pToolWatchers(std::make_unique<CToolWatchers>()), m_pToolsMenu(std::make_unique<CToolsMenu>(*m_pToolWatchers))
{
    // Posted, not called, so the command returns first and the exit passes through the same tests
    // in OnClose as any other close.
    AddCommand(ID_APP_EXIT, [this] { PostMessage(WM_CLOSE, 0, 0); });
    AddCommand(ID_TIP_OF_THE_DAY, [this] {
        CTipDlg dlg(this);
        dlg.DoModal();
    });
    AddCommand(ID_QUICK_START, [this] { ShowQuickStart(); });
    AddCommand(ID_APP_ABOUT, [this] {
        CAboutDlg dlg(this);
        dlg.DoModal();
    });
    AddGoToCommands();
    AddLoopPunchCommands();
    AddResetCommand();
    AddAutomationCommands();
    AddAudioEngineCommand();
    for (size_t nRow = 0; nRow < m_toolBars.size(); ++nRow)
        m_toolBars[nRow] = MakeToolBar(static_cast<int>(nRow));
    m_pTransportBar = std::make_unique<CTransportBar>();
    AddToolBarCommands();
    AddTrackStateCommands();
    AddHelpCommands();
    AddKeyboardCommand();
    AddWindowCommands();
    AddTransportCommands();
    // Rows without an update function get only their command handler.
    for (const CMainFrameCommand* pRow : GetMainFrameCommands()) {
        AddCommand(pRow->nID, pRow->pfnCommand);
        if (pRow->pfnUpdate)
            AddUpdateCommandUI(pRow->nID, pRow->pfnUpdate);
    }
}

void CMainFrame::PruneMenus()
{
    m_bMenusPruned = true;
    if (CMenu* pMenu = GetMenu())
        PruneMenu(pMenu->GetSafeHmenu());
    // Every project window made so far (a project opened at start may restore several), not
    // only the active one: each shows its own menu once it is activated.
    for (CMDIChildWnd* pChild : ProjectWindows())
        if (CMenu* pMenu = pChild->GetMenu())
            PruneMenu(pMenu->GetSafeHmenu());
    DrawMenuBar();
}

// Defined here because the header only declares the types its owning pointers hold, and destroying
// them needs the full types.
CMainFrame::~CMainFrame() = default;

void CMainFrame::ShowQuickStart()
{
    const CStartupDialogs* pDialogs = GetStartupDialogs();
    if (!pDialogs || !pDialogs->pfnQuickStart)
        return;
    CRegKey user("", TRUE, kHiveCurrentUser);
    // A missing value counts as 1. The dialog changes the number through the pointer, and it is
    // written back afterwards.
    int nShowAgain = user.GetInt(kShowQuickStartValue, 1);
    pDialogs->pfnQuickStart(this, &nShowAgain);
    user.SetInt(kShowQuickStartValue, nShowAgain);
}

void CMainFrame::OpenDroppedFiles(const std::vector<CString>& paths)
{
    for (const CString& strPath : paths) {
        // Play lists are tried first; a path taken as one is not also opened as a project.
        if (OpenIfPlayList(strPath))
            continue;
        if (IsDroppableProjectFile(strPath))
            GetZentrickDocTemplate()->OpenDocumentFile(strPath, TRUE);
    }
}

// Any -1 makes the framework give up the window, so the steps that can fail come before the timer,
// the drop target and the driver notices are started.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.CreateForFrame(this))
        return -1;
    if (!CreateToolBars())
        return -1;
    m_menuManager.AttachToFrame(this);
    m_menuManager.SetKeyTextSource(&CommandKeyText);
    for (const CToolBarRow& row : GetToolBarTable())
        m_menuManager.AddToolBarImagesFrom(row.nResource, row.nBitmap);
    m_menuManager.AddConsoleViewImage();
    SetToolTips();
    SetTimer(kAutoSaveTimer, 500);
    m_pDropTarget = std::make_unique<CFileDropTarget>([this](const std::vector<CString>& paths) { OpenDroppedFiles(paths); });
    m_pDropTarget->Register(this);
    // The driver tells the frame of MTC it hears while stopped, from its own thread.
    m_nQuarterFrameMsg = RegisterWindowMessage(kQuarterFrameMessageName);
    // The posting function is installed before the driver is given a window to notify, so the
    // first notice already has its way into the user-interface queue.
    SetSeqCorePostMessage([](void* hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam) {
        MSG msg{};
        msg.hwnd = static_cast<HWND>(hWnd);
        msg.message = uMessage;
        msg.wParam = wParam;
        msg.lParam = lParam;
        return PostUiMessage(msg);
    });
    SetQuarterFrameNotify(m_hWnd, m_nQuarterFrameMsg);
    StartPowerWatch();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    // The base class must succeed first: it creates the client window that is subclassed here.
    return CMDIFrameWnd::OnCreateClient(lpcs, pContext) && m_mdiHost.SubclassWindow(m_hWndMDIClient);
}

void CMainFrame::RestorePlacement()
{
    const CRegKey key("", FALSE, kHiveCurrentUser);
    BYTE bytes[kWindowPlacementBytes] = {};
    WINDOWPLACEMENT placement;
    // The stored value must have the exact size, decode, and be accepted by the system. If one of
    // these fails, the window is shown maximised instead. A successful call also applies the show
    // state, so nothing more is needed.
    if (key.GetBinary(kPlacementValue, bytes, static_cast<int>(kWindowPlacementBytes))
            == static_cast<int>(kWindowPlacementBytes)
        && WindowPlacementFromBytes(bytes, kWindowPlacementBytes, placement)
        && ::SetWindowPlacement(m_hWnd, &placement))
        return;
    ShowWindow(SW_SHOWMAXIMIZED);
}

void CMainFrame::SavePlacement()
{
    WINDOWPLACEMENT placement;
    // A minimised window leaves the earlier stored placement in force, and the bars' layout is not
    // saved either.
    if (!::GetWindowPlacement(m_hWnd, &placement) || placement.showCmd == SW_SHOWMINIMIZED)
        return;
    const auto bytes = WindowPlacementToBytes(placement);
    CRegKey key("", TRUE, kHiveCurrentUser);
    key.SetBinary(kPlacementValue, bytes.data(), static_cast<int>(bytes.size()));
    // The bars' layout is kept with the placement it was made for.
    SaveToolBarState();
}

void CMainFrame::SetStatusText(const char* pszText)
{
    if (!m_wndStatusBar.m_hWnd)
        return;
    m_wndStatusBar.SetPaneText(0, pszText);
    m_wndStatusBar.UpdateWindow();
}

// Both refusals come before anything is shut down, so a refused close leaves the timer and drops
// working.
void CMainFrame::OnClose()
{
    if (IsAppPlaying()) {
        WarningBeep();
        return;
    }
    // A running script holds its document: stop it, and close once it has ended.
    if (IsZelRunning()) {
        CZelInterpreter::Get().RequestStop();
        // OnTimer sees this flag on a later tick and posts a new close, which goes through these
        // tests from the start.
        m_bCloseAfterScript = TRUE;
        return;
    }
    KillTimer(kAutoSaveTimer);
    SetQuarterFrameNotify(nullptr, 0);
    // Must come before the base class closes, while the window and its bars still exist to be
    // measured.
    SavePlacement();
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    // Kept in a local because the base class may destroy the window, and the frame with it; the
    // members are touched again only if the handle is still a window.
    const HWND hWnd = m_hWnd;
    CMDIFrameWnd::OnClose();
    // A project that refused to close keeps the program running: its auto-save and file drops
    // go on.
    if (IsWindow(hWnd)) {
        SetTimer(kAutoSaveTimer, 500);
        SetQuarterFrameNotify(m_hWnd, m_nQuarterFrameMsg);
        if (m_pDropTarget)
            m_pDropTarget->Register(this);
    }
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    HardwareStateTimer(this, static_cast<UINT>(nIDEvent));
    if (nIDEvent == kAutoSaveTimer) {
        FollowPowerState();
        if (m_bCloseAfterScript && !IsZelRunning()) {
            // Cleared before posting, so later ticks do not post the close again.
            m_bCloseAfterScript = FALSE;
            PostMessage(WM_CLOSE);
        }
    }
    AutoSaveTimer(static_cast<UINT>(nIDEvent));
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::UpdateTimeDisplays(int nNowTicks, CSeq* pSeq)
{
    if (!pSeq)
        return;
    // The bar object exists from the constructor on, but its window only after creation, so the
    // handle is what is tested.
    if (m_pTransportBar->m_hWnd && m_pTransportBar->IsVisible())
        m_pTransportBar->ShowNowTime(nNowTicks, pSeq);
    for (const auto& pBar : m_toolBars) {
        // Only bars of the now-time kind pass the cast; the others in the array are skipped.
        if (auto* pNowBar = dynamic_cast<CToolBarNow*>(pBar.get()); pNowBar && pNowBar->m_hWnd && pNowBar->IsVisible())
            pNowBar->ShowNowTime(nNowTicks, pSeq);
    }
}

void CMainFrame::InvalidateStatusBar()
{
    if (m_wndStatusBar.m_hWnd)
        m_wndStatusBar.Invalidate();
}
