#include "shell/ui/ZentrickApp.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "automation/AutomationHooks.h"
#include "automation/Z9Device.h"
#include "editing/EngineEditTransport.h"
#include "editing/FocusedViewTracks.h"
#include "editing/InsertTrackMidiConnection.h"
#include "engine/EngineStartup.h"
#include "engine/PatchCache.h"
#include "engine/Transport.h"
#include "fileio/SongFile.h"
#include "foundation/HighResClock.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "foundation/ThreadMsg.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "model/CallbackTimers.h"
#include "model/Seq.h"
#include "platform/base/InterfaceLanguage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/ProgramLog.h"
#include "platform/base/Registry.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/IdleDelay.h"
#include "platform/ui/CView.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiResources.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/AppAudition.h"
#include "shell/ui/AppIdle.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/AppSettings.h"
#include "shell/ui/AutomationServer.h"
#include "shell/ui/CommandLineInfoExt.h"
#include "shell/ui/DdeServer.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/SysxAutoSend.h"
#include "shell/ui/FileOpenDlg.h"
#include "shell/ui/InstrMgrHostApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/NewProject.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/SystemClipboardLink.h"
#include "shell/ui/RecordedEnvelopes.h"
#include "shell/ui/SplashWnd.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/CommandAvailability.h"
#include "shell/resources.h"
#include "shell/ui/resources.h"
#include "uikit/ActiveSong.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/ColorPens.h"
#include "uikit/ui/FocusedAppViewTracks.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/StripControlDrawing.h"
#include "plugins/GmSynthSoundFonts.h"
#include "plugins/SoundFontBanks.h"
#include "platform/seqdriver/SeqCore.h"

namespace {

std::unique_ptr<CGmSynthSoundFonts>& SoundFontDevices()
{
    static std::unique_ptr<CGmSynthSoundFonts> pDevices;
    return pDevices;
}

// SoundFont banks play on the built-in synth of the driver the engine runs on; with another
// driver there is no device and the feature stays off.
void StartSoundFontBanks()
{
    const PFNSEQCORESOURCE pfnCore = GetEngineSeqCoreSource();
    auto* pCore = dynamic_cast<CSeqCore*>(pfnCore ? pfnCore() : SeqCoreGetObject());
    if (!pCore || !pCore->GetSynth())
        return;
    SoundFontDevices() = std::make_unique<CGmSynthSoundFonts>(pCore->GetSynth());
    SoundFontStartup(SoundFontDevices().get());
}

void StopSoundFontBanks()
{
    SoundFontShutdown();
    SoundFontDevices().reset();
}

constexpr WPARAM kSysCommandClose = 0xF060;
constexpr DWORD kIdleTimerSpacingMs = 500;
constexpr UINT kNcMouseMove = 0x00A0;

// Interface languages by their registry names; the position is the language code.
constexpr const char* kLanguages[] = {"English", "Japanese", "German", "French", "Spanish", "Portuguese", "Italian"};

CZentrickApp* g_pZentrickApp = nullptr;

// Hint 13 with the project's now time when it differs from the last one sent (nLastSent),
// shown first in the main frame's time displays when pFrame is given.
void SendNowTimeHint(CZentrickDoc* pProject, int& nLastSent, CMainFrame* pFrame)
{
    CSeq* pSeq = pProject->GetSeq();
    if (!pSeq)
        return;
    const int nNow = pSeq->GetNowTicks();
    if (nNow == nLastSent)
        return;
    nLastSent = nNow;
    if (pFrame)
        pFrame->UpdateTimeDisplays(nNow, pSeq);
    pProject->NotifyViews(nullptr, kHintNowTime, reinterpret_cast<void*>(static_cast<intptr_t>(nNow)));
}

// High-resolution time of the last transport poll while playing.
LONGLONG g_llLastTransportPoll = 0;

// While playing, the transport is serviced at most once every nDeltaMs of the high-resolution
// clock; a clock that went backwards polls at once.
bool IsTransportPollDue(int nDeltaMs)
{
    const LONGLONG llNow = GetHighResMsec();
    if (llNow >= g_llLastTransportPoll && llNow - g_llLastTransportPoll <= nDeltaMs)
        return false;
    g_llLastTransportPoll = llNow;
    return true;
}

// How long until IsTransportPollDue answers true again, at least 1 ms.
UINT MsUntilTransportPoll(int nDeltaMs)
{
    const LONGLONG llSince = GetHighResMsec() - g_llLastTransportPoll;
    if (llSince < 0 || llSince > nDeltaMs)
        return 1;
    return static_cast<UINT>(nDeltaMs - llSince + 1);
}

} // namespace

