#include "midiviews/tests/ViewDataFuzzInput.h"

#include "midiviews/PianoRollState.h"

bool RunViewDataFuzzInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return true;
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
    CPianoRollState again;
    return again.FromBytes(kPianoRollViewGuid, written.data(), written.size()) && again.ToBytes() == written;
}
