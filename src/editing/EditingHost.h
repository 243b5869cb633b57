#pragma once
// The upward calls of the editing core: the track view's answer to which tracks a search looks
// at, and the editing dialogs' windows. src/app fills it once at start-up (see
// platform/base/HostSlots.h).
#include "editing/EditingDialogs.h"
#include "editing/GoToSearch.h"
#include "platform/base/HostSlots.h"

struct CEditingHost
{
    TrackViewSearchTracksFn pfnTrackViewSearchTracks = nullptr;
    IEditingDialogs* pDialogs = nullptr;

    CHostSlots Slots() const
    {
        return {{"CEditingHost::pfnTrackViewSearchTracks", pfnTrackViewSearchTracks != nullptr},
                {"CEditingHost::pDialogs", pDialogs != nullptr}};
    }
    void Install() const
    {
        SetTrackViewSearchTracksFn(pfnTrackViewSearchTracks);
        SetEditingDialogs(pDialogs);
    }
};