CZentrickApp::CZentrickApp()
{
    g_pZentrickApp = this;
    AddCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    AddCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    // Opening closes the open project, which is refused while playing.
    const auto updateFileCommand = [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!(m_bPlaying && GetSingleDocMode())); };
    AddUpdateCommandUI(ID_FILE_NEW, updateFileCommand);
    AddUpdateCommandUI(ID_FILE_OPEN, updateFileCommand);
    AddCommand(ID_FILE_NEW_FROM_TEMPLATE, [this] { OnFileNewFromTemplate(); });
    AddUpdateCommandUI(ID_FILE_NEW_FROM_TEMPLATE, updateFileCommand);
    AddCommandEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT nID) { return OnOpenRecentFile(nID); });
    AddUpdateCommandUI(ID_FILE_MRU_FILE1, [this](CCmdUI* pCmdUI) { OnUpdateRecentFileMenu(pCmdUI); });
}

CZentrickApp::~CZentrickApp()
{
    g_pZentrickApp = nullptr;
}

CZentrickApp* GetZentrickApp()
{
    return g_pZentrickApp;
}

void CZentrickApp::SetCommandLine(int argc, char** argv)
{
    m_args.clear();
    for (int i = 1; i < argc; ++i)
        m_args.emplace_back(argv[i]);
}

BOOL CZentrickApp::InitApplication()
{
    SetIniFile(kProgramIniFile, kProgramIniSection);
    // A running program is handed the file to open, with its full path: it may run in
    // another folder.
    const CCommandLineInfoExt startInfo = ParseCommandLine();
    CString strHandedOver;
    if (startInfo.m_nShellCommand == CCommandLineInfoExt::FileOpen) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(startInfo.m_strFileName.c_str(), error);
        strHandedOver = error ? startInfo.m_strFileName : CString(path.lexically_normal().c_str());
    }
    if (!AcquireSingleInstance(strHandedOver))
        return FALSE;

    SetRegistryKey(GetRegistryProductKey());
    m_pszProfileName = GetProfileVersionName();
    m_strAppName = LoadResString(nullptr, IDR_MAINFRAME);
    m_pszAppName = m_strAppName.c_str();
    ReadInstallFolders();

    const CRegKey machine("", FALSE, kHiveLocalMachine);
    CString strLanguage;
    machine.GetString("Language", "Russian", strLanguage);
    SetInterfaceLanguage(InterfaceLanguageFromSetting(strLanguage.c_str()));
    InstallQtTranslations();
    m_nLanguage = 0;
    for (int i = 0; i < static_cast<int>(std::size(kLanguages)); ++i) {
        if (strLanguage.CompareNoCase(kLanguages[i]) == 0)
            m_nLanguage = i;
    }
    if (!StartEngine())
        return FALSE;
    if (const CActivityMonitorSteps* pMonitor = GetActivityMonitorSteps())
        pMonitor->pfnInit();
    m_nCharSet = m_nLanguage == 1 ? 128 : 0;
    SetInterfaceLanguageCode(m_nLanguage);
    SetInterfaceCharSet(m_nCharSet);
    m_bCopyrightNotice = m_nLanguage == 1;
    CreateFonts(m_nLanguage == 1 ? 9 : 8, m_nCharSet, 600);
    CreatePalette();
    if (const PFNNOTATIONFONTSTEP pfnNotationFont = GetNotationFontStep(); pfnNotationFont && !pfnNotationFont())
        WarningBoxById(IDS_NOTATION_FONT_MISSING, 0);
    g_bMultiColMenus = CRegKey("", FALSE, kHiveCurrentUser).GetInt("MultiCol Menus", 1) != 0;
    if (ParseCommandLine().IsPlainStart())
        ShowSplash(2000);
    if (!InitPlugInManagers())
        return FALSE;
    // The view framework initialises every registered view kind as it takes the registry.
    if (!RegisterViewKinds(m_viewKinds) || !SetViewFactoryRegistry(&m_viewKinds))
        return FALSE;
    SetFocusedViewTracksFn(&GetFocusedAppViewTracks);
    InstallSystemClipboard();
    // The hardware device's commands are offered only while the device is present.
    CreateZ9Controller();
    SetHardwareMixerReadyHook([] { return IsZ9DeviceReady() != FALSE; });
    return TRUE;
}

