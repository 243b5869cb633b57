#pragma once
// The upward calls of the shared window parts: the effect property views that the effects bins
// open and close, and the chord dialog of the notation windows. src/app fills it once at
// start-up (see platform/base/HostSlots.h).
#include "platform/base/HostSlots.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/EffectPropsHooks.h"

struct CUikitUiHost
{
    ShowPlugInPropsHook pfnShowPlugInProps = nullptr;
    ClosePlugInPropsHook pfnClosePlugInProps = nullptr;
    ChordDialogHook pfnChordDialog = nullptr;

    CHostSlots Slots() const
    {
        return {{"CUikitUiHost::pfnShowPlugInProps", pfnShowPlugInProps != nullptr},
                {"CUikitUiHost::pfnClosePlugInProps", pfnClosePlugInProps != nullptr},
                {"CUikitUiHost::pfnChordDialog", pfnChordDialog != nullptr}};
    }
    void Install() const
    {
        SetPlugInPropsHooks(pfnShowPlugInProps, pfnClosePlugInProps);
        SetChordDialogHook(pfnChordDialog);
    }
};
