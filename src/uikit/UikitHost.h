#pragma once
// The upward calls of the shared view logic: the dialog that edits a snap grid's settings.
// src/app fills it once at start-up (see platform/base/HostSlots.h).
#include "platform/base/HostSlots.h"
#include "uikit/SnapGrid.h"

struct CUikitHost
{
    SnapDialogHook pfnSnapDialog = nullptr;

    CHostSlots Slots() const { return {{"CUikitHost::pfnSnapDialog", pfnSnapDialog != nullptr}}; }
    void Install() const { SetSnapDialogHook(pfnSnapDialog); }
};
