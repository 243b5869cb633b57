#pragma once
// The upward calls of the application shell: the start-up and shut-down steps of the plug-in
// managers, the notation font and the MIDI activity indicator, the dialogs of a plain start,
// the test for effect property view frames, the notice before a work-file save, the opening of play lists, and the views
// that follow the transport. src/app fills it once at start-up (see platform/base/HostSlots.h).
#include "platform/base/HostSlots.h"
#include "shell/ui/AppKeyRouting.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/TransportCommands.h"

struct CShellUiHost
{
    const CPlugInManagerSteps* pAudioPlugInManager = nullptr;
    const CPlugInManagerSteps* pMidiPlugInManager = nullptr;
    const CPlugInManagerSteps* pSoftSynthPlugInManager = nullptr;
    PFNNOTATIONFONTSTEP pfnNotationFont = nullptr;
    const CStartupDialogs* pStartupDialogs = nullptr;
    const CActivityMonitorSteps* pActivityMonitor = nullptr;
    EffectPropsFrameTest pfnEffectPropsFrameTest = nullptr;
    WorkFileSaveNotice pfnWorkFileSaveNotice = nullptr;
    PlayListOpener pfnOpenPlayList = nullptr;
    // The consoles and the track view's strips start their meters with a pass; the staff
    // views move their now time.
    TransportListener pfnConsolesHearTransport = nullptr;
    TransportListener pfnTrackViewsHearTransport = nullptr;
    TransportListener pfnStaffViewsHearTransport = nullptr;
    const CHardwareConsoleSteps* pHardwareConsoles = nullptr;

    CHostSlots Slots() const
    {
        return {{"CShellUiHost::pAudioPlugInManager", pAudioPlugInManager != nullptr},
                {"CShellUiHost::pMidiPlugInManager", pMidiPlugInManager != nullptr},
                {"CShellUiHost::pSoftSynthPlugInManager", pSoftSynthPlugInManager != nullptr},
                {"CShellUiHost::pfnNotationFont", pfnNotationFont != nullptr},
                {"CShellUiHost::pStartupDialogs", pStartupDialogs != nullptr},
                {"CShellUiHost::pActivityMonitor", pActivityMonitor != nullptr},
                {"CShellUiHost::pfnEffectPropsFrameTest", pfnEffectPropsFrameTest != nullptr},
                {"CShellUiHost::pfnWorkFileSaveNotice", pfnWorkFileSaveNotice != nullptr},
                {"CShellUiHost::pfnOpenPlayList", pfnOpenPlayList != nullptr},
                {"CShellUiHost::pfnConsolesHearTransport", pfnConsolesHearTransport != nullptr},
                {"CShellUiHost::pfnTrackViewsHearTransport", pfnTrackViewsHearTransport != nullptr},
                {"CShellUiHost::pfnStaffViewsHearTransport", pfnStaffViewsHearTransport != nullptr},
                {"CShellUiHost::pHardwareConsoles", pHardwareConsoles != nullptr}};
    }
    // The listeners are added (each is heard once however often this runs); the other slots
    // replace what was installed.
    void Install() const
    {
        SetPlugInManagerSteps(kAudioPlugInManager, pAudioPlugInManager);
        SetPlugInManagerSteps(kMidiPlugInManager, pMidiPlugInManager);
        SetPlugInManagerSteps(kSoftSynthPlugInManager, pSoftSynthPlugInManager);
        SetNotationFontStep(pfnNotationFont);
        SetStartupDialogs(pStartupDialogs);
        SetActivityMonitorSteps(pActivityMonitor);
        SetEffectPropsFrameTest(pfnEffectPropsFrameTest);
        SetWorkFileSaveNotice(pfnWorkFileSaveNotice);
        SetPlayListOpener(pfnOpenPlayList);
        SetHardwareConsoleSteps(pHardwareConsoles);
        for (TransportListener pfn : {pfnConsolesHearTransport, pfnTrackViewsHearTransport, pfnStaffViewsHearTransport})
            if (pfn)
                AddTransportListener(pfn);
    }
};
