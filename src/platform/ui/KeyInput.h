#pragma once
// Synthesised key input. A key pressed or released by the program reaches this program only:
// it is posted to the window with the focus as a queued key message, behind the messages
// already waiting, and the layer's key state follows at once, as GetKeyState then tells.
// Nothing is typed into other programs.
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

// Presses (or with KEYEVENTF_KEYUP releases) the virtual key bVk: WM_KEYDOWN / WM_KEYUP, or
// WM_SYSKEYDOWN / WM_SYSKEYUP for Alt itself and for keys while Alt is down without Ctrl.
// Without a focus window only the key state changes. bScan and dwExtraInfo are carried in
// lParam's scan-code bits and ignored otherwise.
void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, UINT_PTR dwExtraInfo);
