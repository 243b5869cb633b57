/*
 * Plays a short trial of a command on the selected tracks and then takes the command back.
 * Audition executes the command on a clone of the selection, plays the range in a temporary loop,
 * pumps messages until the transport stops, then undoes the edit and restores loop, now time,
 * clock and archived flags. PressAuditionButton drives it from a dialog; a second press arrives
 * through that message pump and stops playback, which ends the wait inside Audition. The
 * application object must be installed first, or Audition returns FALSE.
 */
#include "editing/CommandAudition.h"

#include <memory>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/Track.h"

namespace {
IAuditionApp* g_pApp = nullptr;
constexpr int kLongAuditionSeconds = 3600;
// A seconds value is set as a sample count at this rate.
constexpr int kMicroseconds = 1000000;
}  // namespace

void SetAuditionApp(IAuditionApp* pApp)
{
    g_pApp = pApp;
}

IAuditionApp* GetAuditionApp()
{
    return g_pApp;
}

// Returns TRUE when the command ran and its trial was played and undone, FALSE when something it
// needs is absent or the command did not complete. It blocks until playback ends while still
// dispatching messages, so other user-interface code can run in the middle of it.
BOOL CCommand::Audition(IAuditionHost* pHost, CBaseDocument* pDoc)
{
    IAuditionApp* pApp = g_pApp;
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pApp || !pSeq || !pSelection)
        return FALSE;

    const int nSeconds = IsLongAudition() ? kLongAuditionSeconds : pApp->GetAuditionDuration();
    CXTime from;
    pSelection->GetFrom(from);
    CXTime length(pSeq->GetTimeServer(), 0);
    // The cast comes before the multiplication because a long audition needs 3600 * 1000000 =
    // 3600000000, which does not fit a 32-bit int.
    length.SetSamples(static_cast<LONGLONG>(nSeconds) * kMicroseconds, kMicroseconds);
    CXTime end = CXTime::Add(from, length);
    CXTime thru;
    pSelection->GetThru(thru);
    // The trial never runs past the selection: with 5 seconds configured and 2 seconds selected,
    // it ends after 2.
    if (end.IsAfter(thru))
        end = thru;

    // Only the selected tracks sound during the trial.
    std::vector<std::pair<int, BOOL>> archived;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        // Each flag is saved under the track's number, not its pointer, so the restore at the end
        // looks the track up afresh after the edit and its undo.
        archived.emplace_back(pTrack->GetNumber(), pTrack->GetProps().IsArchived());
        pTrack->GetProps().SetArchived(!pSelection->IsTrackSelected(pTrack->GetNumber(), FALSE));
    }

    std::unique_ptr<CSelection> pClone(pSelection->Clone(pSeq));
    BOOL bResult = FALSE;
    if (pClone) {
        // The range is narrowed on the clone, so the user's own selection keeps its full extent.
        pClone->SetRange(from, end, FALSE);
        bResult = Execute(pClone.get()) && IsDone();
    }
    if (bResult) {
        const int nClock = pSeq->GetClock();
        if (nClock != CSeq::kClockAudio)
            pSeq->SetClock(pSelection->HasSelectedAudioEvents() ? CSeq::kClockAudio
                                                                : CSeq::kClockInternal);
        const int nNow = pSeq->GetNowTicks();
        // Copied by value: the trial's SetLoopInfo must not overwrite the settings that are put
        // back later.
        const LoopInfo loop = *pSeq->GetLoopRecord();
        pSeq->SetNowTime(from);
        LoopInfo trial;
        trial.bStopAtEnd = trial.bRewindToStart = trial.bContinuous = 1;
        trial.nStart = CXTime::TicksToUTicks(from.GetRoundedTicks());
        trial.nEnd = CXTime::TicksToUTicks(end.GetRoundedTicks());
        pSeq->SetLoopInfo(trial);

        pApp->StartPlayback();
        if (pHost)
            pHost->OnAuditionStarted();
        IEditTransport* pTransport = GetEditTransport();
        // Playback ends at the loop's end or by the user's stop, which one of these message steps
        // dispatches. Without a transport the loop is skipped and the edit is undone at once.
        while (pTransport && pTransport->IsPlaying())
            pApp->RunMessageStep();
        if (pHost && pApp->HasUnshownDropout())
            pHost->OnAuditionEnded();

        // Undo needs the undo data, so it comes before the release; the pointer is then cleared so
        // that nothing reaches the freed object.
        Undo();
        CDuperSwapper::Free(m_pUndoData);
        m_pUndoData = nullptr;
        pSeq->SetLoopInfo(loop);
        pSeq->SetNowTicks(nNow);
        pSeq->SetClock(nClock);
        pApp->ShowTrialEnded();
    }

    // Runs after a failed command too, since the flags were changed before it was executed.
    for (const auto& [nTrack, bArchived] : archived)
        if (CTrack* pTrack = pSeq->GetTrack(nTrack))
            pTrack->GetProps().SetArchived(bArchived);
    return bResult;
}

void PressAuditionButton(IAuditionDialog& dialog, CCommand* pCommand, CBaseDocument* pDoc)
{
    // While something plays the button is the user's stop.
    if (IsTransportPlaying()) {
        if (IAuditionApp* pApp = GetAuditionApp())
            pApp->StopPlayback();
        dialog.SetAuditionMode(FALSE);
        return;
    }
    if (!pCommand || !dialog.ApplyForAudition())
        return;
    dialog.SetAuditionMode(TRUE);
    pCommand->Audition(&dialog, pDoc);
    // The trial dispatched messages, so the dialog's window may be gone by now; its controls are
    // touched only while it is open.
    if (dialog.IsDialogOpen())
        dialog.SetAuditionMode(FALSE);
}
