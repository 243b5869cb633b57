#pragma once
// The system's alert sound, for windows that beep before they ask or when they refuse a key.
// Nothing can be heard under the offscreen platform, so each beep is also counted: a test
// reads the count to check that a window beeped.
// Thread: user-interface thread.
#include "platform/base/Types.h"

// uType names the alert (MB_OK, MB_ICONWARNING ... or 0xFFFFFFFF for the plain beep); every kind
// plays the desktop's one beep. Always TRUE.
BOOL MessageBeep(UINT uType);
// The beeps since the process started.
int GetMessageBeepCount();
