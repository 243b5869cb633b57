// The steps of the application's start and end that stand apart from the main sequence in
// ZentrickApp.cpp: single instance, install folders, the first start of an installation, the
// audio engine's tuning, the command line, the plug-in managers and the start-up dialogs.
#include <filesystem>

#include "foundation/RegKey.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "instruments/InstrMgrHost.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/ui/SingleInstance.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/AppSettings.h"
#include "shell/ui/CommandLineInfoExt.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"

namespace {

constexpr const char* kMakerKey = "Software\\Zentrick Reruv Software";
constexpr const char* kAudIni = "AUD.INI";
constexpr const char* kAudSection = "Aud";
constexpr const char* kHelpFile = "ZKTQ.chm";
constexpr int kFxFactoryOption = 8;
constexpr int kDefaultTimeCriticalLatency = 30;

// Removes one separator at most: "C:\Zentrick\" becomes "C:\Zentrick", while "a//" keeps one
// slash.
void DropTrailingSeparator(CString& strPath)
{
    const int nLength = strPath.GetLength();
    if (nLength > 0 && (strPath[nLength - 1] == '\\' || strPath[nLength - 1] == '/'))
        strPath = strPath.Left(nLength - 1);
}

// An empty audio folder setting becomes strFolder, which is made when it is missing (the
// engine records into the data folder).
void SetAudioFolder(const char* pszKey, const CString& strFolder)
{
    char szValue[1024] = {};
    GetPrivateProfileString(kAudSection, pszKey, "", szValue, sizeof szValue, kAudIni);
    // A folder already set is left alone, and is not created here either.
    if (szValue[0])
        return;
    // The setting keeps the path as it was given; only the directory on disk goes through
    // MapWindowsPath. The error_code overload keeps a failed creation from throwing, so the start
    // goes on.
    WritePrivateProfileString(kAudSection, pszKey, strFolder, kAudIni);
    std::error_code error;
    std::filesystem::create_directories(MapWindowsPath(strFolder.c_str()), error);
}

} // namespace

BOOL CZentrickApp::AcquireSingleInstance(const CString& strFile)
{
    // The handler is installed before either way of taking the lock, so it is in place as soon as
    // the lock is held. It captures this, so the application object must outlive its use.
    m_pSingleInstance = std::make_unique<CSingleInstance>();
    // A later start hands over the full path of the file it was given, or nothing.
    m_pSingleInstance->SetCommandLineHandler([this](const CString& strFile) {
        if (!strFile.IsEmpty() && m_pMainWnd)
            OpenDocumentFile(strFile);
    });
    // A program that may run beside others still takes the lock when it is first, so that
    // later plain starts find it.
    if (ReadIniInt("MultipleInstance", 0) != 0) {
        // The result is not needed: with MultipleInstance set, this start goes on whether or not
        // it got the lock.
        m_pSingleInstance->TryAcquire();
        return TRUE;
    }
    return m_pSingleInstance->Acquire(strFile);
}

void CZentrickApp::ReadInstallFolders()
{
    CRegKeyBase(kMakerKey, "Shared Utilities", FALSE, kHiveLocalMachine)
        .GetString("InstallDirectory", "", m_strInstallFolder);
    DropTrailingSeparator(m_strInstallFolder);
    m_strHelpPath = CString(GetDataFolder().c_str()) + "/" + kHelpFile;
}

BOOL CZentrickApp::SetUpFirstStart(CRegKeyBase& machine)
{
    // A nonzero marker ends the work here, so the audio folder settings below are not looked at on
    // later starts.
    if (machine.GetInt("Migrated Existing Preferences", 0) != 0)
        return TRUE;
    if (const PFNFIRSTSTARTSTEP pfnFirstStart = GetFirstStartStep())
        pfnFirstStart();
    machine.SetInt("Migrated Existing Preferences", 1);
    // The data folder is built from this value: "C:\Projects" gives "C:\Projects/Audio Data",
    // whose mixed separators are left to MapWindowsPath when the directory is made.
    CString strProjectDir;
    CRegKeyBase(kMakerKey, nullptr, FALSE, kHiveLocalMachine).GetString("ProjectDir", "", strProjectDir);
    if (strProjectDir.IsEmpty()) {
        WarningBoxById(IDS_NOT_INSTALLED, 0);
        return FALSE;
    }
    // The audio beside the projects; the waveform pictures, which can be made again, in the cache.
    SetAudioFolder("DataDir", strProjectDir + "/Audio Data");
    SetAudioFolder("PictureDir", CString(GetCacheFolder().c_str()) + "/Picture Cache");
    return TRUE;
}

