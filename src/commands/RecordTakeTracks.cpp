/*
 * Gives the takes of a loop recording tracks of their own, as undoable steps. InsertTakeTracks
 * first collects the track numbers recorded on, applies one insertion action for each and hands it
 * to the composite, then moves the later takes onto the new tracks. The action's Apply works in
 * both directions, chosen by the sign of its count, so undo and redo share it.
 */
#include "commands/RecordTakeTracks.h"

#include <functional>
#include <new>
#include <set>

#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

void SetRecordedOver(CTrack* pTrack, bool bOn)
{
    pTrack->GetProps().SetFlags(bOn ? CTrackProps::kBeingRecorded : 0, bOn ? 0 : CTrackProps::kBeingRecorded);
}

} // namespace

CCmdInsertRecTracks::CCmdInsertRecTracks(CBaseDocument* pDoc, int nTrack, int nExtraTracks)
    : m_pDoc(pDoc), m_nTrack(nTrack), m_nExtraTracks(nExtraTracks), m_shift(pDoc, nTrack + 1, nExtraTracks)
{
}

CString CCmdInsertRecTracks::GetName()
{
    return LoadResString(nullptr, IDS_INSERT_TRACK);
}

// With track 3 and a count of 2, tracks from 4 up move by 2 and new tracks 4 and 5 are created.
// With -2, tracks 4 and 5 are deleted and those from 6 up move back by 2.
BOOL CCmdInsertRecTracks::Apply(int nCount)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    CTrack* pTrack = pSeq->GetTrack(m_nTrack);
    if (!pTrack)
        return FALSE;
    CPauseEngine guard(pSeq);
    if (nCount > 0) {
        if (!m_shift.Shift(m_nTrack + 1, nCount))
            return FALSE;
        // Flag and arm state are set before the copying below, so the new tracks inherit "recorded
        // over" and "disarmed"; the last one is then switched back.
        SetRecordedOver(pTrack, true);
        pTrack->GetProps().SetRecordArm(FALSE);
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(m_nTrack));
        for (int i = 1; i <= nCount; ++i) {
            CTrack* pNew = CTrack::Create(pSeq, m_nTrack + i, pTrack->GetProps().GetPort());
            if (!pNew)
                break;
            pTrack->CopyPropertiesTo(pNew);
            if (i == nCount) {
                SetRecordedOver(pNew, false);
                pNew->GetProps().SetRecordArm(TRUE);
            }
            m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(m_nTrack + i));
        }
        m_nState = kDone;
        return TRUE;
    }
    for (int i = 1; i <= -nCount; ++i) {
        if (CTrack* pExtra = pSeq->GetTrack(m_nTrack + i)) {
            // Views are told while the track still exists. The numbers stay put during this loop,
            // as the gap is closed by the shift after it.
            m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(m_nTrack + i));
            CTrack::Delete(pExtra);
        }
    }
    if (!m_shift.Shift(m_nTrack + 1 - nCount, nCount))
        return FALSE;
    SetRecordedOver(pTrack, false);
    pTrack->GetProps().SetRecordArm(TRUE);
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(m_nTrack));
    m_nState = kUndone;
    return TRUE;
}

void InsertTakeTracks(CBaseDocument* pDoc, const CSet<CStream*>& recorded, int nTakes, CUndoComposite& step)
{
    // Highest first, because an insertion moves the tracks above it and would make their collected
    // numbers stale. The set also reduces several takes on one track to one insertion.
    std::set<int, std::greater<>> tracks;
    for (int i = 0; i < recorded.GetCount(); ++i)
        tracks.insert(recorded.GetAt(i)->GetTrack()->GetNumber());
    for (int nTrack : tracks) {
        auto* pInsert = new (std::nothrow) CCmdInsertRecTracks(pDoc, nTrack, nTakes - 1);
        if (pInsert && pInsert->Apply(nTakes - 1) && step.Add(pInsert))
            continue;
        delete pInsert;
    }
    // Numbers read now: the insertions for lower tracks moved the higher ones up.
    CSeq* pSeq = pDoc->GetSeq();
    for (int i = 0; i < recorded.GetCount(); ++i) {
        CStream* pStream = recorded.GetAt(i);
        if (pStream->GetRecordPass() <= 0)
            continue;
        // With three takes on tracks 2 and 5, old track 5 now stands at 7, so its pass 2 goes to
        // 9. Pass 0 stays where it was recorded.
        if (CTrack* pTarget = pSeq->GetTrack(pStream->GetTrack()->GetNumber() + pStream->GetRecordPass()))
            pStream->SetParentTrack(pTarget, TRUE);
    }
}
