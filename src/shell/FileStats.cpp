/*
 * Keeps a song's creation time, editing seconds and revision count in a 16-byte record, stored in
 * a bag of the song under the name kFileStatsBlock. UpdateFileStats creates the record or adds to
 * it, taking the elapsed time from the caller's CEditingClock. GetFileStats reads it back,
 * FormatFileStats joins it with figures taken from the song itself, and ShowFileStats displays the
 * result. The record is four little-endian 32-bit words: size, creation time, seconds, revisions.
 */
#include "shell/FileStats.h"

#include <array>
#include <ctime>

#include "fileio/ByteOrder.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "shell/resources.h"
#include "model/SeqBag.h"

namespace {

constexpr DWORD kBlockSize = 16;

// The block when it holds a whole record, else null.
CSeqBag* FindStats(CSeq* pSeq)
{
    // Only the name decides here; UpdateFileStats and GetFileStats compare the size with
    // kBlockSize themselves.
    CSeqBag* pBag = nullptr;
    if (!pSeq->GetBags().FindBag(kFileStatsBlock, &pBag))
        return nullptr;
    return pBag;
}

} // namespace

DWORD CEditingClock::TakeSeconds()
{
    const auto now = std::chrono::steady_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - m_mark);
    // Moves the mark by whole seconds only, so the fraction counts next time: after 2.7 s the call
    // returns 2 and 0.7 s stays for the next one.
    m_mark += seconds;
    return static_cast<DWORD>(seconds.count());
}

void UpdateFileStats(CSeq* pSeq, CEditingClock& clock, BOOL bCountRevision, std::time_t now)
{
    // Taken before the lookup, so the clock moves on even when a new record is made; that record
    // starts at 0 seconds and these are not added.
    const DWORD nSeconds = clock.TakeSeconds();
    CSeqBag* pBag = FindStats(pSeq);
    if (pBag && pBag->GetSize() >= kBlockSize) {
        // Works on a copy and writes it back whole; the first two words are not touched, so the
        // creation time stays.
        std::array<BYTE, kBlockSize> record;
        std::copy(pBag->GetData(), pBag->GetData() + kBlockSize, record.begin());
        StoreLittleEndian(&record[8], LoadLittleEndian(&record[8], 4) + nSeconds, 4);
        if (bCountRevision)
            StoreLittleEndian(&record[12], LoadLittleEndian(&record[12], 4) + 1, 4);
        pBag->SetData(record.data(), kBlockSize);
        return;
    }
    // A bag too short for a record is removed first, so that the new one does not stand beside it
    // under the same name.
    if (pBag)
        pSeq->GetBags().RemoveBag(pBag, TRUE);
    std::array<BYTE, kBlockSize> record{};
    StoreLittleEndian(&record[0], kBlockSize, 4);
    StoreLittleEndian(&record[4], static_cast<DWORD>(now), 4);
    StoreLittleEndian(&record[8], 0, 4);
    StoreLittleEndian(&record[12], 1, 4);
    CSeqBag* pNew = CSeqBag::Create();
    if (!pNew)
        return;
    pNew->SetName(kFileStatsBlock);
    // The song holds the bag once AddBag succeeds; if either step fails it is still ours to
    // delete.
    if (!pNew->SetData(record.data(), kBlockSize) || !pSeq->GetBags().AddBag(pNew))
        CSeqBag::Delete(pNew);
}

BOOL GetFileStats(CSeq* pSeq, DWORD* pCreated, DWORD* pSeconds, DWORD* pRevisions)
{
    const CSeqBag* pBag = FindStats(pSeq);
    if (!pBag || pBag->GetSize() < kBlockSize)
        return FALSE;
    const BYTE* p = pBag->GetData();
    // Each result is optional: a null pointer skips that value.
    if (pCreated)
        *pCreated = static_cast<DWORD>(LoadLittleEndian(p + 4, 4));
    if (pSeconds)
        *pSeconds = static_cast<DWORD>(LoadLittleEndian(p + 8, 4));
    if (pRevisions)
        *pRevisions = static_cast<DWORD>(LoadLittleEndian(p + 12, 4));
    return TRUE;
}

void RemoveFileStats(CSeq* pSeq)
{
    if (CSeqBag* pBag = FindStats(pSeq))
        pSeq->GetBags().RemoveBag(pBag, TRUE);
}

CString FormatFileStats(CSeq* pSeq)
{
    DWORD nCreated = 0, nSeconds = 0, nRevisions = 0;
    // Without a whole record the text is empty, which ShowFileStats takes as nothing to show.
    if (!GetFileStats(pSeq, &nCreated, &nSeconds, &nRevisions))
        return CString();
    const std::time_t created = nCreated;
    std::tm local{};
    char szCreated[64] = "";
    // If the conversion fails the date stays an empty string and the rest is still formatted.
    if (localtime_r(&created, &local))
        std::strftime(szCreated, sizeof(szCreated), "%a %b %e %H:%M:%S %Y\n", &local);
    unsigned long nEvents = 0;
    CTypedCollection<CTrack*>* pTracks = pSeq->GetChildren();
    for (int i = 0; pTracks && i < pTracks->GetCount(); ++i)
        nEvents += static_cast<unsigned long>(pTracks->GetAt(i)->GetEventCount());
    CString strText;
    // Splits the seconds into hours, minutes and seconds: 3725 gives 1, 62 % 60 = 2, and 5. The
    // arguments must match the resource's format in order and type.
    strText.Format(LoadResString(nullptr, IDS_FILE_STATS), szCreated, static_cast<int>(nSeconds / 3600),
                   static_cast<int>(nSeconds / 60 % 60), static_cast<int>(nSeconds % 60),
                   static_cast<unsigned long>(nRevisions), nEvents, static_cast<unsigned long>(pSeq->GetSampleRate()),
                   pSeq->GetBitDepth(), pSeq->GetVersionText(0).c_str());
    return strText;
}

void ShowFileStats(CSeq* pSeq)
{
    const CString strText = FormatFileStats(pSeq);
    if (!strText.IsEmpty())
        AfxMessageBox(strText, MB_OK);
}
