/*
 * Runs one byte string through four record readers in turn and reports whether each kept its
 * contract. A check plants recognisable values in its target first, so a refusal that still wrote
 * something shows up. The checks share no state, and the first that fails ends the run.
 */
#include "midiviews/tests/ViewDataFuzzInput.h"

#include <iterator>
#include <vector>

#include "midiviews/EventViewData.h"
#include "midiviews/PianoRollState.h"
#include "notation/LyricsViewData.h"
#include "notation/StaffViewData.h"

namespace {

bool EventListRecordHolds(const uint8_t* pData, size_t nSize)
{
    CEventViewData data;
    data.tracks = {-7};
    if (!ParseEventViewData(pData, nSize, data))
        return data.tracks == std::vector<int>{-7};
    // The length is worked out again from the parsed tracks, so a count that disagrees with the
    // bytes given is caught here.
    if (nSize != CEventViewData::kFixedBytes + 4 * data.tracks.size())
        return false;
    return FormatEventViewData(data) == std::vector<BYTE>(pData, pData + nSize);
}

bool PianoRollRecordHolds(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return true;
    // The first byte is taken modulo 5: byte 7 picks index 2, kPianoRollGuid100. The record itself
    // starts at the second byte.
    static const GUID kGuids[] = {kPianoRollViewGuid, kPianoRollGuid116, kPianoRollGuid100, kPianoRollGuid96, GUID_NULL};
    const GUID& guid = kGuids[pData[0] % std::size(kGuids)];
    CPianoRollState state;
    state.SetTracks({7});
    const std::vector<BYTE> before = state.ToBytes();
    if (!state.FromBytes(guid, pData + 1, nSize - 1))
        return state.ToBytes() == before;
    const std::vector<BYTE> written = state.ToBytes();
    if (written.size() != CPianoRollState::kRecordBytes + 4 * state.GetTracks().size() ||
        state.Get(CPianoRollState::kTrackCount) != static_cast<int>(state.GetTracks().size()))
        return false;
    // An older layout cannot be compared with its input, so the test is that the written form is
    // stable: loaded under the current GUID, it gives the same bytes again.
    CPianoRollState again;
    return again.FromBytes(kPianoRollViewGuid, written.data(), written.size()) && again.ToBytes() == written;
}

bool StaffViewRecordHolds(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return true;
    static const GUID kGuids[] = {kStaffViewGuid, kOldStaffViewGuid, GUID_NULL};
    const GUID& guid = kGuids[pData[0] % std::size(kGuids)];
    CStaffViewData data;
    data.tracks = {7};
    data.nPointSize = -5;
    if (!ParseStaffViewData(guid, pData + 1, nSize - 1, data))
        return data.tracks == std::vector<int>{7} && data.nPointSize == -5;
    const size_t nFixed = guid == kOldStaffViewGuid ? CStaffViewData::kOldFixedBytes : CStaffViewData::kFixedBytes;
    if (nSize - 1 != nFixed + 4 * data.tracks.size())
        return false;
    // FormatStaffViewData takes no GUID, so the direct comparison with the input holds for the
    // current layout alone; the older one relies on the second round trip below.
    const std::vector<BYTE> written = FormatStaffViewData(data);
    if (guid == kStaffViewGuid && written != std::vector<BYTE>(pData + 1, pData + nSize))
        return false;
    CStaffViewData again;
    return ParseStaffViewData(kStaffViewGuid, written.data(), written.size(), again) &&
           FormatStaffViewData(again) == written;
}

bool LyricsViewRecordHolds(const uint8_t* pData, size_t nSize)
{
    CLyricsViewData data;
    // The odd value makes a write by a refused parse visible.
    data.nTrack = -7;
    if (!ParseLyricsViewData(pData, nSize, data))
        return data.nTrack == -7;
    return nSize == CLyricsViewData::kBytes && FormatLyricsViewData(data) == std::vector<BYTE>(pData, pData + nSize);
}

}  // namespace

bool RunViewDataFuzzInput(const uint8_t* pData, size_t nSize)
{
    return EventListRecordHolds(pData, nSize) && PianoRollRecordHolds(pData, nSize) &&
           StaffViewRecordHolds(pData, nSize) && LyricsViewRecordHolds(pData, nSize);
}
