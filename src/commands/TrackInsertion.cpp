/*
 * Builds clips from audio events and places them on a new or an existing track. A new track is
 * made in order: shift the later tracks, run the port command that creates the track, set its name
 * and mix, then add the clip. Both insertions share SetUpClipFromAudioEvent, which needs the audio
 * event already in the clip because it reads the clip's start from it. On failure both roll the
 * composite back, but only AddAudioClipToTrack also deletes it.
 */
#include "commands/TrackInsertion.h"

#include <vector>

#include "commands/MessageBoxes.h"
#include "commands/TrackProperties.h"
#include "commands/TrackRenumbering.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"

namespace {

// The loop settings of a stretchable audio event, and its transients as slice markers.
void SetUpStretchedLoop(CStream* pClip, const CAudEvent* pAudio)
{
    CStreamLoopRemix* pRemix = pClip->EnsureLoopRemix();
    if (!pRemix)
        return;
    pRemix->SetLoop(TRUE);
    pRemix->SetStretched(TRUE);
    pRemix->m_bTransposable = pAudio->GetTransposable();
    pRemix->m_nBeats = static_cast<DWORD>(pAudio->GetBeats());
    pRemix->m_nRefPitch = pAudio->GetRefPitch();
    pRemix->m_dOrigBPM = pAudio->GetOrigBPM();
    pRemix->ApplyToAudioEvents();
    pRemix->BuildTransientList();
    std::vector<LONGLONG> positions;
    std::vector<float> strengths;
    pAudio->BuildTransientList(positions, strengths);
    CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
    const LONGLONG nDuration = pAudio->GetDuration();
    // Markers are added from the last transient to the first. One at 0 or at the very end would
    // divide nothing: with a duration of 88200, positions 0, 44100 and 88200 give a single marker
    // at 44100.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it > 0 && *it < nDuration)
            markers.AddMarker(CStreamLoopRemix::kGeneratedMarker, markers.SamplesToUTicks(static_cast<LONG>(*it)),
                              FALSE, FALSE, -1);
    // The test looks at the unfiltered list, so a lone transient at 0 is enough to prevent the
    // grid slices.
    if (positions.empty() && !pAudio->HasStretchHeader()) {
        pRemix->m_nSliceDivision = 4;
        pRemix->m_nSensitivity = 100;
        markers.RebuildSlices();
    }
}

}  // namespace

void SetUpClipFromAudioEvent(CStream* pClip, const CAudEvent* pAudio)
{
    // A null pAudio is allowed and gives a plain clip whose length comes from its events.
    const bool bLoop = pAudio && pAudio->GetStretchable();
    if (bLoop)
        SetUpStretchedLoop(pClip, pAudio);
    ITimeConvert* pConverter = pClip->GetTimeBase();
    CXTime start(pConverter, 0);
    // The window opens at the first event, or at 0 for a clip without events.
    if (pClip->GetEventCount() > 0)
        pClip->GetEventAbsTime(0, start);
    pClip->SetStart(start);
    pClip->SetOffset(CXTime(pConverter, 0));
    // A loop's length comes from its beats: 8 beats make 7680 ticks. Otherwise events from 1920 to
    // 4800 give a length of 2880.
    if (bLoop) {
        pClip->SetLength(CXTime(pConverter, pAudio->GetBeats() * CXTime::kTicksPerQuarter));
    } else {
        CXTime end(pConverter, 0);
        pClip->GetEventsEndTime(end, FALSE);
        pClip->SetLength(CXTime::Subtract(end, start));
    }
    pClip->SyncFadesFromClip(false);
}

BOOL InsertAudioTrackWithClip(CBaseDocument* pDoc, CUndoComposite* pComposite, int n, const char* pszName,
                              int nPort, int nVolume, int nPan, const CAudEvent* pAudio, const CXTime& start)
{
    const auto fail = [pComposite] {
        pComposite->Rollback();
        return FALSE;
    };
    auto* pShift = new CCmdTrackShift(pDoc, n, 1);
    if (!pShift->Shift(n, 1) || !pShift->IsDone() || !pComposite->Add(pShift)) {
        // The composite has not taken the action when this branch runs, so it is deleted here.
        delete pShift;
        return fail();
    }
    // Runs after the shift, since number n must be free for the command to make the new track
    // there.
    auto* pPort = new CCmdTrackPort(n);
    pPort->SetTargets(nPort, nPort);
    if (!pPort->Execute(pDoc->GetCommandSelection()) || !pComposite->Add(pPort)) {
        delete pPort;
        return fail();
    }
    CTrack* pTrack = pDoc->GetSeq()->GetTrack(n);
    if (!pTrack)
        return fail();
    pDoc->SetCurrentItem(n, TRUE);
    pTrack->SetName(pszName);
    // Maps 0..127 to 0..1, so 127 is full scale and 64 about 0.504.
    pTrack->GetProps().SetVolume(nVolume / 127.0);
    pTrack->SetPanMidi(nPan);
    // The views made the new track's strips while it was still unnamed.
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackName, CBaseDocument::NumberHint(n));

    CPauseEngine guard(pDoc->GetSeq());
    CStream* pClip = CStream::Create(pTrack, 1, TRUE);
    if (!pClip)
        return fail();
    CEvent audio;
    audio.InitAudio(pAudio);
    audio.SetTime(start);
    if (!pClip->InsertEventAt(0, audio)) {
        // The clip goes first, while the track it belongs to still exists; the rollback comes
        // after.
        CStream::Delete(pClip);
        return fail();
    }
    SetUpClipFromAudioEvent(pClip, pAudio);
    return TRUE;
}

BOOL AddAudioClipToTrack(CStream** ppClip, CTrack* pTrack, CUndoComposite* pComposite, const CEvent& event)
{
    *ppClip = nullptr;
    CPauseEngine guard(pTrack->GetSeq());
    CStream* pClip = CStream::Create(pTrack, 1, TRUE);
    // Keeps the clip for the caller, because pClip is set to null once the action has taken charge
    // of it.
    CStream* const pMade = pClip;
    BOOL bDone = FALSE;
    if (pClip && pClip->InsertEventAt(0, event)) {
        SetUpClipFromAudioEvent(pClip, event.GetAudEvent());
        auto* pCreate = new CCreateStream(pClip);
        // If Perform fails, pClip stays set and the clip is deleted below, after the action.
        if (pCreate->Perform(nullptr)) {
            pClip = nullptr;   // the action owns its fate from now on
            bDone = pComposite->Add(pCreate);
            if (!bDone)
                pCreate->Undo();
        }
        if (bDone)
            *ppClip = pMade;
        else
            delete pCreate;
    }
    if (!bDone) {
        if (pClip)
            CStream::Delete(pClip);
        // The composite is gone after a failure, so the caller must not use or delete it again.
        pComposite->Rollback();
        delete pComposite;
        MessageBoxDefault(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_ICONEXCLAMATION);
    }
    return bDone;
}
