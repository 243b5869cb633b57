#pragma once
// The packed short MIDI message that the driver, soft synths and MIDI effects pass around: one
// 32-bit word with the status byte in bits 0-7, the first data byte in bits 8-15 and the second
// in bits 16-23. Bits 24-31 travel along unread.
// Thread: pure functions.
#include "platform/base/Types.h"

constexpr DWORD PackShortMsg(int nStatus, int nData1, int nData2)
{
    return static_cast<DWORD>(nStatus & 0xFF) | (static_cast<DWORD>(nData1 & 0xFF) << 8) |
           (static_cast<DWORD>(nData2 & 0xFF) << 16);
}

constexpr int ShortMsgStatus(DWORD dwMsg) { return static_cast<int>(dwMsg & 0xFF); }
constexpr int ShortMsgData1(DWORD dwMsg) { return static_cast<int>((dwMsg >> 8) & 0xFF); }
constexpr int ShortMsgData2(DWORD dwMsg) { return static_cast<int>((dwMsg >> 16) & 0xFF); }
