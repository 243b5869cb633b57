// Starts the program: settings first, so that every later step reads text and paths the way
// the user's machine is set up.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ProgramResources.h"
#include "foundation/GenLog.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "platform/base/CodePage.h"
#include "platform/base/InterfaceLanguage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/ProcessMemory.h"
#include "platform/seqdriver/AlsaMidi.h"
#include "plugins/PlugInManagers.h"
#include "plugins/SongSubsystems.h"
#include "plugins/TrackPlugIns.h"
#ifdef TONVALE_WITH_UI
#include "app/ProgramViewKinds.h"
#include "app/StartupDialogs.h"
#include "audio/AudioProgress.h"
#include "audio/ui/AudioImportDlg.h"
#include "audio/ui/EncodedExportWindows.h"
#include "automation/EnvelopeManager.h"
#include "automation/Z9DeviceHost.h"
#include "audio/ui/AudioDialogs.h"
#include "automation/ui/AutomationDialogsUi.h"
#include "commands/DocumentCommands.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/MainFrameDialogs.h"
#include "commands/ui/NoteNameListDlg.h"
#include "console/ui/BaseConsoleView.h"
#include "console/ui/Z9WindowHost.h"
#include "editing/GoToSearch.h"
#include "editing/ui/EditingDialogsUi.h"
#include "instruments/ui/AssignInstrumentsDlg.h"
#include "notation/ui/ChordPropsDlg.h"
#include "notation/ui/NotationFont.h"
#include "notation/ui/StaffViewTransport.h"
#include "platform/ui/CWinThread.h"
#include "plugins/ui/EffectPropsView.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/PlugInCommandRows.h"
#include "plugins/ui/SoundFontsDlg.h"
#include "script/ZelFile.h"
#include "script/ui/ZelAppHost.h"
#include "settings/ui/SettingsWindows.h"
#include "settings/ui/ZelOptionPages.h"
#include "shell/ui/AppKeyRouting.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CommandLineInfoExt.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/ui/EffectPropsView.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TrackView.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SnapDlg.h"
#include "views/ui/AuxDocumentCommands.h"
#endif