void CZentrickApp::TuneAudioEngine(const CRegKeyBase& machine)
{
    // Without an effect factory the latency is not set either. Each interface obtained here is a
    // reference this method must release, which it does right after its one use.
    IFxFactory* pFactory = nullptr;
    if (!AudGetFxFactory(&pFactory) || !pFactory)
        return;
    pFactory->SetOptionValue(kFxFactoryOption);
    pFactory->Release();
    const int nLatency = machine.GetInt("TimeCriticalLatency", kDefaultTimeCriticalLatency);
    IAudConfig* pConfig = nullptr;
    if (AudGetAudioConfig(&pConfig) == S_OK && pConfig) {
        pConfig->SetTimeCriticalLatency(nLatency);
        pConfig->Release();
    }
}

CCommandLineInfoExt CZentrickApp::ParseCommandLine()
{
    CCommandLineInfoExt info;
    info.ParseCommandLine(m_args);
    // Copied to a member because the parsed info itself goes back to the caller by value.
    m_bDefaultToolBars = info.m_bDefaultToolBars;
    return info;
}

// Starts the managers in index order and counts them for ShutDownPlugInManagers. One with no
// initialize step counts as started.
BOOL CZentrickApp::InitPlugInManagers()
{
    for (int nManager = 0; nManager < kPlugInManagerCount; ++nManager) {
        const CPlugInManagerSteps* pSteps = GetPlugInManagerSteps(nManager);
        if (pSteps && pSteps->pfnInitialize && !pSteps->pfnInitialize())
            return FALSE;
        // Reached only after success, so the count excludes a manager that failed: if index 2
        // fails, the count stays 2 and shutdown visits 0 and 1.
        m_nPlugInManagersStarted = nManager + 1;
    }
    return TRUE;
}

// Stops at the first failure but leaves the started count alone, so every manager that was
// initialized still gets its shutdown.
BOOL CZentrickApp::EnumeratePlugIns()
{
    for (int nManager = 0; nManager < kPlugInManagerCount; ++nManager) {
        const CPlugInManagerSteps* pSteps = GetPlugInManagerSteps(nManager);
        if (pSteps && pSteps->pfnEnumerate && !pSteps->pfnEnumerate())
            return FALSE;
    }
    return TRUE;
}

void CZentrickApp::ShutDownPlugInManagers()
{
    for (int nManager = 0; nManager < m_nPlugInManagersStarted; ++nManager) {
        const CPlugInManagerSteps* pSteps = GetPlugInManagerSteps(nManager);
        if (pSteps && pSteps->pfnShutdown)
            pSteps->pfnShutdown();
    }
    // Makes a second call do nothing.
    m_nPlugInManagersStarted = 0;
}

// The dialogs come one after another: the tip, the warnings about MIDI ports, then the quick
// start.
void CZentrickApp::ShowStartupDialogs()
{
    const CStartupDialogs* pDialogs = GetStartupDialogs();
    if (!pDialogs)
        return;
    if (pDialogs->pfnTipOfTheDay)
        pDialogs->pfnTipOfTheDay(m_pMainWnd);
    WarnAboutMissingMidiPorts();
    CRegKey user("", TRUE, kHiveCurrentUser);
    int nShowQuickStart = user.GetInt(kShowQuickStartValue, 1);
    if (nShowQuickStart != 0 && pDialogs->pfnQuickStart) {
        // The callback gets the address of the flag and may change it. The value is written back
        // afterwards, so a 0 left there keeps the quick start away at the next start.
        pDialogs->pfnQuickStart(m_pMainWnd, &nShowQuickStart);
        user.SetInt(kShowQuickStartValue, nShowQuickStart);
    }
}

void CZentrickApp::WarnAboutMissingMidiPorts()
{
    const CStartupDialogs* pDialogs = GetStartupDialogs();
    // All three callbacks are required, even if only one direction lacks ports, because either
    // warning may lead on to the ports dialog.
    if (!pDialogs || !pDialogs->pfnNoMidiOutPorts || !pDialogs->pfnNoMidiInPorts || !pDialogs->pfnMidiPorts)
        return;
    // Warns only when there is something to choose: no hardware output port is there, yet the
    // device list is not empty and OutputPortsChosen agrees. With 0 ports and 0 devices nothing is
    // shown.
    if (GetHardwareOutPortCount() == 0 && GetOutDevList().GetCount() > 0 && OutputPortsChosen()) {
        WarningBeep();
        if (pDialogs->pfnNoMidiOutPorts(m_pMainWnd) == IDOK)
            pDialogs->pfnMidiPorts(m_pMainWnd);
    }
    // Tested after the output dialogs have returned, so it sees whatever the user changed in them.
    // If both directions lack ports, both warnings can appear in one start.
    if (GetInPortCount() == 0 && GetInDevList().GetCount() > 0 && InputPortsChosen()) {
        WarningBeep();
        if (pDialogs->pfnNoMidiInPorts(m_pMainWnd) == IDOK)
            pDialogs->pfnMidiPorts(m_pMainWnd);
    }
}
