#pragma once
// The program's MDI main window: its menu, the MDI client that holds the projects' frames, a
// plain status pane, and timer 1, which every 500 ms gives the open projects their auto-save
// check. Closing is refused while playing; otherwise the window placement is kept for the next
// start.
// Thread: user-interface thread. Owned by its window.
#include <array>
#include <memory>
#include <vector>

#include "platform/ui/CMDIFrameWnd.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ui/CoolMenuManager.h"
#include "shell/ui/MainStatusBar.h"

// The main frame's resource id: its title string, menu and icon.
constexpr UINT IDR_MAINFRAME = 156;
constexpr UINT kAutoSaveTimer = 1;
// Whether a plain start shows the quick start.
constexpr const char* kShowQuickStartValue = "ShowQuickStart";
constexpr UINT kHardwareAudioGraph = 1;
constexpr UINT kHardwareMidiOutputs = 2;
constexpr const char* kQuarterFrameMessageName = "ZentrickQuarterFrameNotify";
// Power events, numbered as the system's power broadcasts are.
constexpr UINT kPowerQuerySuspend = 0;
constexpr UINT kPowerSuspend = 4;
constexpr UINT kPowerResumeCritical = 6;
constexpr UINT kPowerResumeSuspend = 7;
constexpr UINT kPowerResumeAutomatic = 18;

// Posted to the frame whenever the program is activated: the tools' files are looked at.
constexpr UINT WM_CHECK_TOOL_WATCHERS = 0x806E;

class CControlBar;
class CFlatBar;
class CToolsMenu;
class CToolWatchers;
class CTransportBar;
class COleDropTarget;
class CSeq;
class CSystemPowerClient;

class CZentrickDoc;

// The project the transport commands work on: the active one, after stopping it when the engine
// plays its song; null when there is none or the stop changed what is active.
CZentrickDoc* GetTransportProject();

class CMainFrame : public CMDIFrameWnd
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Opens, each in turn, the dropped files that are projects; others are ignored.
    void OpenDroppedFiles(const std::vector<CString>& paths);

    // Puts the window where "Main Window" says (a 44-byte placement); maximised without one.
    void RestorePlacement();
    // Takes the commands that are not offered out of the frame's menu and every project
    // window's, once start-up has found what the machine offers (the hardware device); project
    // frames made after that prune their own menus.
    void PruneMenus();
    bool AreMenusPruned() const { return m_bMenusPruned; }
    // The status pane's text; nothing while the status bar has no window.
    void SetStatusText(const char* pszText);

    // Idle work's side of the frame.
    // The time displays (the transport bar and the Position tool bar) show the now time of
    // pSeq.
    void UpdateTimeDisplays(int nNowTicks, CSeq* pSeq);
    void InvalidateStatusBar();
    CMainStatusBar& GetStatusBar() { return m_wndStatusBar; }
    // Bits of the hardware the frame holds released (bit 0 the audio graph, bit 1 the hardware
    // MIDI outputs); only SuspendHardware and ResumeHardware change them.
    UINT m_nSuspendedHardware = 0;
    bool IsAudioGraphSuspended() const { return (m_nSuspendedHardware & kHardwareAudioGraph) != 0; }
    // Releases the hardware of nBits, unless some of it is released already: the MIDI outputs
    // close, and a running audio graph of the active project stops (between hints 28 and 29).
    BOOL SuspendHardware(UINT nBits);
    // Takes back the hardware of nBits when some of it is released: the MIDI outputs open
    // again; the audio graph waits for the next play.
    BOOL ResumeHardware(UINT nBits);
    // The program became active or inactive: with "ReleaseWaveForOtherApps" on and nothing
    // playing, the audio graph is given away while inactive and taken back on return.
    void OnActivateApp(BOOL bActive);
    bool IsAppActive() const { return m_bAppActive; }
    // The system's power events (kPowerQuerySuspend ...): FALSE refuses a suspend while playing
    // or recording; a suspend releases the MIDI outputs and the audio graph, a resume takes back
    // what the program may hold while it is active or not.
    BOOL OnPowerEvent(UINT nEvent);
    // The driver heard MTC quarter frames of format nFormat (0..3) while stopped: by the
    // application's "SmpteSwitchMode" the engine's song switches to the SMPTE/MTC clock (asking
    // first, or not), takes the format and starts MTC playback.
    void OnQuarterFramesDetected(int nFormat);
    // The registered message the driver posts them with; its wParam is the format.
    UINT GetQuarterFrameMessage() const { return m_nQuarterFrameMsg; }

    // The tool bar of a row of the tool-bar table (MainFrameBars.h); null out of range.
    CFlatBar* GetToolBar(int nRow) const;
    // The large transport bar: floating, hidden at first.
    CTransportBar* GetTransportBar() const { return m_pTransportBar.get(); }
    // The Tools menu's programs and the files handed to them (ExternalTools.h).
    CToolsMenu& GetToolsMenu() { return *m_pToolsMenu; }
    CToolWatchers& GetToolWatchers() { return *m_pToolWatchers; }

    // Whether a menu of the menu bar is open (a tracked popup menu does not count).
    bool IsInMenuLoop() const { return m_bInMenuLoop; }
    // The envelope menus' ids prompt from the envelope menu of the active project on screen
    // (an empty text without one); other ids as the framework answers.
    void GetMessageString(UINT nID, CString& rMessage) const override;

    // Switches the flat look of every tool bar; "FlatToolbars" keeps it when the frame closes.
    void ToggleFlatToolBars();
    BOOL AreToolBarsFlat() const { return m_bFlatToolBars; }
    // Gives every control bar of the program tool tips, or takes them away, as the program's
    // tool-tip switch says.
    void SetToolTips();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // On the frame, a tool bar or a dock bar (not in the projects' area, whose views have
    // menus of their own): the tool-bar list.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    // While a menu or modal dialog waits and a song plays, the time displays and the playing
    // project follow the now time, and the transport notices the end of the pass.
    void OnEnterIdle(UINT nWhy, HWND hWho);
    // The song clipboard's formats, promised by a copy: written when someone reads one (nothing
    // without a song, nothing for a format no song is written in); emptied as the frame goes.
    void OnRenderFormat(UINT nFormat);
    void OnRenderAllFormats();
    // A popup of the frame's menu bar opens: the one after the File menu gets the plug-ins.
    void OnMenuPopup(HMENU hPopup);
    // The View menu opens: one console entry per installed hardware system.
    void OnViewMenuPopup(HMENU hPopup);
    // The Window menu opens: one entry per project window, hidden ones too (MainFrameWindows.cpp).
    void OnWindowMenuPopup(HMENU hPopup);

