#include "trackview/tests/ClipsDropPayloadFuzzInput.h"

#include <cstring>
#include <memory>
#include <vector>

#include "fileio/tests/DestroySong.h"
#include "fileio/tests/ProgramSongSubsystems.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "shell/SeqClipboard.h"
#include "trackview/ClipsDropPayload.h"

namespace {

using ClipsDropPayload::ESong;

// Reads the payload into a fresh clipboard; false when a promise was broken.
bool ReadOnce(CSeq* pSource, const std::vector<uint8_t>& payload, int* pnSongsRead)
{
    // A copy of exactly the bytes, so that a read past them is an overflow.
    const auto pCopy = std::make_unique<BYTE[]>(payload.empty() ? 1 : payload.size());
    if (!payload.empty())
        std::memcpy(pCopy.get(), payload.data(), payload.size());
    CSeqClipboard clipboard;
    const ESong nResult = ClipsDropPayload::ReadSong(clipboard, pSource, pCopy.get(), payload.size());
    ClipsDropPayload::CRange range;
    const ESong nRange = ClipsDropPayload::ReadRange(pCopy.get(), payload.size(), range);
    bool bKept = true;
    if (payload.size() < CSeqClipboard::kRangeBytes)
        bKept = nResult == ESong::kNoRange && !clipboard.m_pSeq;
    else if (nRange != ESong::kRead)
        bKept = nResult == nRange && !clipboard.m_pSeq;
    else if (nResult == ESong::kRead)
        bKept = clipboard.m_pSeq && clipboard.m_pFrom->GetTicks() == range.nFrom &&
                clipboard.m_pThru->GetTicks() == range.nThru && range.nFrom >= 0 && range.nFrom <= range.nThru &&
                range.nThru <= ClipsDropPayload::kLatestUTicks;
    else
        bKept = nResult == ESong::kUnreadable && !clipboard.m_pSeq;
    // The banks go as DestroySong frees them: these runs have no engine to free them.
    if (clipboard.m_pSeq) {
        if (pnSongsRead)
            ++*pnSongsRead;
        CDict<int, CSysxBank*>& banks = clipboard.m_pSeq->GetSysxBanks();
        while (banks.GetCount() > 0)
            CSysxBank::Delete(banks.GetAt(banks.GetCount() - 1), banks);
    }
    clipboard.Release();
    return bKept;
}

} // namespace

bool RunClipsDropFuzzInput(const uint8_t* pData, size_t nSize, int* pnSongsRead)
{
    InstallProgramSongSubsystems();
    std::vector<uint8_t> payload(pData, pData + nSize);
    const DWORD nId = ClipsDropPayload::ReadPaneId(payload.data(), payload.size());
    if (nSize < ClipsDropPayload::kPaneIdBytes ? nId != 0
                                                : nId != (pData[0] | pData[1] << 8 | pData[2] << 16 |
                                                          static_cast<DWORD>(pData[3]) << 24))
        return false;
    CSeq* pSource = CSeq::Create();
    bool bKept = ReadOnce(pSource, payload, pnSongsRead);
    // The same bytes as a song with a sound range after them: from 0 to one measure.
    for (const LONGLONG nTime : {LONGLONG{0}, CXTime::TicksToUTicks(1920)})
        for (int i = 0; i < 8; ++i)
            payload.push_back(static_cast<uint8_t>(static_cast<ULONGLONG>(nTime) >> (8 * i)));
    bKept = ReadOnce(pSource, payload, pnSongsRead) && bKept;
    DestroySong(pSource);
    return bKept;
}
