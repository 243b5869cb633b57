#include "trackview/ClipsDropPayload.h"

#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "shell/SeqClipboard.h"

namespace ClipsDropPayload {

namespace {

LONGLONG ReadLittleEndian64(const BYTE* pBytes)
{
    ULONGLONG nValue = 0;
    for (int i = 7; i >= 0; --i)
        nValue = nValue << 8 | pBytes[i];
    return static_cast<LONGLONG>(nValue);
}

} // namespace

DWORD ReadPaneId(const BYTE* pBytes, std::size_t nSize)
{
    if (!pBytes || nSize < kPaneIdBytes)
        return 0;
    return static_cast<DWORD>(pBytes[0]) | static_cast<DWORD>(pBytes[1]) << 8 | static_cast<DWORD>(pBytes[2]) << 16 |
           static_cast<DWORD>(pBytes[3]) << 24;
}

void WritePaneId(DWORD nId, BYTE (&bytes)[kPaneIdBytes])
{
    for (std::size_t i = 0; i < kPaneIdBytes; ++i)
        bytes[i] = static_cast<BYTE>(nId >> (8 * i));
}

ESong ReadRange(const BYTE* pBytes, std::size_t nSize, CRange& range)
{
    if (!pBytes || nSize < kRangeBytes)
        return ESong::kNoRange;
    const BYTE* pRange = pBytes + nSize - kRangeBytes;
    const LONGLONG nFrom = ReadLittleEndian64(pRange);
    const LONGLONG nThru = ReadLittleEndian64(pRange + 8);
    if (nFrom < 0 || nThru < nFrom || nThru > kLatestUTicks)
        return ESong::kBadRange;
    range = {nFrom, nThru};
    return ESong::kRead;
}

ESong ReadSong(CSeqClipboard& clipboard, CSeq* pSource, const BYTE* pBytes, std::size_t nSize)
{
    CRange range;
    const ESong nRange = ReadRange(pBytes, nSize, range);
    if (nRange != ESong::kRead)
        return nRange;
    // Read as a song without a range, so that the reader sees exactly the song's bytes and
    // nothing after them; the range is then the payload's own.
    if (!clipboard.ReadBlock(pSource, pBytes, nSize - kRangeBytes) || !clipboard.m_pSeq)
        return ESong::kUnreadable;
    CXTime from(clipboard.m_pSeq->GetTimeServer(), 0);
    CXTime thru(clipboard.m_pSeq->GetTimeServer(), 0);
    from.SetUTicks(range.nFrom);
    thru.SetUTicks(range.nThru);
    clipboard.SetRange(&from, &thru);
    return ESong::kRead;
}

} // namespace ClipsDropPayload