BOOL CZentrickApp::StartEngine()
{
    CRegKey machine("", TRUE, kHiveLocalMachine);
    if (!SetUpFirstStart(machine))
        return FALSE;
    int nCore = machine.GetInt("Core", 0);
    if (nCore != 0 && nCore != 16 && nCore != 32 && nCore != 2000)
        nCore = 32;
    machine.SetInt("Core", nCore);

    // The engine starts and stops the instrument definitions with itself.
    CEngineStartupHooks hooks;
    hooks.pfnStartInstrumentDefinitions = StartInstrumentDefinitions;
    hooks.pfnStopInstrumentDefinitions = StopInstrumentDefinitions;
    if (const PFNSEQCORESOURCE pfnCore = GetEngineSeqCoreSource())
        hooks.pfnGetSeqCore = pfnCore;
    SetEngineStartupHooks(hooks);
    HandAudioBackendToEngine(ReadIniString("AudExtDLL", ""));
    EngineStartupSettings settings;
    settings.nDriverMode = nCore;
    switch (StartSequencerEngine(settings)) {
    case kEngineStartOk:
        break;
    case kEngineAlreadyOpen:
        WarningBoxById(IDS_ENGINE_ALREADY_OPEN, 0);
        return FALSE;
    case kEngineAudioLibraryMissing:
        WarningBoxById(IDS_ENGINE_AUDIO_MISSING, 0);
        break;
    case kEngineAudioLibraryBad:
        WarningBoxById(IDS_ENGINE_AUDIO_BAD, 0);
        break;
    case kEngineAudioOutOfMemory:
        WarningBoxById(IDS_ENGINE_AUDIO_MEMORY, 0);
        break;
    case kEngineAudioHardwareFailed:
        WarningBoxById(IDS_ENGINE_AUDIO_HARDWARE, 0);
        break;
    default:
        WarningBoxById(IDS_ENGINE_UNKNOWN, 0);
        // An unknown audio answer leaves the engine open; it must not outlive the failed start.
        if (IsSequencerEngineOpen())
            StopSequencerEngine();
        return FALSE;
    }
    m_bEngineStarted = true;
    TuneAudioEngine(machine);
    SetInstrMgrHost(&GetInstrMgrHostApp());
    SetDiatonicSpeller(&m_pitchSpeller);
    if (!LoadInstrumentFilesAtStartup())
        WarningBoxById(IDS_CANNOT_OPEN_MASTER_INS, 0);
    StartSoundFontBanks();
    // Edits of a playing song pause the engine's own transport; the event filter and the time
    // properties read the song the user is working in.
    InstallEngineEditTransport();
    InstallAppAudition();
    InstallRecordedEnvelopeWriter();
    InstallAutomationFactories();
    InstallUndoAutomation();
    InstallSongFileLink();
    SetActiveSongLookup(&GetActiveSeq);
    return TRUE;
}

