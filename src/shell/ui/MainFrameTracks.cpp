// The main frame's global track commands: mute, solo and arm every track of the active
// project at once, or release them all when any is set; and mono playback, which switches
// every main bus between mono and stereo.
#include <cstdint>

#include "editing/EditGuard.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudBusInterleave.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/TrackStates.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/ActiveObjects.h"

namespace {

// A marker value, not an address: it goes out with the kHintTrackProps notice and must never be
// dereferenced.
void* const kAllTracks = reinterpret_cast<void*>(intptr_t(-1));

// Mutes every track when none is muted, else unmutes them all. With 2 of 8 tracks muted the count
// is 2, so bMute is FALSE and both are released; the next call finds 0 and mutes all 8.
void ToggleEveryTrackMute()
{
    CZentrickDoc* pProject = GetActiveProjectDoc();
    CSeq* pSeq = GetActiveSeq();
    if (!pProject || !pSeq)
        return;
    // Read once before the loop, because the loop itself alters the count; every track must get
    // the same value.
    const BOOL bMute = pSeq->GetMutedCount() == 0;
    ForEveryTrack(pProject, [bMute](CTrack* pTrack) { pTrack->SetMute(bMute); });
    pProject->NotifyViews(nullptr, kHintTrackProps, kAllTracks);
}

// Works like the mute toggle, with the solo count choosing the direction: one soloed track is
// enough for the whole project to be released.
void ToggleEveryTrackSolo()
{
    CZentrickDoc* pProject = GetActiveProjectDoc();
    CSeq* pSeq = GetActiveSeq();
    if (!pProject || !pSeq)
        return;
    const BOOL bSolo = pSeq->GetSoloCount() == 0;
    ForEveryTrack(pProject, [pProject, bSolo](CTrack* pTrack) {
        pTrack->GetProps().SetSolo(bSolo);
        pProject->NotifyViews(nullptr, kHintTrackProps, kAllTracks);
    });
}

// Arms every track when none is armed, else disarms them all. The views are told, under a wait
// cursor, only when the project has tracks.
void ToggleEveryTrackArm()
{
    CZentrickDoc* pProject = GetActiveProjectDoc();
    CSeq* pSeq = GetActiveSeq();
    if (!pProject || !pSeq)
        return;
    const BOOL bArm = pSeq->GetArmedCount() == 0;
    ForEveryTrack(pProject, [bArm](CTrack* pTrack) { pTrack->GetProps().SetRecordArm(bArm); });
    if (pProject->GetTrackDict().GetCount() > 0) {
        CWaitCursor wait;
        pProject->NotifyViews(nullptr, kHintTrackProps, kAllTracks);
    }
}

// Any bus mono: every bus interleave parameter to stereo (1), else to mono (0).
void ToggleMonoPlayback()
{
    CSeq* pSeq = GetActiveSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudio)
        return;
    // The guard lives until the function returns, so the interleave parameters are both read and
    // written within its scope.
    CPauseEngine guard(pSeq);
    AudSetBusInterleaveParams(*pAudio, AudIsAnyBusMono(*pAudio) ? 1.0 : 0.0);
}

} // namespace

// Pairs each command with an updater that reads the same state as its handler, so a check mark
// means that the next click releases.
void CMainFrame::AddTrackStateCommands()
{
    AddCommand(ID_MUTE_ALL, &ToggleEveryTrackMute);
    AddUpdateCommandUI(ID_MUTE_ALL, [](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetActiveSeq();
        pCmdUI->Enable(pSeq != nullptr);
        pCmdUI->SetCheck(pSeq && pSeq->GetMutedCount() > 0);
    });
    AddCommand(ID_SOLO_ALL, &ToggleEveryTrackSolo);
    AddUpdateCommandUI(ID_SOLO_ALL, [](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetActiveSeq();
        pCmdUI->Enable(pSeq != nullptr);
        pCmdUI->SetCheck(pSeq && pSeq->GetSoloCount() > 0);
    });
    AddCommand(ID_MONO_PLAYBACK, &ToggleMonoPlayback);
    AddUpdateCommandUI(ID_MONO_PLAYBACK, [](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetActiveSeq();
        CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
        pCmdUI->Enable(pSeq != nullptr);
        pCmdUI->SetCheck(pAudio && AudIsAnyBusMono(*pAudio));
    });
    AddCommand(ID_ARM_ALL, &ToggleEveryTrackArm);
    AddUpdateCommandUI(ID_ARM_ALL, [](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetActiveSeq();
        // Arming is the one command here that is also disabled while the program plays.
        pCmdUI->Enable(GetActiveProjectDoc() && pSeq && !IsAppPlaying());
        pCmdUI->SetCheck(pSeq && pSeq->GetArmedCount() > 0);
    });
}
