#pragma once
// The staff view's window instance data as projects and the registry keep it, all fields
// little-endian 32-bit: the frame's window placement (44 bytes, its own length field 44), snap
// on, the staff settings' DurationFill and DurationTrim, the display resolution (signed), the
// first visible staff row, the point size, the number n of shown tracks, the tool (0 Select,
// 1 Draw, 2 Erase, 3 Scrub), then the n track numbers: 76 + 4n bytes. The older record has
// no first row and no point size: n at 60 and the tool at 64, 68 + 4n bytes. Read here,
// without windows, so that stored data can be checked and fuzzed on its own.
// Thread: any.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

inline constexpr GUID kStaffViewGuid = {0x1365EEE0, 0x934C, 0x11D1, {0xBB, 0xF3, 0x00, 0xAA, 0x00, 0xB6, 0x2E, 0x51}};
inline constexpr GUID kOldStaffViewGuid = {0x474F3600, 0x58DB, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};

struct CStaffViewData
{
    static constexpr size_t kPlacementBytes = 44;
    static constexpr size_t kFixedBytes = 76;
    static constexpr size_t kOldFixedBytes = 68;

    std::array<BYTE, kPlacementBytes> placement{};
    int nSnapOn = 1;
    int nDurationFill = 1;
    int nDurationTrim = 1;
    int nResolution = 2;
    int nFirstRow = 0;      // not in the older record
    int nPointSize = 26;    // not in the older record
    int nTool = 1;
    std::vector<int> tracks;
    bool bOlder = false;    // read from the older record
};

// Whether stored data under guid is a staff view record.
bool IsStaffViewGuid(REFGUID guid);
// FALSE, data unchanged, for another GUID or unless cb is exactly 76 + 4n (68 + 4n for the
// older GUID) for the n the record states.
BOOL ParseStaffViewData(REFGUID guid, const BYTE* pBytes, size_t cb, CStaffViewData& data);
// Always the current record.
std::vector<BYTE> FormatStaffViewData(const CStaffViewData& data);
