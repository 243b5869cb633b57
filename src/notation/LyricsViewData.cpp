/*
 * Copies the lyrics view's stored window data between raw bytes and its struct; the two functions
 * are inverses sharing fixed offsets: placement first, font choice at 44, track at 48.
 */
#include "notation/LyricsViewData.h"

#include <algorithm>

#include "fileio/ByteOrder.h"

BOOL ParseLyricsViewData(const BYTE* pBytes, size_t cb, CLyricsViewData& data)
{
    // The exact size check keeps the fixed-offset reads below in bounds.
    if (!pBytes || cb != CLyricsViewData::kBytes)
        return FALSE;
    std::copy_n(pBytes, CLyricsViewData::kPlacementBytes, data.placement.begin());
    data.nFontChoice = static_cast<int>(static_cast<DWORD>(LoadLittleEndian(pBytes + 44, 4)));
    data.nTrack = static_cast<int>(static_cast<DWORD>(LoadLittleEndian(pBytes + 48, 4)));
    return TRUE;
}

std::vector<BYTE> FormatLyricsViewData(const CLyricsViewData& data)
{
    std::vector<BYTE> bytes(CLyricsViewData::kBytes);
    std::copy(data.placement.begin(), data.placement.end(), bytes.begin());
    StoreLittleEndian(bytes.data() + 44, static_cast<DWORD>(data.nFontChoice), 4);
    StoreLittleEndian(bytes.data() + 48, static_cast<DWORD>(data.nTrack), 4);
    return bytes;
}