namespace {

// The machine-wide settings the rest of start-up depends on: the code page that "ANSI" text in
// songs, INI files and peers is read and written in, and the language of the program's own
// texts.
void LoadSettings()
{
    const CRegKey machine("", FALSE, kHiveLocalMachine);
    const UINT nCodePage = static_cast<UINT>(machine.GetInt("CodePage", 1251));
    if (!SetAnsiCodePage(nCodePage))
        std::fprintf(stderr, "tonvale: code page %u is not available; ANSI text stays Windows-1251\n", nCodePage);
    CString strLanguage;
    machine.GetString("Language", "Russian", strLanguage);
    SetInterfaceLanguage(InterfaceLanguageFromSetting(strLanguage.c_str()));
}

#ifdef TONVALE_WITH_UI
// The plug-in managers start with the application, list their plug-ins once and stop at exit.
void InstallPlugInManagerSteps()
{
    // The audio manager starts first: the LV2 scan it starts writes the entries that the MIDI
    // and soft-synth managers list.
    static const CPlugInManagerSteps audio = {
        [] {
            StartLv2PlugIns();
            return static_cast<BOOL>(CAudioPlugInManager::Initialize());
        },
        [] { return static_cast<BOOL>(CAudioPlugInManager::Enumerate()); },
        [] {
            CAudioPlugInManager::Shutdown();
            StopLv2PlugIns();
        },
    };
    static const CPlugInManagerSteps midi = {
        [] { return static_cast<BOOL>(CMidiPlugInManager::Initialize()); },
        [] { return static_cast<BOOL>(CMidiPlugInManager::Enumerate()); },
        &CMidiPlugInManager::Shutdown,
    };
    static const CPlugInManagerSteps synths = {
        [] { return static_cast<BOOL>(CSynthPlugInManager::Initialize()); },
        [] { return static_cast<BOOL>(CSynthPlugInManager::Enumerate()); },
        &CSynthPlugInManager::Shutdown,
    };
    SetPlugInManagerSteps(kAudioPlugInManager, &audio);
    SetPlugInManagerSteps(kMidiPlugInManager, &midi);
    SetPlugInManagerSteps(kSoftSynthPlugInManager, &synths);
}

// The envelope settings live in the application's profile.
class CAppEnvelopeProfile final : public IEnvelopeProfile
{
public:
    int GetInt(const char* pszSection, const char* pszEntry, int nDefault) override
    {
        CWinApp* pApp = AfxGetApp();
        return pApp ? static_cast<int>(pApp->GetProfileInt(pszSection, pszEntry, nDefault)) : nDefault;
    }
    void WriteInt(const char* pszSection, const char* pszEntry, int nValue) override
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileInt(pszSection, pszEntry, nValue);
    }
};
#endif

}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tonvale %s\n", TONVALE_VERSION);
            return 0;
        }
    }
    KeepFreedMemoryInProcess();
    // Before anything opens a sound device: the library would write to the terminal itself.
    RouteAlsaMessagesToLog();
    LoadSettings();
    RegisterProgramResources();
    InstallSongSubsystems();
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
#ifdef TONVALE_WITH_UI
    CCommandLineInfoExt cmdInfo;
    std::vector<CString> args(argv + 1, argv + argc);
    cmdInfo.ParseCommandLine(args);
    if (cmdInfo.m_bHelp) {
        std::fputs(GetCommandLineUsage(), stdout);
        return 0;
    }
    if (cmdInfo.m_bDebugLog)
        StartDebugLogToStandardError();
    if (!cmdInfo.m_strUnknownSwitch.IsEmpty()) {
        std::fprintf(stderr, InterfaceText("tonvale: неизвестный параметр %s\nСправка: tonvale --help\n",
                                           "tonvale: unknown option %s\nTry: tonvale --help\n"),
                     cmdInfo.m_strUnknownSwitch.c_str());
        return 2;
    }
    SetNotationFontStep(&InstallNotationFont);
    InstallPlugInManagerSteps();
    InstallStartupDialogs();
    InstallCommandDialogs();
    InstallAudioDialogs();
    InstallDocumentCommands();
    InstallPlugInCommands();
    // The effects bins open effect property views over the plug-ins' pages; the main window
    // leaves the keys typed in those views alone.
    CParamPropPage::RegisterClasses();
    SetPlugInPropsHooks(&CEffectPropsViewFactory::ShowHook, &CEffectPropsViewFactory::ClosePlugInProps);
    SetEffectPropsFrameTest(&CEffectPropsViewFrame::IsFrame);
    // The bus strips' bins name their owners as the view's kinds do: 1 an effects loop, 2 a main bus.
    SetEffectPropsView([](CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nForm) {
        IUnknown* pIdentity = nullptr;
        if (SUCCEEDED(pEffect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity))))
            CEffectPropsViewFactory::ShowPlugInProps(pDoc, pIdentity, &info, nForm);
    });
    SetScriptFileRunner(&RunZelFile);
    SetTrackViewSearchTracksFn(&CTrackView::CollectSearchTracks);
    SetAssignInstrumentsRunner(&ShowAssignInstrumentsDlg);
    SetSoundFontsDlgRunner([](CZentrickDoc* pDoc) {
        CSoundFontsDlg dlg(pDoc->GetSeq(), pDoc->GetPathName(), [pDoc] { pDoc->SetModifiedFlag(TRUE); },
                           GetAppMainFrame());
        dlg.DoModal();
    });
    InstallEditingDialogs();
    InstallAutomationDialogs();
    InstallSnapDialog();
    SetChordDialogHook(&EditChordProperties);
    static CAppEnvelopeProfile s_envelopeProfile;
    SetEnvelopeProfile(&s_envelopeProfile);
    SetTrackPlugInsHook(&ListTrackPlugIns);
    SetPlugInLookupHook([](REFGUID classId, CString& strName) {
        std::string strFound;
        if (!FindInstalledPlugInName(classId, strFound))
            return false;
        strName = strFound.c_str();
        return true;
    });
    // The hardware device link reaches the windows through the console's windows.
    SetZ9DeviceHost(&GetZ9WindowHost());
    RegisterZ9MainFrameCommands();
    RegisterCommandMainFrameCommands();
    RegisterSettingsMainFrameCommands();
    RegisterSettingsPageClasses();
    RegisterAuxDocumentCommands();
    SetViewKindTable(GetProgramViewKindRows());
    // The consoles and the track view's strips follow the transport (their meters start with a
    // pass), and so do the staff views' now times.
    AddTransportListener(&CBaseConsoleView::OnTransportEvent);
    AddTransportListener(&CTVBaseView::OnTransportEvent);
    AddTransportListener(&TellStaffViewsOfTransport);
    // The engine's long operations show the program's percent-done window.
    SetPercentDoneReporter([](long long nDone, long long nTotal, const char* pszText, BOOL bCancellable) {
        return ReportPercentDone(nullptr, nDone, nTotal, pszText, bCancellable);
    });
    AudSetProgressAdvise(GetAudProgressAdvise());
    // The encoded audio exports ask for their settings in the audio windows.
    InstallEncodedExportWindows();
    InstallAudioImportDialog();
    CZentrickApp app;
    app.SetCommandLine(argc, argv);
    StartZelInterpreter();
    InstallSettingsZelOptionPages();
    return AfxWinMain(argc, argv);
#else
    return 0;
#endif
}
