#pragma once
// Which face of a plug-in opens first, remembered per plug-in class in the settings store: its
// own window (the default) or the program's parameter page.
// Thread: user-interface thread.
#include "platform/base/Guid.h"

bool PrefersOwnWindow(REFGUID clsid);
void RememberOwnWindow(REFGUID clsid, bool bOwnWindow);
