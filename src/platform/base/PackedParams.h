#pragma once
// Two 16-bit values packed in a message parameter, as window messages carry points and pairs.
// Kept below the window layer, so that the point values and code that unpacks parameters build
// without windows.
#include "platform/base/Types.h"

constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(low))
                               | (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low))
                               | (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
// The signed client coordinates packed in a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM lParam) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))); }
constexpr int GET_Y_LPARAM(LPARAM lParam) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))); }
