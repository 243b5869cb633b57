#pragma once
// A picture of a window as it is drawn now, with its children, written as a PNG file; for the
// screenshot script and for checking a whole window's look.
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

// FALSE when the window is gone or the file cannot be written.
BOOL SaveWindowImage(HWND hWnd, const char* pszPngPath);
