#pragma once
// The lyrics view's window instance data as projects and the registry keep it: the frame's
// window placement (44 bytes), the font choice (2 font 1, 3 font 2) and the track number,
// little-endian 32-bit fields, 52 bytes in all. Read here, without windows, so that stored
// data can be checked and fuzzed on its own.
// Thread: any.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

inline constexpr GUID kLyricsViewGuid = {0x14646782, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

struct CLyricsViewData
{
    static constexpr size_t kPlacementBytes = 44;
    static constexpr size_t kBytes = 52;
    static constexpr int kFont1 = 2;
    static constexpr int kFont2 = 3;

    std::array<BYTE, kPlacementBytes> placement{};
    int nFontChoice = kFont1;
    int nTrack = 0;
};

// FALSE, data unchanged, unless cb is exactly 52.
BOOL ParseLyricsViewData(const BYTE* pBytes, size_t cb, CLyricsViewData& data);
std::vector<BYTE> FormatLyricsViewData(const CLyricsViewData& data);
