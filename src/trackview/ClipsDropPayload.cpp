/*
 * Parses and writes the bytes a clips-pane drag carries. A pane id is four bytes at the front of
 * its data, while a song payload is read from its end: ReadRange checks the trailing range first,
 * and only then does ReadSong hand the bytes before it to the clipboard's reader.
 */
#include "trackview/ClipsDropPayload.h"

#include "fileio/ByteOrder.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "shell/SeqClipboard.h"

namespace ClipsDropPayload {

DWORD ReadPaneId(const BYTE* pBytes, std::size_t nSize)
{
    if (!pBytes || nSize < kPaneIdBytes)
        return 0;
    return static_cast<DWORD>(LoadLittleEndian(pBytes, kPaneIdBytes));
}

void WritePaneId(DWORD nId, BYTE (&bytes)[kPaneIdBytes])
{
    StoreLittleEndian(bytes, nId, kPaneIdBytes);
}

ESong ReadRange(const BYTE* pBytes, std::size_t nSize, CRange& range)
{
    if (!pBytes || nSize < CSeqClipboard::kRangeBytes)
        return ESong::kNoRange;
    const BYTE* pRange = pBytes + nSize - CSeqClipboard::kRangeBytes;
    const auto nFrom = static_cast<LONGLONG>(LoadLittleEndian(pRange, 8));
    const auto nThru = static_cast<LONGLONG>(LoadLittleEndian(pRange + 8, 8));
    // Together these tests bound both times, since from can't pass the limit when thru doesn't.
    // Equal times pass as an empty range.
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
    if (!clipboard.ReadBlock(pSource, pBytes, nSize - CSeqClipboard::kRangeBytes) || !clipboard.m_pSeq)
        return ESong::kUnreadable;
    // The times need the time server of the song just read, so this can only follow a successful
    // ReadBlock.
    CXTime from(clipboard.m_pSeq->GetTimeServer(), 0);
    CXTime thru(clipboard.m_pSeq->GetTimeServer(), 0);
    from.SetUTicks(range.nFrom);
    thru.SetUTicks(range.nThru);
    clipboard.SetRange(&from, &thru);
    return ESong::kRead;
}

} // namespace ClipsDropPayload