BOOL CZentrickApp::InitInstance()
{
    // The start writes settings in many places; the settings file is written once for them all
    // (each write would rewrite the whole file), before the start's own dialogs.
    std::optional<CRegistrySaveBatch> startWrites(std::in_place);
    // The framework runs InitInstance only; the application's first phase comes before it.
    if (!InitApplication())
        return FALSE;
    // Other programs reach the program on the session bus from here on, through the start's
    // own dialogs too (a modal dialog runs a loop of its own); until the start has ended they
    // are told that it is busy.
    SetDdeServerStarting(TRUE);
    StartDdeServer();
    StartAutomationServer();
    ReadSettings();
    InitColorTable();
    // Strip controls share one font, pens and arrow images while any of them exists.
    InstallStripControlDrawing();
    SetToolTipsActive(CRegKey("", FALSE, kHiveCurrentUser).GetInt("ToolTips", 1) != 0);
    GetZentrickDocTemplate();
    m_hAccelTable = LoadAccelerators(IDR_MAIN_ACCELERATORS);
    if (!InitViewFactories())
        return FALSE;
    m_bViewKindsStarted = true;
    if (!EnumeratePlugIns())
        return FALSE;

    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME))
        return FALSE;
    m_pMainWnd = pMainFrame;

    // The command line's project to open; without one, a new project.
    const CCommandLineInfoExt cmdInfo = ParseCommandLine();
    // A file that does not open has been reported by name; the start goes on with a new project.
    const bool bOpened = cmdInfo.m_nShellCommand == CCommandLineInfoExt::FileOpen
        && OpenDocumentFile(cmdInfo.m_strFileName) != nullptr;
    if (!bOpened && !OnFileNew()) {
        CloseSplash(FALSE);
        return FALSE;
    }
    // The device's buses are named by the project, so the link starts once one is open; what
    // it found decides which commands the menus keep.
    StartZ9Device();
    pMainFrame->PruneMenus();
    pMainFrame->RestorePlacement();
    pMainFrame->UpdateWindow();
    startWrites.reset();
    if (cmdInfo.IsPlainStart()) {
        CloseSplash(FALSE);
        ShowStartupDialogs();
    }

    SetSingleDocMode(TRUE);
    SetDdeServerStarting(FALSE);
    return TRUE;
}

int CZentrickApp::ExitInstance()
{
    // No script from outside runs on what the steps below take down.
    StopAutomationServer();
    StopDdeServer();
    // A start that failed while the splash showed leaves no splash behind.
    if (GetSplashWnd())
        CloseSplash(TRUE);
    // Our promises on the system clipboard cannot be kept once the program has gone.
    GetSeqClipboard().Release();
    RemoveSystemClipboard();
    // The device is told of the exit while its ports are still open.
    ShutdownZ9Device();
    SetHardwareMixerReadyHook(nullptr);
    if (m_bEngineStarted) {
        // The indicator polls the driver, so it stops first.
        if (const CActivityMonitorSteps* pMonitor = GetActivityMonitorSteps())
            pMonitor->pfnShutdown();
        SetActiveSongLookup(nullptr);
        RemoveUndoAutomation();
        RemoveAutomationFactories();
        RemoveRecordedEnvelopeWriter();
        RemoveAppAudition();
        RemoveEngineEditTransport();
        SetDiatonicSpeller(nullptr);
        StopSoundFontBanks();
        SetInstrMgrHost(nullptr);
        StopSequencerEngine();
        m_bEngineStarted = false;
    }
    ShutDownPlugInManagers();
    ExitColorTable();
    if (m_bViewKindsStarted) {
        ExitViewFactories();
        m_bViewKindsStarted = false;
    }
    if (GetViewFactoryRegistry() == &m_viewKinds) {
        SetFocusedViewTracksFn(nullptr);
        SetViewFactoryRegistry(nullptr);
    }
    m_pSingleInstance.reset();
    return CBaseApp::ExitInstance();
}

