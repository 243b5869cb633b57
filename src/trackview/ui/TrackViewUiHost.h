#pragma once
// The upward calls of the track view: the effect property view that a bus strip's bin opens.
// src/app fills it once at start-up (see platform/base/HostSlots.h).
#include "platform/base/HostSlots.h"
#include "trackview/ui/EffectPropsView.h"

struct CTrackViewUiHost
{
    ShowEffectPropsFn pfnShowEffectProps = nullptr;

    CHostSlots Slots() const
    {
        return {{"CTrackViewUiHost::pfnShowEffectProps", pfnShowEffectProps != nullptr}};
    }
    void Install() const { SetEffectPropsView(pfnShowEffectProps); }
};
