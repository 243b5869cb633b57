/*
 * Turns raw bytes into a call of CTrackViewState::FromBytes and judges the outcome. A refused or
 * unknown record must leave the state as it was. After a successful read the strips' records, if
 * announced, are walked by ReadStripsRecord, and the state is then written, read again and
 * compared with its own bytes.
 */
#include "trackview/tests/TrackViewStateFuzzInput.h"

#include <iterator>
#include <vector>

#include "platform/base/CMemFile.h"
#include "trackview/StripState.h"
#include "trackview/TrackStripsRecord.h"
#include "trackview/TrackViewState.h"

namespace {

// The strips pane's record behind the view's: read as the pane reads it, never past the bytes.
bool ReadStripsRecord(std::vector<BYTE> rest)
{
    CMemFile file(rest.data(), static_cast<UINT>(rest.size()));
    std::vector<BYTE> body;
    const auto result = TrackStripsRecord::ReadBlock(&file, true, body);
    if (file.GetPosition() > rest.size() || (result == TrackStripsRecord::kNotOurs && file.GetPosition() != 0) ||
        body.size() > rest.size())
        return false;
    CMemFile stream(body.data(), static_cast<UINT>(body.size()));
    int nVersion = 0;
    CTrackStripsMeters meters;
    int nCount = 0;
    // Damaged data is a normal outcome here and counts as success; a failure is reported for
    // reading too far.
    if (!TrackStripsRecord::ReadHead(&stream, nVersion, meters) || !TrackStripsRecord::ReadInt(&stream, nCount))
        return true;
    // nCount comes straight from the data: a negative one runs no pass, a huge one ends at the
    // first read that fails.
    for (int i = 0; i < nCount; ++i) {
        int nTrack = 0;
        CStripStateRecord strip;
        if (!TrackStripsRecord::ReadInt(&stream, nTrack) || strip.Read(&stream) == CStripStateRecord::kNotOurs)
            break;
        if (stream.GetPosition() > body.size())
            return false;
    }
    return stream.GetPosition() <= body.size();
}

}  // namespace

bool RunTrackViewStateFuzzInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3)
        return true;
    static const GUID kGuids[] = {kTrackViewGuid, kTrackViewGuid72, kTrackViewGuid68, kTrackViewGuid60, GUID{}};
    const GUID& guid = kGuids[pData[0] % std::size(kGuids)];
    // Low byte first, so 0xE0 0x01 gives 480; the range is 0 to 65535.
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
    if (state.bHasStripRecords && !ReadStripsRecord(std::vector<BYTE>(record.begin() + static_cast<long>(cbUsed), record.end())))
        return false;
    const std::vector<BYTE> written = state.ToBytes();
    CTrackViewState again;
    size_t cbAgain = 0;
    // ToBytes writes the current layout whichever GUID the input picked, so it is read back under
    // kTrackViewGuid.
    return again.FromBytes(kTrackViewGuid, written.data(), written.size(), 0, cbAgain) == CTrackViewState::kRead &&
           cbAgain == written.size() && again.ToBytes() == written;
}
