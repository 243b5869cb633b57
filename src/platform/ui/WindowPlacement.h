#pragma once
// A window's placement (the record of platform/base/WindowPlacementRecord.h) read from and
// applied to its Qt geometry. The normal rectangle is the window's outer rectangle when neither
// maximised nor minimised: on the screen, with the window manager's decorations, for a top-level
// window (as GetWindowRect), in the MDI client's coordinates, with its title bar, for an MDI
// child. The minimised and maximised positions are reported as (-1, -1) and not applied: the
// area and the window manager place those states.
// Thread: user-interface thread.
#include "platform/base/WindowPlacementRecord.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

// length must be 44. The show command is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_HIDE or
// SW_SHOWNORMAL; SW_HIDE for a window hidden itself, not for one whose parent is hidden.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Moves the window to the normal rectangle, then shows it as the show command says.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
