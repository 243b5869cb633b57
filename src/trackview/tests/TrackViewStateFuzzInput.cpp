#include "trackview/tests/TrackViewStateFuzzInput.h"

#include <iterator>
#include <vector>

#include "trackview/TrackViewState.h"

bool RunTrackViewStateFuzzInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3)
        return true;
    static const GUID kGuids[] = {kTrackViewGuid, kTrackViewGuid72, kTrackViewGuid68, kTrackViewGuid60, GUID{}};
    const GUID& guid = kGuids[pData[0] % std::size(kGuids)];
    const int nDisplayResolution = pData[1] | pData[2] << 8;
    // The record gets a buffer of exactly its length, so a read past it is seen.
    const std::vector<BYTE> record(pData + 3, pData + nSize);
    CTrackViewState state;
    state.nHorzZoom = -77;
    const std::vector<BYTE> before = state.ToBytes();
    size_t cbUsed = 0;
    switch (state.FromBytes(guid, record.data(), record.size(), nDisplayResolution, cbUsed)) {
    case CTrackViewState::kRefused:
        return state.ToBytes() == before;
    case CTrackViewState::kUnknownVersion:
        return cbUsed == 4 && state.ToBytes() == before;
    case CTrackViewState::kRead:
        break;
    }
    if (cbUsed > record.size())
        return false;
    const std::vector<BYTE> written = state.ToBytes();
    CTrackViewState again;
    size_t cbAgain = 0;
    return again.FromBytes(kTrackViewGuid, written.data(), written.size(), 0, cbAgain) == CTrackViewState::kRead &&
           cbAgain == written.size() && again.ToBytes() == written;
}
