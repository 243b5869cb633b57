#pragma once
// The application: starts the program in a fixed order (single instance, settings root,
// resources, the engine on its driver, the project template, the main frame, the command line's
// file, the window placement) and stops it in reverse; runs the idle work (now-time hints,
// auto-save) and the key routing of the message loop.
// Thread: user-interface thread; one object for the run.
#include <memory>
#include <vector>

#include "foundation/PitchStr.h"
#include "platform/base/CString.h"

#include "shell/ui/KeyBindings.h"
#include "shell/ui/RecentFileList.h"
#include "uikit/UserPath.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/BaseApp.h"

// The main window's accelerator table.
constexpr UINT IDR_MAIN_ACCELERATORS = 200;

class CBaseAppView;
class CCmdUI;
class CCommandLineInfoExt;
class CMainFrame;
class CRegKeyBase;
class CSingleInstance;
class CZentrickDoc;

// What detected MTC time code does ("SmpteSwitchMode").
enum ESmpteSwitchMode
{
    kSmpteAsk = 0,                   // ask before switching the clock
    kSmpteSwitchWithoutAsking = 1,
    kSmpteFollowSmpteClockOnly = 2,  // only a song already on the SMPTE/MTC clock follows
    kSmpteNever = 3,
};

class CZentrickApp : public CBaseApp
{
public:
    CZentrickApp();
    ~CZentrickApp() override;

    // Before any window: FALSE ends the program (another instance runs, the engine failed).
    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle(LONG lCount) override;
    BOOL IsIdleMessage(MSG* pMsg) override;

    // Opens a project file (single-document mode closes the open one first); null on failure.
    CZentrickDoc* OpenDocumentFile(LPCTSTR lpszFileName);
    CMainFrame* GetMainFrame() const;

    // Boxes by string id or text, with the exclamation icon.
    int WarningBoxById(UINT nID, UINT nHelpId) override;
    int WarningBox(const char* pszText, UINT nHelpId) override;
    // The interface language and character set that start-up set (uikit/InterfaceCharSet.h).
    BOOL IsJapanese() override;
    BOOL IsGerman() override;
    BOOL IsItalian() override;
    BOOL IsShiftJisCharSet() override;
    BYTE GetCharSet() override;

    // Help through the program's help file, for the help command nCommand.
    void WinHelp(DWORD_PTR dwData, UINT nCommand);
    // File commands: a new project from a chosen template; the recent-file list's entries.
    void OnFileNewFromTemplate();
    BOOL OnOpenRecentFile(UINT nID);
    // The list fills the menu; while playing in single-document mode its entries are greyed.
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    // The recent-file list's entries, for the quick start.
    std::vector<CRecentFileName> GetRecentFileNames(const CString& strCurrentFolder) const override;

    // The command line, as main() was given it (without the program's name).
    void SetCommandLine(int argc, char** argv);

    // Playback of the active song: start (nothing while playing or without a song), stop, and
    // the idle service that notices the end of the pass and clears the flags.
    void StartPlayback();
    void StopPlayback();
    void ServiceTransport();
    // The transport's service while a menu or modal dialog waits: only while playing.
    void ServiceTransportWhileIdle() override;
    // The now time of the transport's sequence (the one that plays, or played last), in the
    // main frame's time displays and as hint 13 to its project (when it changed since the idle
    // work last sent it).
    void FollowPlayingNowTime();
    // The same at most once per polling period (m_nNewTimeUpdateDeltaMs), as idle work follows
    // it, for a loop that turns faster than the displays need to change.
    void FollowPlayingNowTimeWhenDue();

    // The remembered folders, each falling back to the one before it that it names.
    CUserPath m_pathWrk{0, "WrkFolder", nullptr};
    CUserPath m_pathTpl{0, "TplFolder", &m_pathWrk};
    CUserPath m_pathZel{0, "ZelFolder", &m_pathWrk};
    CUserPath m_pathLayout{0, "LayoutFolder", &m_pathWrk};
    CUserPath m_pathWav{0, "WavFileFolder", nullptr};
    CUserPath m_pathVideo{0, "VideoFileFolder", &m_pathWav};
    CUserPath m_pathSysx{0, "SysxFileFolder", &m_pathWrk};
    CUserPath m_pathPlayList{0, "PlayListFolder", &m_pathWrk};
    CUserPath m_pathGroove{0, "GrooveFolder", &m_pathWrk};
    CUserPath m_pathPanel{0, "PanelFolder", &m_pathWrk};
    CUserPath m_pathHelp{0, "HelpFolder", nullptr};
    // What keys and panel controls are bound to.
    CKeyBindings m_keyBindings;
    // The File menu's last projects: 8 entries, read from the settings at start-up.
    CRecentFileList m_recentFiles{ID_FILE_MRU_FILE1, "Recent File List", "File%d", 8};

