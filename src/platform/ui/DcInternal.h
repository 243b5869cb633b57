#pragma once
// Private to platform/ui: the erase step of painting, for GetUpdateRect(..., TRUE).
#include "platform/ui/WinDefs.h"

// Sends WM_ERASEBKGND with a DC clipped to the update region when the region still needs
// erasing, and marks it erased.
void EraseUpdateRegion(HWND hWnd);
