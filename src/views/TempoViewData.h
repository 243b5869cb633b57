#pragma once
// The tempo view's stored view data: the frame's placement, the ruler's and the graph's zooms
// and the widths of the two columns of the frame's outer splitter (graph and list), 72 bytes,
// little-endian. Data stored under the kind's older id is 60 bytes, of which the placement and
// the two zooms are read. Zooms are brought into their ranges on reading: a stored vertical
// zoom of 0 would divide by zero when drawing.
// Thread: any; values only.
#include <array>
#include <cstddef>

#include "platform/base/WindowPlacementRecord.h"

constexpr size_t kTempoViewDataBytes = 72;
constexpr size_t kOlderTempoViewDataBytes = 60;
// The ruler's zoom is kept at most this on reading.
constexpr int kTempoViewMaxRulerZoom = 100;

struct CTempoViewData
{
    WINDOWPLACEMENT placement;
    int nRulerZoom = 10;
    int nVertZoom = 64;
    bool bHasColumns = false;   // the column widths were read (not with the older id)
    int nGraphWidth = 0;
    int nListWidth = 0;

    std::array<BYTE, kTempoViewDataBytes> ToBytes() const;
    // False, data unchanged, unless cb is exactly the size the id stores (72, or 60 with
    // bOlderId) and the placement reads.
    static bool FromBytes(const BYTE* pBytes, size_t cb, bool bOlderId, CTempoViewData& data);
};
