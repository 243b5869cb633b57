/*
 * Gathers function and object pointers from many libraries into one host structure per library
 * that calls upward, so that a library can open a dialog or look up a plug-in that lives
 * elsewhere. The tuple of hosts is built on the first call of ProgramHosts() and stays unchanged
 * for the process. InstallProgramHosts() walks it to hand each host to its library, and
 * ListProgramHostSlots() walks the same tuple, so what is listed is what was installed. The
 * getters called while it is built run at that first use, not when a library makes its upward
 * call.
 */
#include "app/ProgramHosts.h"

#include <string>
#include <tuple>

#include "app/StartupDialogs.h"
#include "audio/AudioHost.h"
#include "audio/ui/AudioImportDlg.h"
#include "audio/ui/EncodedExportWindows.h"
#include "automation/AutomationHost.h"
#include "automation/ui/AutomationDialogsUi.h"
#include "commands/CommandsHost.h"
#include "commands/ui/CommandsUiHost.h"
#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/DragDropPropPage.h"
#include "commands/ui/ProjInfoDlg.h"
#include "commands/ui/TrackCommandDlgs.h"
#include "console/ui/BaseConsoleView.h"
#include "console/ui/QarvexConsoleView.h"
#include "console/ui/Z9WindowHost.h"
#include "editing/EditingHost.h"
#include "editing/ui/EditingDialogsUi.h"
#include "instruments/ui/AssignInstrumentsDlg.h"
#include "notation/ui/ChordPropsDlg.h"
#include "notation/ui/NotationFont.h"
#include "notation/ui/StaffViewTransport.h"
#include "platform/audioengine/AudioEngineHost.h"
#include "platform/ui/CWinThread.h"
#include "plugins/PlugInManagers.h"
#include "plugins/TrackPlugIns.h"
#include "plugins/ui/EffectPropsView.h"
#include "plugins/ui/PlugInCommandRows.h"
#include "plugins/ui/SoundFontsDlg.h"
#include "script/ScriptHost.h"
#include "script/ZelFile.h"
#include "script/ui/ZelAppHost.h"
#include "settings/ui/ZelOptionPages.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ShellUiHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewUiHost.h"
#include "uikit/UikitHost.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SnapDlg.h"
#include "uikit/ui/UikitUiHost.h"
#include "views/ui/PlayListDoc.h"

namespace {

// The plug-in managers start with the application, list their plug-ins once and stop at exit.
// The audio manager starts first: the LV2 scan it starts writes the entries that the MIDI and
// soft-synth managers list.
const CPlugInManagerSteps kAudioPlugInManagerSteps = {
    [] {
        // The step's result is the manager's alone; starting the LV2 side adds nothing to it.
        StartLv2PlugIns();
        return static_cast<BOOL>(CAudioPlugInManager::Initialize());
    },
    [] { return static_cast<BOOL>(CAudioPlugInManager::Enumerate()); },
    [] {
        // The reverse of the start: the manager shuts down while the LV2 side is still running,
        // and only then is that side stopped.
        CAudioPlugInManager::Shutdown();
        StopLv2PlugIns();
    },
};
// The first two steps are wrapped only to turn their results into BOOL; Shutdown fits its slot as
// it is.
const CPlugInManagerSteps kMidiPlugInManagerSteps = {
    [] { return static_cast<BOOL>(CMidiPlugInManager::Initialize()); },
    [] { return static_cast<BOOL>(CMidiPlugInManager::Enumerate()); },
    &CMidiPlugInManager::Shutdown,
};
// The entries go by position, so they must stay in the order start, list, stop.
const CPlugInManagerSteps kSoftSynthPlugInManagerSteps = {
    [] { return static_cast<BOOL>(CSynthPlugInManager::Initialize()); },
    [] { return static_cast<BOOL>(CSynthPlugInManager::Enumerate()); },
    &CSynthPlugInManager::Shutdown,
};
// Also filled by position: the test for changes, the refresh, then the call that shows a console.
const CHardwareConsoleSteps kHardwareConsoleSteps = {&AreQarvexSystemsDirty, &RefreshQarvexConsoles,
                                                      &ShowQarvexConsole};

// The envelope settings live in the application's profile.
class CAppEnvelopeProfile final : public IEnvelopeProfile
{
public:
    // The cast keeps negative settings intact where the profile returns an unsigned number: a
    // stored -1 read as 4294967295 becomes -1 again.
    int GetInt(const char* pszSection, const char* pszEntry, int nDefault) override
    {
        // The hosts are installed before main() creates the application object, so there may be
        // none yet; the caller then gets its own default.
        CWinApp* pApp = AfxGetApp();
        return pApp ? static_cast<int>(pApp->GetProfileInt(pszSection, pszEntry, nDefault)) : nDefault;
    }
    // Without an application object the value is dropped without notice, and a later GetInt() does
    // not see it.
    void WriteInt(const char* pszSection, const char* pszEntry, int nValue) override
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileInt(pszSection, pszEntry, nValue);
    }
};

