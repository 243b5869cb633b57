/*
 * Finds a stream on a track by its kind and makes the track and the stream when they are not
 * there. FindOrCreateClipAt looks first and returns a hit at once; otherwise it hands over to
 * CreateClipAt, which repeats the search under the pause guard because it can also be called
 * directly.
 */
#include "shell/ui/ClipServices.h"

#include <cstdint>

#include "editing/EditGuard.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

CStream* FindStreamOfKind(CTrack* pTrack, int nKind)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        // The first match in array order wins: an empty stream at index 0 is returned even if
        // index 1 holds one of the asked kind.
        if (pStream->IsKind(nKind) || pStream->GetKind() == CStream::kClassNone)
            return pStream;
    }
    return nullptr;
}

void NotifyTrack(CSeq* pSeq, int nHint, int nTrack)
{
    if (CZentrickDoc* pDoc = FindProjectOfSeq(pSeq))
        pDoc->NotifyViews(nullptr, nHint, reinterpret_cast<void*>(static_cast<intptr_t>(nTrack)));
}

} // namespace

CStream* FindOrCreateClipAt(CSeq* pSeq, int nTrack, int nKind, BOOL bWarn, BOOL bNotify, BOOL* pbCreated)
{
    if (CTrack* pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr) {
        if (CStream* pStream = FindStreamOfKind(pTrack, nKind)) {
            if (pbCreated)
                *pbCreated = FALSE;
            return pStream;
        }
    }
    // Set before the attempt, so it is TRUE even when the result is null; test the pointer first.
    if (pbCreated)
        *pbCreated = TRUE;
    return CreateClipAt(pSeq, nTrack, nKind, bWarn, bNotify);
}

CStream* CreateClipAt(CSeq* pSeq, int nTrack, int nKind, BOOL bWarn, BOOL bNotify)
{
    if (!pSeq)
        return nullptr;
    // Stays in scope until the return, so it spans the creations and the notices to the views.
    CPauseEngine guard(pSeq);
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack) {
        pTrack = CTrack::Create(pSeq, nTrack);
        if (!pTrack) {
            if (bWarn)
                WarningBoxById(IDS_CANNOT_ALLOCATE_TRACK);
            return nullptr;
        }
        pTrack->SetMute(FALSE);
        if (bNotify)
            NotifyTrack(pSeq, kHintTrackEvents, nTrack);
    }
    CStream* pStream = FindStreamOfKind(pTrack, nKind);
    if (!pStream)
        pStream = CStream::Create(pTrack, 0, TRUE);
    if (!pStream) {
        if (bWarn)
            WarningBoxById(IDS_CANNOT_ALLOCATE_TRACK);
        return nullptr;
    }
    if (bNotify)
        NotifyTrack(pSeq, kHintTrackProps, nTrack);
    return pStream;
}
