#pragma once
// The loop construction view's stored view data: the frame's placement, the ruler's time
// format, the zoom, the snap settings, a value kept for whoever wrote it, and the preview bus,
// 92 bytes, little-endian. Data stored under the kind's two older ids is 76 and 88 bytes long
// and holds the same leading fields; the later fields are never applied, so a shorter record
// loses nothing.
// Thread: any; values only.
#include <array>
#include <cstddef>

#include "platform/base/WindowPlacementRecord.h"

constexpr size_t kLoopViewDataBytes = 92;
constexpr size_t kOlderLoopViewDataBytes = 88;
constexpr size_t kOldestLoopViewDataBytes = 76;

// The view kind's current id and the two older ids its data was stored under.
extern const GUID kLoopConstrViewGuid;
extern const GUID kOlderLoopConstrViewGuid;
extern const GUID kOldestLoopConstrViewGuid;

// The record length stored under a kind id; 0 for an id that is not the view's.
size_t LoopViewDataBytesOf(REFGUID kindId);

struct CLoopConstrViewData
{
    static constexpr DWORD kSnapEnabled = 1;
    static constexpr DWORD kSnapZeroCrossings = 2;

    WINDOWPLACEMENT placement;
    int nRulerFormat = 0;
    float fZoom = 400.0f;
    int nSnapTicks = 3840;
    int nSnapTicksPerBeat = 960;
    DWORD dwSnapFlags = kSnapZeroCrossings;
    DWORD dwKept = 0;       // written back as it was read
    DWORD dwPreviewBus = 0;

    std::array<BYTE, kLoopViewDataBytes> ToBytes() const;
    // False, data unchanged, unless cb is exactly cbKind (one of the three lengths) and the
    // placement reads.
    static bool FromBytes(const BYTE* pBytes, size_t cb, size_t cbKind, CLoopConstrViewData& data);
    // The snap resolution in the song's ticks (960 per beat); -1 when the stored beat is not a
    // positive number of ticks.
    int GetSnapResolution() const;
};
