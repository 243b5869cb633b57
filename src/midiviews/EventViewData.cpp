/*
 * Converts the event list's view data between its stored byte record and CEventViewData, checking
 * the record's length before anything is changed.
 */
#include "midiviews/EventViewData.h"

#include <algorithm>

namespace {

DWORD ReadU32(const BYTE* p)
{
    // Put together byte by byte, so the result does not depend on the machine's byte order or on
    // alignment.
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

void AppendU32(std::vector<BYTE>& bytes, DWORD dw)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

} // namespace

BOOL ParseEventViewData(const BYTE* pBytes, size_t cb, CEventViewData& data)
{
    if (!pBytes || cb < CEventViewData::kFixedBytes)
        return FALSE;
    const size_t nTracks = ReadU32(pBytes + CEventViewData::kPlacementBytes);
    // Dividing the length avoids 4 * nTracks, which could overflow for a huge stated count. With
    // cb 56 and a count of 2, 8 / 4 matches and nothing remains.
    if ((cb - CEventViewData::kFixedBytes) / 4 != nTracks || (cb - CEventViewData::kFixedBytes) % 4 != 0)
        return FALSE;
    std::copy_n(pBytes, CEventViewData::kPlacementBytes, data.placement.begin());
    data.tracks.clear();
    for (size_t i = 0; i < nTracks; ++i)
        data.tracks.push_back(static_cast<int>(ReadU32(pBytes + CEventViewData::kFixedBytes + 4 * i)));
    return TRUE;
}

std::vector<BYTE> FormatEventViewData(const CEventViewData& data)
{
    std::vector<BYTE> bytes(data.placement.begin(), data.placement.end());
    AppendU32(bytes, static_cast<DWORD>(data.tracks.size()));
    for (const int nTrack : data.tracks)
        AppendU32(bytes, static_cast<DWORD>(nTrack));
    return bytes;
}