    bool m_bPlaying = false;      // set by the transport commands
    bool m_bIdleSeen = false;     // start-up is over: the first idle moment came
    bool m_bRecording = false;
    int m_nAutoSaveMinutes = 0;
    int m_nAutoSaveChanges = 0;
    int m_nAuditionDuration = 3;   // seconds
    // Options read at start-up.
    bool m_bPatchCachingOff = false;
    bool m_bAutoCrossfade = false;
    bool m_bWinEat1stClick = false;
    bool m_bAskSysxAutoSend = false;
    bool m_bAllowUnArmedRecord = false;
    bool m_bReleaseWaveForOtherApps = true;
    int m_nSmpteSwitchMode = 0;   // ESmpteSwitchMode: how detected MTC is followed
    bool m_bCopyrightNotice = false;   // new songs get a copyright line (Japanese interface)
    int m_nNewTimeUpdateDeltaMs = 50;
    // The last now times idle work sent: to the project that plays (or the active one), and to
    // the active project while another plays; -1 before the first.
    int m_nLastNowSent = -1;
    int m_nLastActiveNowSent = -1;
    int m_nLanguage = 0;
    BYTE m_nCharSet = 0;

    // Start-up and shut-down steps (AppStartup.cpp).
    CString m_strInstallFolder;        // the shared install folder, without a trailing separator
    CString m_strHelpPath;             // the help file beside the program
    CString m_strAppName;              // m_pszAppName's text: the main window's title
    bool m_bDefaultToolBars = false;   // the command line asked for the default tool bar layout
    // The message loop (AppLoop.cpp): the program's own tracking loops hand their messages over
    // with code 0x8001 to be dispatched.
    BOOL ProcessMessageFilter(int nCode, MSG* pMsg) override;
    // The main window's accelerators (resource 200); keys reach them only through a view.
    HACCEL m_hAccelTable = nullptr;

private:
    // Key-down routing through the focused view, and Ctrl+Tab / Ctrl+F6 among the view frames
    // (AppKeyRouting.cpp); TRUE when the key was consumed.
    BOOL RouteKeyThroughView(MSG* pMsg);
    BOOL CycleViewFrames(MSG* pMsg, CBaseAppView* pView);
    // Whether the view's own table gives the key another command than the main table does (a
    // panel's Ctrl+A redoes there): the view, not the main table, translates it then.
    bool IsKeyOfTheView(CBaseAppView* pView, const MSG* pMsg) const;

    BOOL StartEngine();
    // Start-up and shut-down steps (AppStartup.cpp).
    // strFile: the full path of the command line's file, handed to a program that runs already.
    BOOL AcquireSingleInstance(const CString& strFile);
    void ReadInstallFolders();
    // The first start of an installation: settings migration marker and the audio folders.
    BOOL SetUpFirstStart(CRegKeyBase& machine);
    void TuneAudioEngine(const CRegKeyBase& machine);
    CCommandLineInfoExt ParseCommandLine();
    BOOL InitPlugInManagers();
    BOOL EnumeratePlugIns();
    void ShutDownPlugInManagers();
    void ShowStartupDialogs();
    // When the user closed every output (or input) while devices exist; a configuration that
    // never chose its ports is not asked.
    void WarnAboutMissingMidiPorts();
    void ReadSettings();
    // A new project from the start-up template when there is one; FALSE when none was made.
    BOOL OnFileNew();
    void OnFileOpen();

    std::unique_ptr<CSingleInstance> m_pSingleInstance;
    std::vector<CString> m_args;
    bool m_bEngineStarted = false;
    CPitchStr m_pitchSpeller;   // spells the diatonic note names while the engine runs
    int m_nPlugInManagersStarted = 0;   // managers initialised, in their order
    // The view kinds, by the command that opens each one's view.
    CViewFactoryRegistry m_viewKinds;
    bool m_bViewKindsStarted = false;   // InitViewFactories ran; ExitViewFactories is owed
    DWORD m_dwLastIdleTimer = 0;
    bool m_bIdleTimerSeen = false;
};

CZentrickApp* GetZentrickApp();

// Timer 1 of the main frame: marks the projects that are due for an auto-save (not while
// playing).
void AutoSaveTimer(UINT nIDEvent);
// Idle work (not while playing): saves the projects that are due.
void AutoSavePass();
