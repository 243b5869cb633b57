// The overwrite wipe of a recording pass: the recorded ranges come out of the old clips of
// the tracks that recorded, on duplicates that one swap puts in the song.
#include <new>
#include <vector>

#include "editing/UndoData.h"
#include "editing/UndoStreamActions.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

CXTime TimeAtUTicks(CStream* pStream, LONGLONG nUTicks)
{
    CXTime time(pStream->GetTimeBase(), 0);
    time.SetUTicks(nUTicks);
    return time;
}

bool MeetsRange(CStream* pClip, LONGLONG nStart, LONGLONG nEnd)
{
    return pClip->GetClipEnd().GetTicks() > nStart && pClip->GetClipStart().GetTicks() < nEnd;
}

// Takes pClip out of the duplicate song: a duplicate's original then leaves the song with the
// swap; a stream made in the duplicate song is simply gone.
void RemoveFromDuplicateSong(CDuperSwapper* pHolder, CStream* pClip)
{
    // Looked up before the mapping is dropped, because the original is still needed after pClip
    // has been deleted.
    CStream* pOriginal = pHolder->GetOriginalStream(pClip);
    if (pOriginal)
        pHolder->UnmapStream(pClip);
    else
        pHolder->ForgetCreatedStream(pClip);
    CStream::Delete(pClip);
    if (pOriginal)
        pHolder->AddCreatedStream(pOriginal);
}

} // namespace

// Cuts one range out of one clip of the duplicate song. What remains before the range is the head,
// what remains after it the tail. With neither, the clip is deleted and the caller must drop its
// pointer; with one, the clip is trimmed on the other side; with both, it keeps the head and a
// copy becomes the tail. ppTail is written only in that last case, so the caller sets it to null
// beforehand.
int WipeStreamRange(CDuperSwapper* pHolder, CStream* pClip, LONGLONG nStart, LONGLONG nEnd, CStream** ppTail)
{
    if (!MeetsRange(pClip, nStart, nEnd))
        return kWipeUntouched;
    const bool bHead = pClip->GetClipStart().GetTicks() < nStart;
    const bool bTail = pClip->GetClipEnd().GetTicks() > nEnd;
    if (!bHead && !bTail) {
        RemoveFromDuplicateSong(pHolder, pClip);
        return kWipeRemoved;
    }
    if (bHead && bTail) {
        // The copy has to be made while pClip is still whole, since shortening pClip to its head
        // comes afterwards.
        CStream* pTail = pClip->Duplicate(pClip->GetTrack(), CStream::kDupCopy, nullptr);
        if (!pTail)
            return kWipeFailed;
        // The holder must know the new stream as created; RemoveFromDuplicateSong relies on that
        // if a later range removes the tail.
        pHolder->AddCreatedStream(pTail);
        pTail->TrimClipStart(TimeAtUTicks(pTail, nEnd));
        if (ppTail)
            *ppTail = pTail;
    }
    if (bHead)
        pClip->SetClipEnd(TimeAtUTicks(pClip, nStart));
    else
        pClip->TrimClipStart(TimeAtUTicks(pClip, nEnd));
    return kWipeChanged;
}

CUndoWipe* CUndoWipe::Create(CSeq* pSeq, CSelection* pSelection)
{
    CDuperSwapper* pUndoData = CDuperSwapper::Create(pSeq, pSelection);
    if (!pUndoData)
        return nullptr;
    auto* pAction = new (std::nothrow) CUndoWipe(pUndoData);
    // Without an action nobody would own the undo data, so it is freed here.
    if (!pAction)
        CDuperSwapper::Free(pUndoData);
    return pAction;
}

BOOL CUndoWipe::Wipe(const std::vector<CWipeRecRange>& ranges, const CSet<CStream*>& recorded,
                     const std::function<bool(CTrack*)>& isRecording)
{
    CDuperSwapper* pHolder = GetUndoData();
    // Works once per action: after the swap the state is kDone and a further call is refused.
    if (m_nState != kCreated || !pHolder)
        return FALSE;
    CSeq* pSeq = pHolder->GetOriginalSeq();
    const bool bSomeArmed = pSeq->GetArmedCount() > 0;
    bool bChanged = false;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        const bool bRecords = isRecording(pTrack);
        // When some track is armed, only the recording tracks are wiped. When none is, the other
        // tracks are looked at too, but only for ranges that carry their number.
        if (bSomeArmed && !bRecords)
            continue;
        // Collected first: duplicating a clip's links may add streams to lists.
        std::vector<CStream*> clips;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        // Streams made by this recording pass are left out, or the wipe would cut into the new
        // take.
        for (int j = 0; j < streams.GetCount(); ++j)
            if (!recorded.Contains(streams.GetAt(j)))
                clips.push_back(streams.GetAt(j));
        for (CStream* pClip : clips) {
            // The clip's duplicate and the tails split off it: a later range may fall in a tail.
            std::vector<CStream*> pieces;
            for (const CWipeRecRange& range : ranges) {
                // A recording track takes every range, whatever track number the range carries.
                if (!bRecords && range.nTrack != pTrack->GetNumber())
                    continue;
                if (pieces.empty()) {
                    CStream* pDuplicate = nullptr;
                    // Tested on the original, so a clip that no range meets is not duplicated.
                    if (!MeetsRange(pClip, range.nStart, range.nEnd))
                        continue;
                    if (!pHolder->DuplicateLinkedStreams(pClip, &pDuplicate))
                        return FALSE;
                    pieces.push_back(pDuplicate);
                }
                // The list shrinks and grows inside the loop, so it is walked by index; push_back
                // could invalidate iterators.
                for (size_t k = 0; k < pieces.size();) {
                    CStream* pTail = nullptr;
                    const int nResult = WipeStreamRange(pHolder, pieces[k], range.nStart, range.nEnd, &pTail);
                    if (nResult == kWipeFailed)
                        return FALSE;
                    bChanged = bChanged || nResult != kWipeUntouched;
                    if (nResult == kWipeRemoved) {
                        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
                        // Erasing moves the next piece to index k, so k must not advance.
                        continue;
                    }
                    if (pTail)
                        pieces.push_back(pTail);
                    ++k;
                }
            }
        }
    }
    // No piece was altered, so the song is left without a swap and the action stays undone.
    if (!bChanged)
        return FALSE;
    pHolder->Swap(TRUE);
    m_nState = kDone;
    return TRUE;
}
