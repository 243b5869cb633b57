/*
 * Converts the staff view's stored window record to and from CStaffViewData. Parsing takes the
 * record's layout from the GUID, checks the length against the stated track count, and only then
 * writes to the caller's struct, reading fields at fixed offsets. Formatting appends the fields in
 * the order of the current layout.
 */
#include "notation/StaffViewData.h"

#include <algorithm>

#include "fileio/ByteOrder.h"

namespace {

int FieldAt(const BYTE* pBytes, size_t nOffset)
{
    return static_cast<int>(static_cast<DWORD>(LoadLittleEndian(pBytes + nOffset, 4)));
}

void AppendField(std::vector<BYTE>& bytes, int nValue)
{
    BYTE field[4];
    StoreLittleEndian(field, static_cast<DWORD>(nValue), 4);
    bytes.insert(bytes.end(), field, field + 4);
}

}  // namespace

bool IsStaffViewGuid(REFGUID guid)
{
    return guid == kStaffViewGuid || guid == kOldStaffViewGuid;
}

BOOL ParseStaffViewData(REFGUID guid, const BYTE* pBytes, size_t cb, CStaffViewData& data)
{
    if (!IsStaffViewGuid(guid) || !pBytes)
        return FALSE;
    const bool bOlder = guid == kOldStaffViewGuid;
    const size_t nFixed = bOlder ? CStaffViewData::kOldFixedBytes : CStaffViewData::kFixedBytes;
    // The size test comes first because cb - nFixed is unsigned and would wrap for a shorter
    // record.
    if (cb < nFixed || (cb - nFixed) % 4 != 0)
        return FALSE;
    // The count is read unsigned: a negative one never matches the length.
    const size_t nTracks = static_cast<DWORD>(FieldAt(pBytes, nFixed - 8));
    // Dividing the length avoids multiplying a count of up to 32 bits: 88 bytes under the current
    // GUID leave 12, so the record must state 3 tracks.
    if ((cb - nFixed) / 4 != nTracks)
        return FALSE;
    std::copy_n(pBytes, CStaffViewData::kPlacementBytes, data.placement.begin());
    data.nSnapOn = FieldAt(pBytes, 44);
    data.nDurationFill = FieldAt(pBytes, 48);
    data.nDurationTrim = FieldAt(pBytes, 52);
    data.nResolution = FieldAt(pBytes, 56);
    // An older record leaves these two as the caller's struct had them, 0 and 26 when fresh.
    if (!bOlder) {
        data.nFirstRow = FieldAt(pBytes, 60);
        data.nPointSize = FieldAt(pBytes, 64);
    }
    data.nTool = FieldAt(pBytes, nFixed - 4);
    data.tracks.clear();
    for (size_t i = 0; i < nTracks; ++i)
        data.tracks.push_back(FieldAt(pBytes, nFixed + 4 * i));
    data.bOlder = bOlder;
    return TRUE;
}

std::vector<BYTE> FormatStaffViewData(const CStaffViewData& data)
{
    std::vector<BYTE> bytes(data.placement.begin(), data.placement.end());
    for (int nField : {data.nSnapOn, data.nDurationFill, data.nDurationTrim, data.nResolution, data.nFirstRow,
                       data.nPointSize, static_cast<int>(data.tracks.size()), data.nTool})
        AppendField(bytes, nField);
    for (int nTrack : data.tracks)
        AppendField(bytes, nTrack);
    return bytes;
}
