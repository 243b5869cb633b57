#pragma once
// The window placement record that stored data keeps (44 bytes: length, flags, show command,
// minimised position, maximised position, normal rectangle; every field a little-endian
// 32-bit value) and its mapping to a window's Qt geometry. The normal rectangle is the
// window's outer rectangle when neither maximised nor minimised: on the screen, with the
// window manager's decorations, for a top-level window (as GetWindowRect), in the MDI
// client's coordinates, with its title bar, for an MDI child. The minimised and maximised positions are reported as (-1, -1) and not
// applied: the area and the window manager place those states.
// Thread: user-interface thread for Get/SetWindowPlacement; the byte functions anywhere.
#include <array>
#include <cstddef>

#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT
{
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};

constexpr size_t kWindowPlacementBytes = 44;

std::array<BYTE, kWindowPlacementBytes> WindowPlacementToBytes(const WINDOWPLACEMENT& placement);
// False, leaving placement unchanged, when fewer than 44 bytes are given or the length field
// is not 44.
bool WindowPlacementFromBytes(const BYTE* pBytes, size_t cb, WINDOWPLACEMENT& placement);

// length must be 44. The show command is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_HIDE or
// SW_SHOWNORMAL; SW_HIDE for a window hidden itself, not for one whose parent is hidden.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Moves the window to the normal rectangle, then shows it as the show command says.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
