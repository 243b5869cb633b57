#pragma once
// The track view's saved state: a 120-byte record of little-endian fields (a version, the frame's
// 44-byte window placement, the zooms, the snap settings, the layout tab, two document options,
// the row heights and the time format), which the strips panes' own records follow. Four
// versions of the record and three older layouts, told apart by their GUIDs, are read and
// mapped to this one; a field a layout lacks takes its default. Reading is bounded to the bytes
// given: it never looks past them and takes nothing from a record that is too short.
// Thread: any.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

// {D3B2F743-5656-436E-B030-90A21E6F4E6A}: the record and the view kind.
inline constexpr GUID kTrackViewGuid = {0xD3B2F743, 0x5656, 0x436E, {0xB0, 0x30, 0x90, 0xA2, 0x1E, 0x6F, 0x4E, 0x6A}};
// The older layouts: 72 bytes with strip records behind them, 68 and 60 bytes without.
inline constexpr GUID kTrackViewGuid72 = {0xC19BB89E, 0x0F3C, 0x4DA9, {0xB4, 0xF6, 0x64, 0xBC, 0x1F, 0x0B, 0x3C, 0x5D}};
inline constexpr GUID kTrackViewGuid68 = {0x8EA627E0, 0x304B, 0x11D2, {0xAF, 0x6A, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}};
inline constexpr GUID kTrackViewGuid60 = {0x14646780, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

class CTrackViewState
{
public:
    static constexpr int kVersion = 5;
    static constexpr size_t kRecordBytes = 120;
    static constexpr size_t kPlacementBytes = 44;
    static constexpr int kMinHorzZoom = 1;
    static constexpr int kMaxHorzZoom = 3200000;
    static constexpr int kMinVertZoom = 3;
    static constexpr int kMaxVertZoom = 96;

    // What reading found.
    enum EReadResult
    {
        kRead,             // a record was taken; the fields hold it
        kUnknownVersion,   // the current GUID with a version other than 1 to 5: nothing taken
        kRefused,          // an unknown GUID or too few bytes: nothing taken
    };

    std::array<BYTE, kPlacementBytes> placement{};
    int nColumnChars = 40;             // the strips column in average character widths
    int nHorzZoom = 10;                // pixels per quarter note, truncated
    int nVertZoom = 17;
    int bSnapOn = 0;
    int nMoveMode = 0;                 // 1: snapping moves to the grid, 0: by the grid
    int nResolution = 960;             // ticks
    LONGLONG nAbsStep = 0;             // 100-nanosecond units
    int nSnapMode = 0;
    int nLayoutTab = 0;
    int bZeroCrossing = 1;
    int bSelectEnvelopesWithClips = 1;
    int nRow1Height = 1000;
    int nRow2Height = 0;
    int nTimeFormat = 0;               // 0 measures, 1 samples, 2 SMPTE
    bool bHasTimeFormat = true;        // false: the record did not hold one, keep the view's
    bool bHasStripRecords = true;      // false: the layout has no strip records behind it

    // The 120-byte record of version 5. The absolute step is written as 1 when snapping is off.
    std::vector<BYTE> ToBytes() const;
    // Whether the GUID names this record or an older layout.
    static bool IsKnownGuid(REFGUID guid);
    // Reads the record the GUID names from the front of the bytes; cbUsed gets the bytes it
    // took (the strip records start there). nDisplayResolution converts the 68-byte layout's
    // resolution to 960 ticks per quarter note when above 0. Fields a layout lacks take their
    // defaults; on kUnknownVersion or kRefused this state is unchanged.
    EReadResult FromBytes(REFGUID guid, const BYTE* pData, size_t cbData, int nDisplayResolution, size_t& cbUsed);

    int ClampedHorzZoom() const;
    int ClampedVertZoom() const;
};