BOOL CZentrickApp::IsJapanese()
{
    return GetInterfaceLanguageCode() == kLanguageJapanese;
}

BOOL CZentrickApp::IsGerman()
{
    return GetInterfaceLanguageCode() == 2;
}

BOOL CZentrickApp::IsItalian()
{
    return GetInterfaceLanguageCode() == 6;
}

BOOL CZentrickApp::IsShiftJisCharSet()
{
    return GetInterfaceCharSet() == kShiftJisCharSet;
}

BYTE CZentrickApp::GetCharSet()
{
    return GetInterfaceCharSet();
}

CMainFrame* CZentrickApp::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

CZentrickDoc* CZentrickApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (OpenIfPlayList(lpszFileName))
        return nullptr;
    auto* pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(lpszFileName));
    if (pDoc) {
        pDoc->NotifyViews(nullptr, kHintGraphRebuilding, nullptr);
        pDoc->NotifyViews(nullptr, kHintGraphRebuilt, nullptr);
        // Asked once, as soon as the project is there: the banks go out when it gets the
        // hardware.
        ConfirmSysxAutoSend(pDoc);
    }
    return pDoc;
}

BOOL CZentrickApp::OnFileNew()
{
    auto* pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    if (!pDoc)
        return FALSE;
    const CString strTemplate = GetNormalTemplatePath();
    std::error_code error;
    if (std::filesystem::exists(strTemplate.c_str(), error))
        OpenOrNewProject(pDoc, strTemplate);
    else
        InitNewProjectAutomation(pDoc);
    return TRUE;
}

void CZentrickApp::OnFileOpen()
{
    CFileOpenDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    switch (GetOpenFileKind(strPath)) {
    case 1:
        m_pathTpl.SetFolder(strPath, TRUE);
        break;
    case 2:
        m_pathPanel.SetFolder(strPath, TRUE);
        // Panels are not projects.
        WarningBoxById(IDS_NOT_SUPPORTED_PANEL, 0);
        return;
    default:
        SetWorkFolder(strPath);
        break;
    }
    OpenDocumentFile(strPath);
}

namespace {

// A warning shown while the splash shows comes above it: the splash lets others cover it for
// the box's time.
class CSplashLowered
{
public:
    CSplashLowered() { SetSplashTopmost(FALSE); }
    ~CSplashLowered() { SetSplashTopmost(TRUE); }
    CSplashLowered(const CSplashLowered&) = delete;
    CSplashLowered& operator=(const CSplashLowered&) = delete;
};

} // namespace

int CZentrickApp::WarningBoxById(UINT nID, UINT nHelpId)
{
    CSplashLowered lowered;
    return AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION, nHelpId ? nHelpId : kHelpWarning);
}

int CZentrickApp::WarningBox(const char* pszText, UINT nHelpId)
{
    CSplashLowered lowered;
    return AfxMessageBox(pszText, MB_OK | MB_ICONEXCLAMATION, nHelpId);
}

BOOL CZentrickApp::PreTranslateMessage(MSG* pMsg)
{
    if (m_bPlaying && pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == kSysCommandClose && m_pMainWnd
        && pMsg->hwnd == m_pMainWnd->m_hWnd)
        return TRUE;
    if (CThreadMsg::Dispatch(*pMsg))
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000)
        && pMsg->wParam == 'K' && m_pMainWnd) {
        ::PostMessage(m_pMainWnd->m_hWnd, WM_COMMAND, ID_ON_SCREEN_KEYBOARD, 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000)
        && pMsg->wParam == 'U' && m_pMainWnd && !m_bPatchCachingOff && GetActiveSeq() && AnyPortCachesPatches()) {
        ::PostMessage(m_pMainWnd->m_hWnd, WM_COMMAND, ID_UPDATE_PATCH_CACHE, 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)
        return RouteKeyThroughView(pMsg);
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL CZentrickApp::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == kNcMouseMove)
        return FALSE;
    if (pMsg->message == WM_TIMER) {
        const DWORD dwNow = GetUiTime();
        if (m_bIdleTimerSeen && dwNow - m_dwLastIdleTimer < kIdleTimerSpacingMs)
            return FALSE;
        m_bIdleTimerSeen = true;
        m_dwLastIdleTimer = dwNow;
        return TRUE;
    }
    return CWinApp::IsIdleMessage(pMsg);
}

