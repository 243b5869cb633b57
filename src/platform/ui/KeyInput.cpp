#include "platform/ui/KeyInput.h"

#include "platform/base/VirtualKeys.h"
#include "platform/ui/KeyMap.h"

void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, UINT_PTR)
{
    const bool bUp = (dwFlags & KEYEVENTF_KEYUP) != 0;
    const bool bWasDown = (GetKeyState(bVk) & 0x8000) != 0;
    RecordKeyState(bVk, !bUp);
    const bool bAlt = (GetKeyState(VK_MENU) & 0x8000) != 0 || (bUp && bVk == VK_MENU);
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool bSystem = bVk == VK_MENU || (bAlt && !bCtrl);
    UINT nMessage = bUp ? WM_KEYUP : WM_KEYDOWN;
    if (bSystem)
        nMessage = bUp ? WM_SYSKEYUP : WM_SYSKEYDOWN;
    // Repeat count 1, the scan code, the extended flag, the context (Alt) bit, the previous
    // state and the transition, as the keyboard driver fills them.
    LPARAM lParam = 1 | static_cast<LPARAM>(bScan) << 16;
    if (dwFlags & KEYEVENTF_EXTENDEDKEY)
        lParam |= 1L << 24;
    if (bSystem && bAlt)
        lParam |= 1L << 29;
    if (bWasDown)
        lParam |= 1L << 30;
    if (bUp)
        lParam |= 1L << 31;
    if (HWND hFocus = GetFocus())
        PostMessage(hFocus, nMessage, bVk, lParam);
}
