#pragma once
// The event list's view data as projects and the registry keep it: the frame's window
// placement (44 bytes, its own length field 44), a little-endian u32 track count n, then n u32
// track numbers; 48 + 4n bytes in all. Read here, without windows, so that stored data can be
// checked and fuzzed on its own.
// Thread: any.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

struct CEventViewData
{
    static constexpr size_t kPlacementBytes = 44;
    static constexpr size_t kFixedBytes = kPlacementBytes + 4;

    std::array<BYTE, kPlacementBytes> placement{};
    std::vector<int> tracks;   // as stored; whether they exist is the view's business
};

// FALSE, data unchanged, unless cb is exactly 48 + 4n for the n the record states.
BOOL ParseEventViewData(const BYTE* pBytes, size_t cb, CEventViewData& data);
std::vector<BYTE> FormatEventViewData(const CEventViewData& data);