BOOL CZentrickApp::OnIdle(LONG lCount)
{
    const BOOL bMore = CWinApp::OnIdle(lCount);
    if (lCount < 0)
        return bMore;
    // Said once, for whoever times the start (the start-up benchmark waits for it).
    if (!m_bIdleSeen) {
        m_bIdleSeen = true;
        ProgramLog("start-up done: first idle");
    }
    CCallbackTimers::GetInstance().OnIdle();
    for (CZentrickDoc* pDoc : GetOpenProjects())
        pDoc->ApplyQueuedModifiedFlags();
    // The now time is followed in the project that plays (else the active one) and, when it is
    // another, in the active project too; while playing, at most once per polling period.
    CZentrickDoc* pActive = GetActiveProjectDoc();
    CZentrickDoc* pTarget = m_bPlaying ? FindProjectOfSeq(CTransport::GetPlaySequence()) : pActive;
    CMainFrame* pFrame = GetMainFrame();
    // Not playing: the status bar looks for a new dropout; the active project's audio graph is
    // rebuilt when it asks to be.
    if (!m_bPlaying && pFrame)
        pFrame->GetStatusBar().CheckDropout();
    if (!m_bPlaying && pActive)
        RebuildFilterGraphIfDue(pActive, pFrame);
    const bool bPolled = !m_bPlaying || IsTransportPollDue(m_nNewTimeUpdateDeltaMs);
    if (bPolled && pTarget)
        SendNowTimeHint(pTarget, m_nLastNowSent, pFrame);
    if (pActive && pActive != pTarget)
        SendNowTimeHint(pActive, m_nLastActiveNowSent, nullptr);
    if (!m_bPlaying)
        AutoSavePass();
    else if (bPolled)
        ServiceTransport();
    // While playing, idle work goes on at the polling rate: every display that moves with the
    // play follows the polled now time, and more calls would only keep a core busy.
    if (m_bPlaying && !bMore)
        DelayNextIdle(MsUntilTransportPoll(m_nNewTimeUpdateDeltaMs));
    return bMore || m_bPlaying;
}

void CZentrickApp::FollowPlayingNowTime()
{
    if (CZentrickDoc* pPlaying = FindProjectOfSeq(CTransport::GetPlaySequence()))
        SendNowTimeHint(pPlaying, m_nLastNowSent, GetMainFrame());
}

void CZentrickApp::FollowPlayingNowTimeWhenDue()
{
    if (m_bPlaying && IsTransportPollDue(m_nNewTimeUpdateDeltaMs))
        FollowPlayingNowTime();
}

void AutoSaveTimer(UINT nIDEvent)
{
    CZentrickApp* pApp = GetZentrickApp();
    if (nIDEvent != kAutoSaveTimer || !pApp || pApp->m_bPlaying)
        return;
    const DWORD dwNow = GetUiTime();
    for (CZentrickDoc* pDoc : GetOpenProjects())
        pDoc->CheckAutoSaveDue(dwNow, pApp->m_nAutoSaveMinutes, pApp->m_nAutoSaveChanges);
}

void AutoSavePass()
{
    for (CZentrickDoc* pDoc : GetOpenProjects())
        pDoc->AutoSaveIfDue();
}
