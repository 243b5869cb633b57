#pragma once
// The commands this program never offers: menus and tool bars are pruned of them.
// Thread: any.
#include "platform/base/Types.h"

// Whether the hardware mixer device is ready; installed by the console subsystem when it
// exists. Without one it counts as not ready, so its commands are removed.
using HardwareMixerReadyHook = bool (*)();
void SetHardwareMixerReadyHook(HardwareMixerReadyHook pfnReady);

BOOL IsCommandRemoved(UINT nID);
