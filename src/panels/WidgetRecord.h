#pragma once
// The 196-byte record of one widget as panel files and the clipboard store it: little-endian
// 32-bit words, read and written one field at a time. The offsets name the words; the widget
// fills its own, its control the rest.
#include "platform/base/Types.h"

struct CWidgetRecord
{
    static constexpr int kSize = 196;
    enum EOffset : int
    {
        kId = 0,
        kParentId = 4,
        kGroupNextId = 8,
        kRadioNextId = 12,
        kPositionRect = 16,   // then inner, body, value band and caption band, 16 bytes each
        kTargetMode = 96,
        kRangeA = 100,
        kRangeB = 104,
        kGroupLow = 108,
        kGroupHigh = 112,
        kInitialValue = 116,
        kValue = 120,
        kRadioRest = 124,
        kSpringBack = 128,
        kForeground = 132,
        kBackground = 136,
        kCaptionColor = 140,
        kValueColor = 144,
        kForegroundKey = 148,
        kBackgroundKey = 152,
        kSquareBody = 156,
        kFlags = 160,
        kEnabled = 164,
        kReserved = 168,
        kAction1 = 172,   // kind, parameter 1, parameter 2
        kAction2 = 184,
    };
    // The flag word's form marker and its bits.
    static constexpr LONG kFlagForm = 0xC000;
    static constexpr LONG kFlagFormBit = 0x8000;
    static constexpr LONG kFlagShown = 1;
    static constexpr LONG kFlagCaptionShown = 2;
    static constexpr LONG kFlagValueShown = 4;
    static constexpr LONG kFlagFrame = 8;

    LONG Get(int nOffset) const
    {
        return static_cast<LONG>(static_cast<DWORD>(bytes[nOffset]) |
                                 static_cast<DWORD>(bytes[nOffset + 1]) << 8 |
                                 static_cast<DWORD>(bytes[nOffset + 2]) << 16 |
                                 static_cast<DWORD>(bytes[nOffset + 3]) << 24);
    }
    void Set(int nOffset, LONG nValue)
    {
        const DWORD dw = static_cast<DWORD>(nValue);
        for (int i = 0; i < 4; ++i)
            bytes[nOffset + i] = static_cast<BYTE>(dw >> (8 * i));
    }
    RECT GetRect(int nOffset) const
    {
        return {Get(nOffset), Get(nOffset + 4), Get(nOffset + 8), Get(nOffset + 12)};
    }
    void SetRect(int nOffset, const RECT& rect)
    {
        Set(nOffset, rect.left);
        Set(nOffset + 4, rect.top);
        Set(nOffset + 8, rect.right);
        Set(nOffset + 12, rect.bottom);
    }

    BYTE bytes[kSize] = {};
};
