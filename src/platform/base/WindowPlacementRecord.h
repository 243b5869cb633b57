#pragma once
// The window placement record that stored data keeps (44 bytes: length, flags, show command,
// minimised position, maximised position, normal rectangle; every field a little-endian
// 32-bit value). Kept below the window layer, so that stored view data reads and writes it
// without windows; platform/ui/WindowPlacement.h maps it to a window.
// Thread: any; values only.
#include <array>
#include <cstddef>

#include "platform/base/Types.h"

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
// No screen reaches this far: a stored coordinate beyond it is damage, and moving such a rectangle
// would overflow.
constexpr LONG kMaxPlacementCoordinate = 1 << 20;

// False, leaving placement unchanged, when fewer than 44 bytes are given, the length field is
// not 44 or a coordinate lies beyond kMaxPlacementCoordinate either way.
bool WindowPlacementFromBytes(const BYTE* pBytes, size_t cb, WINDOWPLACEMENT& placement);
