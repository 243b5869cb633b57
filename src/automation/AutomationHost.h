#pragma once
// The upward calls of the automation library: where the envelope settings are kept, the plug-in
// hosting's lists of a track's plug-ins and of installed plug-in names, the windows the
// hardware device link acts on, and envelope editing's dialogs. src/app fills it once at
// start-up (see platform/base/HostSlots.h).
#include "automation/AutomationDialogs.h"
#include "automation/EnvelopeManager.h"
#include "automation/Z9DeviceHost.h"
#include "platform/base/HostSlots.h"

struct CAutomationHost
{
    IEnvelopeProfile* pEnvelopeProfile = nullptr;
    PFNTRACKPLUGINS pfnTrackPlugIns = nullptr;
    PFNFINDPLUGIN pfnFindPlugIn = nullptr;
    IZ9DeviceHost* pZ9DeviceHost = nullptr;
    IAutomationDialogs* pDialogs = nullptr;

    CHostSlots Slots() const
    {
        return {{"CAutomationHost::pEnvelopeProfile", pEnvelopeProfile != nullptr},
                {"CAutomationHost::pfnTrackPlugIns", pfnTrackPlugIns != nullptr},
                {"CAutomationHost::pfnFindPlugIn", pfnFindPlugIn != nullptr},
                {"CAutomationHost::pZ9DeviceHost", pZ9DeviceHost != nullptr},
                {"CAutomationHost::pDialogs", pDialogs != nullptr}};
    }
    void Install() const
    {
        SetEnvelopeProfile(pEnvelopeProfile);
        SetTrackPlugInsHook(pfnTrackPlugIns);
        SetPlugInLookupHook(pfnFindPlugIn);
        SetZ9DeviceHost(pZ9DeviceHost);
        SetAutomationDialogs(pDialogs);
    }
};
