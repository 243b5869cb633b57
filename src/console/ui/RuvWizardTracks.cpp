/*
 * Changes the recording and output settings of tracks in a document's song. Each entry point holds
 * a CPauseEngine from its first edit to its return, so tracks are created and changed under one
 * guard, and tells the views through track-output hints. The two functions that address tracks by
 * number share one lookup that creates a missing track first, while the reset only visits tracks
 * already in the song.
 */
#include "console/ui/RuvWizardTracks.h"

#include "automation/Z9Device.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"

namespace {

// Track nTrack of the document's song, created unmuted (and the views told) when missing;
// null, after the warning, when it cannot be made.
CTrack* FindOrCreateTrack(CBaseDocument& doc, int nTrack)
{
    CSeq* pSeq = doc.GetSeq();
    if (CTrack* pTrack = pSeq->GetTrack(nTrack))
        return pTrack;
    CTrack* pTrack = CTrack::Create(pSeq, nTrack);
    if (!pTrack) {
        WarningBoxById(IDS_CANNOT_ALLOCATE_TRACK, 0);
        return nullptr;
    }
    // Only a newly created track gets here; an existing one was returned above with its mute
    // setting untouched.
    pTrack->SetMute(FALSE);
    doc.NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(nTrack));
    return pTrack;
}

} // namespace

int ResetWizardTracks(CBaseDocument& doc)
{
    CSeq* pSeq = doc.GetSeq();
    CPauseEngine guard(pSeq);
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrackProps& props = tracks.GetAt(i)->GetProps();
        props.SetRecordArm(FALSE);
        props.SetAudioInput(-1);
    }
    doc.NotifyViews(nullptr, CBaseDocument::kHintTrackOutput, CBaseDocument::NumberHint(-1));
    return 1;
}

bool PrepareWizardTrack(CBaseDocument& doc, int nTrack, int nOffset)
{
    CSeq* pSeq = doc.GetSeq();
    CPauseEngine guard(pSeq);
    CTrack* pTrack = FindOrCreateTrack(doc, nTrack);
    if (!pTrack)
        return false;
    // Reached only once the track exists, so a failed creation leaves the clock setting alone.
    pSeq->SetClock(CSeq::kClockAudio);
    pTrack->SetPort(GetZ9MasterBusPort());
    // nOffset counts from the device's first input: 0 gives GetZ9AudioInput() itself, 1 the number
    // after it.
    pTrack->GetProps().SetAudioInput(nOffset + GetZ9AudioInput());
    pTrack->GetProps().SetRecordArm(TRUE);
    doc.NotifyViews(nullptr, CBaseDocument::kHintTrackOutput, CBaseDocument::NumberHint(nTrack));
    return true;
}

int RouteWizardTracks(CBaseDocument* pDoc, int nSelector)
{
    if (!pDoc)
        return 0;
    CPauseEngine guard(pDoc->GetSeq());
    constexpr int kRoutedTracks = 8;
    for (int nTrack = 0; nTrack < kRoutedTracks; ++nTrack) {
        CTrack* pTrack = FindOrCreateTrack(*pDoc, nTrack);
        if (!pTrack)
            return 0;
        // The loop ends at 7, so selector 8 matches no track; neither does 9 or -2, which also put
        // all eight on the master bus.
        const bool bEffects = nSelector == -1 || (nSelector != kRoutedTracks && nSelector == nTrack);
        pTrack->SetPort(bEffects ? GetZ9EffectsBusPort() : GetZ9MasterBusPort());
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackOutput, CBaseDocument::NumberHint(nTrack));
    }
    return 1;
}
