#pragma once
// The driver's sync output (MIDI clock and time code) of a sequence's sync settings: the two
// sync-output values and the sync port, whose hardware output is where the driver sends.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct SyncSettings;

// Hands fields 3 and 4 of sync and the handle of the hardware output of port field 5 (0 when
// the port is negative or has no device) to the driver; the driver's result, 1 (an error)
// without a driver.
DWORD ApplySyncOutput(const SyncSettings& sync);