// The objects of src/app that answer upward calls; they live as long as the process.
struct CProgramAnswers
{
    // CAutomationHost holds this member's address and CScriptHost those of the two below, so the
    // structure must stay in one place for as long as the hosts are in use.
    CAppEnvelopeProfile envelopeProfile;
    CZelAppHost zelHost;
    CSettingsZelOptionPages zelOptionPages;
};

// One host per library that calls upward, in the libraries' order.
auto MakeProgramHosts()
{
    // Static because the addresses of its members leave this function inside the tuple; an
    // ordinary local would leave the hosts pointing at a destroyed object.
    static CProgramAnswers s_answers;
    CProgramAnswers& answers = s_answers;
    // The tuple holds the hosts by value, and its order is the order of installing and listing.
    // Designated initialisers must follow the order in which each host declares its members. A
    // slot left out still compiles and takes its default value, so a new slot in a library also
    // needs its line here.
    return std::tuple{
        CAudioEngineHost{.pProgressAdvise = GetAudProgressAdvise()},
        CUikitHost{.pfnSnapDialog = &RunSnapDialog},
        CEditingHost{
            .pfnTrackViewSearchTracks = &CTrackView::CollectSearchTracks,
            .pDialogs = GetEditingDialogWindows(),
        },
        CAutomationHost{
            .pEnvelopeProfile = &answers.envelopeProfile,
            .pfnTrackPlugIns = &ListTrackPlugIns,
            .pfnFindPlugIn =
                [](REFGUID classId, CString& strName) {
                    // The search fills a std::string while the slot hands out a CString, so the
                    // name is converted on the way. When nothing is found, strName keeps what the
                    // caller had in it.
                    std::string strFound;
                    if (!FindInstalledPlugInName(classId, strFound))
                        return false;
                    strName = strFound.c_str();
                    return true;
                },
            // The hardware device link reaches the windows through the console's windows.
            .pZ9DeviceHost = &GetZ9WindowHost(),
            .pDialogs = GetAutomationDialogWindows(),
        },
        CAudioHost{
            // The engine's long operations show the program's percent-done window.
            .pfnPercentDone =
                [](long long nDone, long long nTotal, const char* pszText, BOOL bCancellable) {
                    return ReportPercentDone(nullptr, nDone, nTotal, pszText, bCancellable);
                },
            .pEncodedExportUi = GetEncodedExportWindows(),
            .pImportDialog = GetAudioImportWindow(),
        },
        CCommandsHost{
            .pfnScriptFileRunner = &RunZelFile,
            .pfnDragDropOptions = &RunDragDropOptionsSheet,
            .pTrackDialogs = GetTrackDialogWindows(),
            .pfnSelectByTime = &ShowSelectByTime,
            .pfnPlugInDialog = &RunPlugInDialog,
            .pfnCloseEffectProps = &ClosePlugInProps,
        },
        CScriptHost{.pHost = &answers.zelHost, .pOptionPages = &answers.zelOptionPages},
        CUikitUiHost{
            .pfnShowPlugInProps = &CEffectPropsViewFactory::ShowHook,
            .pfnClosePlugInProps = &CEffectPropsViewFactory::ClosePlugInProps,
            .pfnChordDialog = &EditChordProperties,
        },
        CShellUiHost{
            .pAudioPlugInManager = &kAudioPlugInManagerSteps,
            .pMidiPlugInManager = &kMidiPlugInManagerSteps,
            .pSoftSynthPlugInManager = &kSoftSynthPlugInManagerSteps,
            .pfnNotationFont = &InstallNotationFont,
            .pStartupDialogs = GetProgramStartupDialogs(),
            .pActivityMonitor = GetProgramActivityMonitor(),
            // The main window leaves the keys typed in effect property views alone.
            .pfnEffectPropsFrameTest = &CEffectPropsViewFrame::IsFrame,
            .pfnWorkFileSaveNotice = &CProjInfoDlg::ShowIfWanted,
            .pfnOpenPlayList = &OpenPlayListFile,
            .pfnConsolesHearTransport = &CBaseConsoleView::OnTransportEvent,
            .pfnTrackViewsHearTransport = &CTVBaseView::OnTransportEvent,
            .pfnStaffViewsHearTransport = &TellStaffViewsOfTransport,
            .pHardwareConsoles = &kHardwareConsoleSteps,
        },
        CCommandsUiHost{
            .pfnAssignInstruments = &ShowAssignInstrumentsDlg,
            .pfnSoundFontsDlg =
                [](CZentrickDoc* pDoc) {
                    // The callback lets the dialog mark the project as changed without knowing the
                    // document class. It keeps only the pointer, which is enough because the
                    // dialog is modal and ends within this call. pDoc must not be null, as it is
                    // used at once.
                    CSoundFontsDlg dlg(pDoc->GetSeq(), pDoc->GetPathName(), [pDoc] { pDoc->SetModifiedFlag(TRUE); },
                                       GetAppMainFrame());
                    dlg.DoModal();
                },
        },
        // The bus strips' bins name their owners as the view's kinds do: 1 an effects loop, 2 a
        // main bus.
        CTrackViewUiHost{
            .pfnShowEffectProps =
                [](CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nForm) {
                    // By the rules of COM an object gives the same IUnknown pointer whichever of
                    // its interfaces is asked, so the views get one identity per effect and can
                    // tell it by comparing pointers. If the query fails, no view opens.
                    IUnknown* pIdentity = nullptr;
                    if (SUCCEEDED(pEffect->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity))))
                        CEffectPropsViewFactory::ShowPlugInProps(pDoc, pIdentity, &info, nForm);
                },
        },
    };
}

// The return type is deduced from the body, so this function must stay above the two that use it.
const auto& ProgramHosts()
{
    // Built on the first call, whichever function makes it; later calls get the same hosts with
    // the same pointers.
    static const auto s_hosts = MakeProgramHosts();
    return s_hosts;
}

} // namespace

// The fold over the comma operator calls Install() from left to right, CAudioEngineHost first and
// CTrackViewUiHost last. A repeated call installs the same hosts again.
void InstallProgramHosts()
{
    std::apply([](const auto&... host) { (host.Install(), ...); }, ProgramHosts());
}

// Returns one flat list, the slots of each host following those of the host before it in the
// tuple. A host added to the tuple is installed and listed with no change here, provided it has
// both Install() and Slots().
CHostSlots ListProgramHostSlots()
{
    // Not "slots": Qt's keyword macro.
    CHostSlots all;
    const auto append = [&all](const CHostSlots& more) { all.insert(all.end(), more.begin(), more.end()); };
    std::apply([&append](const auto&... host) { (append(host.Slots()), ...); }, ProgramHosts());
    return all;
}