private:
    void SavePlacement();
    // The tool bars, docked in their rows at the top, then the saved layout unless the
    // command line asked for the default one; FALSE when a bar could not be made.
    BOOL CreateToolBars();
    void DockToolBars();
    void SaveToolBarState();
    void AddToolBarCommands();
    // Mute, solo and arm all (MainFrameTracks.cpp).
    void AddTrackStateCommands();
    // The read-me and the web site (MainFrameHelp.cpp).
    void AddHelpCommands();
    // The system's power manager (MainFramePower.cpp): listening starts with the frame; the
    // inhibitor follows the transport on every tick of timer 1.
    void StartPowerWatch();
    void FollowPowerState();
    void OnSystemSleep(bool bSuspending);
    // The on-screen keyboard program (MainFrameKeyboard.cpp).
    void AddKeyboardCommand();
    // Cascade, tile, arrange and the Window menu's list of windows (MainFrameWindows.cpp).
    void AddWindowCommands();
    // The project windows in the order they were made.
    std::vector<CMDIChildWnd*> ProjectWindows() const;
    // Shows or hides a bar; a bar shown outside the frame floats at the frame's centre.
    void ToggleControlBar(CControlBar* pBar);
    // The tool bar chooser, its boxes showing which bars show and the flat look.
    void ChooseToolBars();
    void AddGoToCommands();
    // Loop, punch and marker commands (LoopPunchCommands.cpp).
    void AddLoopPunchCommands();
    // The reset of every output (ResetCommand.cpp).
    void AddResetCommand();
    // Automation snapshot, arming and playback (AutomationCommands.cpp).
    void AddAutomationCommands();
    // Starting and stopping the audio graph (AudioEngineCommand.cpp).
    void AddAudioEngineCommand();
    void RunOrStopAudioEngine();
    // Reset's part of the audio: the graph runs or stops as the command does, and the dropout
    // this makes is counted and acknowledged at once.
    void ToggleAudioGraphForReset();
    void ResetOutputs();
    // Play, stop, rewind, record and their kin (TransportCommands.cpp).
    void AddTransportCommands();
    // The quick start (as the start offers it) on demand; "ShowQuickStart" takes its check box.
    void ShowQuickStart();

    CMainStatusBar m_wndStatusBar;
    std::array<std::unique_ptr<CFlatBar>, 11> m_toolBars;
    std::unique_ptr<CTransportBar> m_pTransportBar;
    BOOL m_bFlatToolBars = TRUE;
    std::unique_ptr<COleDropTarget> m_pDropTarget;   // accepts dropped files while open
    bool m_bMenusPruned = false;
    bool m_bAppActive = true;
    bool m_bInMenuLoop = false;
    UINT m_nQuarterFrameMsg = 0;                     // registered at creation
    CMDIHost m_mdiHost;                              // the MDI client's subclass and docking host
    CCoolMenuManager m_menuManager;                  // the tool bars' pictures in the menus
    std::unique_ptr<CToolWatchers> m_pToolWatchers;
    std::unique_ptr<CToolsMenu> m_pToolsMenu;
    std::vector<HWND> m_windowItems;                 // the Window menu's list as it last opened
    std::unique_ptr<CSystemPowerClient> m_pPower;
    bool m_bSleeping = false;                        // between the notices before and after a suspend
    BOOL m_bCloseAfterScript = FALSE;                // a close waits for a stopped script to end
};
