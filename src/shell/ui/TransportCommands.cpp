/*
 * Turns the transport commands into calls on CTransport and keeps the application's m_bPlaying and
 * m_bRecording flags in step with it. Every start ends in StartSequencePlayback, reached directly
 * or through PlayActiveSequence or StartRecordingCommand. A pass ends in StopTransport when a
 * command stops it, or in ServiceTransportEnd when the engine reports the end of the song. Both
 * close a running recording first, then clear the flags, and then call FinishRecording for the
 * project. Listeners and the play list hook are told along the way, and the hook can choose the
 * song to play or take over after its end.
 */
#include "shell/ui/TransportCommands.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "editing/UndoStreamActions.h"
#include "engine/Recorder.h"
#include "foundation/ResString.h"
#include "engine/Transport.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "platform/seqdriver/GmSynth.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RecordingCompletion.h"
#include "shell/ui/StartPlayAdvise.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/ActiveObjects.h"

namespace {

// Affects only the check mark of the Record command; it neither starts a recording nor counts as
// one in the tests here.
bool g_bPanelRecording = false;

// The list is a local static, built on first use, so a listener can register during static
// initialization whatever the order of the source files.
std::vector<TransportListener>& TransportListeners()
{
    static std::vector<TransportListener> s_listeners;
    return s_listeners;
}

// Null while no play list is attached; PlayListNotify then answers 0, which callers take as "not
// handled".
PlayListHook g_pfnPlayListHook = nullptr;

// Listeners are called in the order they registered. Without a project there is no call at all.
void TellTransportListener(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    if (!pDoc)
        return;
    for (const TransportListener pfn : TransportListeners())
        pfn(pDoc, nEvent);
}

constexpr int kClockInternal = 0;
constexpr int kClockSmpte = 2;
constexpr int kClockAudio = 3;
// Punch times and wipe ranges count in 1/65536 of a tick: tick 480 is 31457280. The constant is 64
// bits wide, so multiplying an int tick by it does not overflow.
constexpr LONGLONG kUTicksPerTick = 65536;
// The end of an overwrite wipe that is still open: the stop puts the real end in.
constexpr LONGLONG kOpenWipeEnd = 0x7FFFFFFF0000LL;

// Has no early exit, so callers that search keep a flag and skip the remaining tracks themselves.
// pSeq must not be null.
template <class Fn>
void ForEachTrack(CSeq* pSeq, Fn fn)
{
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        fn(tracks.GetAt(i));
}

bool HasArmedTrack(CSeq* pSeq)
{
    return pSeq->GetArmedCount() > 0;
}

// The tracks that may record without being armed: those with a port of 0 or above, and the bus
// track. A null track gives false.
bool IsUnarmedTarget(CZentrickDoc* pDoc, CTrack* pTrack)
{
    return pTrack && (pTrack->GetProps().GetPort() >= 0 || pTrack == pDoc->GetBusTrack());
}

bool IsRecordEnabled()
{
    CSeq* pSeq = GetActiveSeq();
    if (!pSeq)
        return false;
    if (HasArmedTrack(pSeq))
        return true;
    const CZentrickApp* pApp = GetZentrickApp();
    CZentrickDoc* pDoc = FindProjectOfSeq(pSeq);
    if (!pApp || !pApp->m_bAllowUnArmedRecord || !pDoc)
        return false;
    CTrack* pTrack = pSeq->GetTrack(pDoc->GetCurrentItem());
    return pTrack && pTrack->GetProps().GetPort() >= 0 && pTrack != pDoc->GetBusTrack();
}

void OnPlay()
{
    // Play is a toggle: pressed during playback it counts as a user stop.
    if (IsAppPlaying()) {
        StopTransport(true);
        return;
    }
    if (CSeq* pSeq = GetActiveSeq(); pSeq && pSeq->GetClock() == kClockSmpte)
        pSeq->SetClock(SeqHasAudio(pSeq) ? kClockAudio : kClockInternal);
    PlayActiveSequence();
}

void OnRewind()
{
    // Stopping comes first so that the song is sent to its start only after the pass has been
    // closed. It does nothing when the transport is already idle.
    StopTransport(true);
    CSeq* pSeq = CTransport::GetPlaySequence();
    if (!pSeq)
        return;
    pSeq->GoToStart();
    // The high bit of GetKeyState means the key is down now. With Shift held, a song set to loop
    // continuously starts again from its beginning.
    if (pSeq->GetLoopRecord()->bContinuous && (GetKeyState(VK_SHIFT) & 0x8000) != 0)
        StartSequencePlayback(pSeq, true);
}

void OnRecord()
{
    CSeq* pSeq = GetTransportSeq();
    if (!pSeq)
        return;
    // With auto-punch on, a second press ends playback as well, and a press during plain playback
    // only beeps. Without it, Record can be switched on and off while the song keeps playing.
    if (pSeq->GetAutoPunch()) {
        if (IsAppRecording())
            StopTransport(true);
        else if (IsAppPlaying())
            WarningBeep();
        else
            StartRecordingCommand();
    } else if (IsAppRecording()) {
        StopRecordingPass(CTransport::GetPlaySequence(), true);
    } else {
        StartRecordingCommand();
    }
}

// The active project has armed automation and its song no armed track.
bool IsAutomationRecordEnabled()
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    return pDoc && pDoc->GetSeq() && pDoc->HasArmedAutomation() && !HasArmedTrack(pDoc->GetSeq());
}

void OnRecordAutomation()
{
    // The stop must come first: OnPlay is a toggle and would otherwise end a running pass instead
    // of starting one. The automation flag is set after it, because StopTransport reads that flag
    // to judge the pass it is closing.
    StopTransport(true);
    CTransport::SetAutomationRecording(true);
    OnPlay();
}

void OnRejectTake()
{
    CSeq* pSeq = CTransport::GetPlaySequence();
    // Only a finished take of a running recording can be thrown away; the transport itself is not
    // stopped.
    if (pSeq && IsAppRecording() && HasFinishedTakes()) {
        RemoveLastTake(pSeq);
        SetStatusText("%s", LoadResString(nullptr, IDS_ZAPPED_LOOP_TAKE));
    } else {
        WarningBeep();
    }
}

// Without an audio device the built-in synth plays on silently; the user hears why once, in
// the status bar, instead of a stream of the sound libraries' complaints on the terminal.
void SaySynthSilentOnce()
{
    static bool s_bSaid = false;
    if (s_bSaid || !IsBuiltInSynthSilent())
        return;
    // Set only once the synth was found silent, so a start with sound does not use up the message.
    s_bSaid = true;
    SetStatusText("%s", LoadResString(nullptr, IDS_SYNTH_SILENT));
}

} // namespace

// Decides whether playback runs on the audio clock. Tracks with a port of 0 or above and archived
// tracks do not count. Of the rest, one armed track with an audio input is enough, or one audio
// event in any clip.
bool SeqHasAudio(CSeq* pSeq)
{
    bool bAudio = false;
    ForEachTrack(pSeq, [&bAudio](CTrack* pTrack) {
        CTrackProps& props = pTrack->GetProps();
        // Once audio is found, the remaining tracks return here, since ForEachTrack cannot be
        // stopped.
        if (bAudio || props.GetPort() >= 0 || props.IsArchived())
            return;
        if (props.GetRecordArm() && props.GetAudioInput() != -1) {
            bAudio = true;
            return;
        }
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount() && !bAudio; ++i) {
            CStream* pStream = streams.GetAt(i);
            for (int j = 0; j < pStream->GetEventCount() && !bAudio; ++j) {
                CEvent event;
                pStream->GetEventAbs(event, j);
                bAudio = event.GetKind() == CEvent::Audio;
            }
        }
    });
    return bAudio;
}

// An armed track records only if it has an audio input or a non-zero input mask. An unarmed one
// counts only when the option allows it, it is the current track of its project and nothing in the
// song is armed. Once StartRecordingCommand has armed the current track by itself, the first rule
// applies, so a track without input gives false; that is why the callers add this track
// separately.
bool IsRecordingTrack(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    if (props.GetRecordArm())
        return props.GetAudioInput() != -1 || props.GetInputMask() != 0;
    const CZentrickApp* pApp = GetZentrickApp();
    CSeq* pSeq = pTrack->GetSeq();
    CZentrickDoc* pDoc = FindProjectOfSeq(pSeq);
    return pApp && pApp->m_bAllowUnArmedRecord && pDoc && IsUnarmedTarget(pDoc, pTrack)
           && pTrack->GetNumber() == pDoc->GetCurrentItem() && !HasArmedTrack(pSeq);
}

// Looks at armed tracks only. The answer decides whether an overwrite pass keeps a wipe range.
bool IsAudioRecording(CSeq* pSeq)
{
    bool bAudio = false;
    ForEachTrack(pSeq, [&bAudio](CTrack* pTrack) {
        bAudio = bAudio || (pTrack->GetProps().GetAudioInput() != -1 && pTrack->GetProps().GetRecordArm());
    });
    return bAudio;
}

void SetTrackRecordingFlag(CTrack* pTrack, bool bOn)
{
    pTrack->GetProps().SetFlags(bOn ? CTrackProps::kBeingRecorded : 0, bOn ? 0 : CTrackProps::kBeingRecorded);
}

// Returns what CTransport::Play gave, or 0 when a pass is already running, the song has no project
// or nothing started. Pass bAttach false only when the caller has already made pSeq the play
// sequence.
int StartSequencePlayback(CSeq* pSeq, bool bAttach)
{
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp || pApp->m_bPlaying)
        return 0;
    // The play list is asked first: a non-zero answer means it has set the play sequence itself,
    // and pSeq is replaced by that choice.
    if (PlayListNotify(kPlayListQueryDrives) != 0) {
        // The play list chose the song and its next one.
        pSeq = CTransport::GetPlaySequence();
    } else {
        if (bAttach)
            CTransport::SetPlaySequence(pSeq, 1);
        // Clears a next song left from earlier, so that playback does not run on into it.
        CTransport::SetNextSequence(nullptr);
    }
    CZentrickDoc* pDoc = FindProjectOfSeq(pSeq);
    if (!pDoc)
        return 0;
    SwitchHardwareState(pDoc);
    CTransport::SetEchoTrack(pDoc->GetCurrentItem());
    // Dropouts of earlier passes count as seen: the idle service looks for new ones only.
    if (CMainFrame* pFrame = pApp->GetMainFrame())
        pFrame->GetStatusBar().ResetDropout();
    pDoc->BeginAutomationRecord(FALSE);
    int nPlaying = 0;
    {
        IOurStartPlayAdvise advise;
        nPlaying = CTransport::Play(&advise, nullptr);
    }
    // The flag is set before the listeners are told, so they already find the application playing.
    pApp->m_bPlaying = nPlaying != 0;
    if (!nPlaying) {
        // A failed start still needs this: BeginAutomationRecord has run, and a record command may
        // have armed a track.
        FinishRecording(pDoc, true, false);
    } else {
        SaySynthSilentOnce();
        TellTransportListener(pDoc, kTransportPlayStarted);
        // Markers dropped during this pass get a letter of their own.
        pSeq->GetMarkerList()->NextNameLetter();
        PlayListNotify(kPlayListStarted);
    }
    return nPlaying;
}

void AddTransportListener(TransportListener pfn)
{
    // A function already in the list is not added again, so it is called once per event and one
    // removal is enough.
    if (std::find(TransportListeners().begin(), TransportListeners().end(), pfn) == TransportListeners().end())
        TransportListeners().push_back(pfn);
}

void RemoveTransportListener(TransportListener pfn)
{
    std::vector<TransportListener>& listeners = TransportListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), pfn), listeners.end());
}

void SetPlayListHook(PlayListHook pfn)
{
    g_pfnPlayListHook = pfn;
}

int PlayListNotify(EPlayListEvent nEvent)
{
    // Callers act on a non-zero answer as "the play list has taken this over".
    return g_pfnPlayListHook ? g_pfnPlayListHook(nEvent) : 0;
}

void PlayActiveSequence()
{
    CSeq* pSeq = GetActiveSeq();
    if (!pSeq || !CTransport::SetPlaySequence(pSeq, 1))
        return;
    // The clock is chosen anew from the song's content at each start, whatever was set before.
    pSeq->SetClock(SeqHasAudio(pSeq) ? kClockAudio : kClockInternal);
    // Only a now time beyond the end goes back to 0: with the end at 9600, 9600 stays and 9601 is
    // reset.
    if (pSeq->GetEndTicks(TRUE) < pSeq->GetNowTicks())
        pSeq->SetNowTicks(0);
    StartSequencePlayback(pSeq, false);
}

void StopTransport(bool bUserStop)
{
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp || !pApp->m_bPlaying)
        return;
    CSeq* pSeq = CTransport::GetPlaySequence();
    // Must be read before StopRecordingPass, which clears m_bRecording; FinishRecording needs to
    // know what the pass was.
    const bool bAutomationRecorded = pApp->m_bRecording || CTransport::IsAutomationRecording();
    if (pApp->m_bRecording)
        StopRecordingPass(pSeq, true);
    CTransport::Stop(0);
    pApp->m_bPlaying = false;
    pApp->m_bRecording = false;
    CZentrickDoc* pDoc = FindProjectOfSeq(pSeq);
    if (pDoc)
        FinishRecording(pDoc, false, bAutomationRecorded);
    CAudTransport::DisableAutoPunch();
    const int nClock = pSeq ? pSeq->GetClock() : -1;
    // The rewind applies only to the internal and audio clocks; under the others the song stays
    // where it stopped.
    if (pSeq && pSeq->GetLoopRecord()->bRewindToStart && (nClock == kClockInternal || nClock == kClockAudio))
        pSeq->GoToStart();
    TellTransportListener(pDoc, kTransportStopped);
    PlayListNotify(bUserStop ? kPlayListUserStopped : kPlayListEnded);
    // Sent last, so the views get the position after a possible rewind.
    if (pDoc)
        pDoc->NotifyViews(nullptr, kHintNowTime, reinterpret_cast<void*>(static_cast<intptr_t>(pSeq->GetNowTicks())));
}

namespace {

// Auto-punch replaces what lies in the punch range on the tracks that record (and on
// pUnarmedCurrent, the current track when none was armed): one undo step before the pass,
// filed only when something was wiped (*pbWiped). FALSE when memory failed, nothing changed.
bool WipePunchRange(CZentrickDoc* pDoc, CTrack* pUnarmedCurrent, bool* pbWiped)
{
    CSeq* pSeq = pDoc->GetSeq();
    std::set<CTrack*> targets;
    ForEachTrack(pSeq, [&targets](CTrack* pTrack) {
        if (IsRecordingTrack(pTrack))
            targets.insert(pTrack);
    });
    if (pUnarmedCurrent)
        targets.insert(pUnarmedCurrent);
    // No target is a success with nothing wiped, and *pbWiped stays as the caller set it.
    if (targets.empty())
        return true;
    // Every target takes the range whatever its number: the predicate below accepts it.
    const std::vector<CWipeRecRange> ranges = {{-1, pSeq->GetPunchInTime(), pSeq->GetPunchOutTime()}};
    CWaitCursor wait;
    // The nothrow form gives null when memory is short, which the test below turns into FALSE
    // before any event is touched.
    auto pStep = std::unique_ptr<CUndoComposite>(new (std::nothrow) CUndoComposite(IDS_AUTOMATIC_PUNCH_WIPE));
    std::unique_ptr<CUndoWipe> pWipe(pStep ? CUndoWipe::Create(pSeq, pDoc->GetCommandSelection()) : nullptr);
    if (!pWipe)
        return false;
    const CSet<CStream*> noTakes;
    // Nothing lay in the range: both steps are dropped here and the undo list gets no empty entry.
    if (!pWipe->Wipe(ranges, noTakes, [&targets](CTrack* pTrack) { return targets.count(pTrack) > 0; }))
        return true;
    // Until Add succeeds the wipe still belongs to this function, so a failure must put the events
    // back by hand. After success the composite owns it and release() prevents a double delete.
    if (!pStep->Add(pWipe.get())) {
        pWipe->Undo();
        return false;
    }
    pWipe.release();
    // The same rule one level up: the composite now holds the wipe, so undoing it restores the
    // events.
    if (!pDoc->GetUndoList().Add(pStep.get())) {
        pStep->Undo();
        return false;
    }
    pStep.release();
    *pbWiped = true;
    return true;
}

} // namespace

void StartRecordingCommand()
{
    CZentrickApp* pApp = GetZentrickApp();
    CSeq* pSeq = GetTransportSeq();
    CZentrickDoc* pDoc = pSeq ? FindProjectOfSeq(pSeq) : nullptr;
    if (!pApp || !pDoc)
        return;
    // Kept as it was on entry, because StartSequencePlayback changes the flag. When the song
    // already plays, recording joins the running pass and no new start is made.
    const bool bPlaying = pApp->m_bPlaying;
    // A punch recording cannot begin mid-pass.
    if (pSeq->GetAutoPunch() && bPlaying)
        return;
    if (pSeq->GetAutoPunch())
        if (const CAudDocument* pAudio = pSeq->GetAudDocument())
            CAudTransport::EnableAutoPunch(pAudio->GetPunchInSamples(), pAudio->GetPunchOutSamples());
    if (!bPlaying)
        CTransport::SetPlaySequence(pSeq, 1);
    const int nCurrent = pDoc->GetCurrentItem();
    CTransport::SetRecordingTarget(nCurrent);
    CTransport::StartRecording();
    pApp->m_bRecording = true;
    CTrack* pCurrent = pSeq->GetTrack(nCurrent);
    // Must be taken before the current track is armed below; the later steps depend on whether the
    // user had armed anything.
    const bool bNoneArmed = !HasArmedTrack(pSeq);
    if (bNoneArmed && IsUnarmedTarget(pDoc, pCurrent)) {
        pCurrent->GetProps().SetRecordArm(TRUE);
        // Notes which track was armed by this command and not by the user.
        pDoc->m_nTempArmedTrack = nCurrent;
        pDoc->NotifyViews(nullptr, kHintTrackProps, reinterpret_cast<void*>(static_cast<intptr_t>(nCurrent)));
    }
    bool bPunchWiped = false;
    bool bStarted = true;
    if (pSeq->GetAutoPunch()) {
        // Punch times are divided down to whole ticks: 125829120 / 65536 = 1920. The wipe follows
        // before playback starts, so the pass runs over a range already emptied.
        CTransport::SetPunchRange(static_cast<int>(pSeq->GetPunchInTime() / kUTicksPerTick),
                                  static_cast<int>(pSeq->GetPunchOutTime() / kUTicksPerTick));
        if (!WipePunchRange(pDoc, bNoneArmed ? pCurrent : nullptr, &bPunchWiped)) {
            WarningBoxById(IDS_SHELL_OUT_OF_MEMORY);
            bStarted = false;
        }
    } else {
        CTransport::ClearPunchRange();
    }
    // Read before playback starts moving the now time, so that the overwrite range begins where
    // the pass does.
    const int nStartTick = pSeq->GetNowTicks();
    // The order of the tests matters: after a failed wipe, playback is not even tried. The block
    // then takes back the recording state, the punch settings and the flag.
    if (!bStarted || (!bPlaying && !StartSequencePlayback(pSeq, false))) {
        if (CTransport::IsRecording())
            CTransport::StopRecording();
        CTransport::ClearPunchRange();
        CAudTransport::DisableAutoPunch();
        pApp->m_bRecording = false;
        // The punch range comes back: nothing was recorded over it.
        if (bPunchWiped)
            pDoc->GetUndoList().Undo();
        return;
    }
    // In this mode a recording replaces what it passes over. The tracks are flagged, and unless
    // audio is being recorded a range is opened at the start tick with a provisional end, which
    // StopRecordingPass replaces.
    if (pSeq->GetRecordMode() == 1 && !pSeq->GetAutoPunch()) {
        ForEachTrack(pSeq, [](CTrack* pTrack) {
            if (IsRecordingTrack(pTrack))
                SetTrackRecordingFlag(pTrack, true);
        });
        if (pCurrent && bNoneArmed)
            SetTrackRecordingFlag(pCurrent, true);
        if (!IsAudioRecording(pSeq))
            pDoc->m_wipeRanges.Add({nCurrent, nStartTick * kUTicksPerTick, kOpenWipeEnd});
    }
    TellTransportListener(pDoc, kTransportRecordStarted);
}

// Ends the recording but not playback. With bFinish false, as ServiceTransportEnd calls it,
// CTransport and m_bRecording are left alone and the caller clears the flag.
void StopRecordingPass(CSeq* pSeq, bool bFinish)
{
    CZentrickApp* pApp = GetZentrickApp();
    CZentrickDoc* pDoc = pSeq ? FindProjectOfSeq(pSeq) : nullptr;
    if (!pApp || !pDoc)
        return;
    // Must stay the same test as in StartRecordingCommand, so that each flag set and each range
    // opened there is undone here.
    if (pSeq->GetRecordMode() == 1 && !pSeq->GetAutoPunch()) {
        ForEachTrack(pSeq, [](CTrack* pTrack) {
            if (IsRecordingTrack(pTrack))
                SetTrackRecordingFlag(pTrack, false);
        });
        // The record track is cleared on its own, because IsRecordingTrack can be false for a
        // track without input.
        if (CTrack* pTarget = pSeq->GetTrack(GetRecordTrack()))
            SetTrackRecordingFlag(pTarget, false);
        // Stopping at tick 960 puts 62914560 in as the end of the open range.
        if (!IsAudioRecording(pSeq))
            pDoc->m_wipeRanges.CloseLast(pSeq->GetNowTicks() * kUTicksPerTick);
    }
    if (bFinish) {
        CTransport::StopRecording();
        CTransport::ClearPunchRange();
        pApp->m_bRecording = false;
    }
    TellTransportListener(pDoc, kTransportRecordStopped);
}

namespace {

// The status bar's dropout display looks for a dropout of the engine's song it has not shown
// yet; true when one is shown.
bool HasNewDropout(CZentrickApp* pApp)
{
    CMainFrame* pFrame = pApp->GetMainFrame();
    if (!pFrame)
        return false;
    CMainStatusBar& bar = pFrame->GetStatusBar();
    // A dropout already pending is not looked for again.
    if (!bar.IsDropoutPending())
        bar.CheckDropout();
    return bar.IsDropoutPending();
}

} // namespace

void ServiceTransportEnd()
{
    CZentrickApp* pApp = GetZentrickApp();
    if (!pApp || !pApp->m_bPlaying)
        return;
    // Fetched before CheckEndOfPlay, so the steps below work on the song that was playing when the
    // check began.
    CSeq* pSeq = CTransport::GetPlaySequence();
    const bool bAutomationRecorded = pApp->m_bRecording || CTransport::IsAutomationRecording();
    const bool bDropout = HasNewDropout(pApp);
    // State 2 means playback went on to another song, state 1 that it ended; with others nothing
    // more is done.
    const int nState = CTransport::CheckEndOfPlay();
    if (nState == 2)
        PlayListNotify(kPlayListSwitched);
    if (nState != 1 || !pSeq)
        return;
    if (pApp->m_bRecording)
        StopRecordingPass(pSeq, false);
    // The engine's song stopped on a dropout: the audio side stops with it, keeping its thread.
    if (bDropout)
        CAudTransport::Stop(TRUE);
    pApp->m_bRecording = false;
    pApp->m_bPlaying = false;
    CZentrickDoc* pDoc = FindProjectOfSeq(pSeq);
    if (pDoc)
        FinishRecording(pDoc, false, bAutomationRecorded);
    // A non-zero answer means the play list carries on by itself, so the rewind, the stop message
    // and the loop are all skipped.
    if (PlayListNotify(kPlayListEnded) != 0)
        return;
    // A continuous loop restarts unless a dropout ended it. Under the internal or audio clock,
    // bStopAtEnd with an empty range also prevents it: start and end both 0 stay stopped, while 0
    // to 7680 goes round.
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    const int nClock = pSeq->GetClock();
    if (loop.bRewindToStart && (nClock == kClockInternal || nClock == kClockAudio))
        pSeq->GoToStart();
    // Sent before the loop restarts, so listeners get the stop before the next start.
    TellTransportListener(pDoc, kTransportStopped);
    // A loop does not go round again over a dropout: the user hears why it stopped.
    if (loop.bContinuous && !bDropout
        && (nClock == 1 || nClock == kClockSmpte || !loop.bStopAtEnd || loop.nStart != loop.nEnd))
        StartSequencePlayback(pSeq, true);
    if (pDoc)
        pDoc->NotifyViews(nullptr, kHintNowTime, reinterpret_cast<void*>(static_cast<intptr_t>(pSeq->GetNowTicks())));
}

void SetPanelRecordingFlag(bool bRecording)
{
    g_bPanelRecording = bRecording;
}

// Pairs each command with its handler and, apart from the check marks, the test that enables it.
// Handlers repeat the checks they rely on, because a command can arrive after the state has
// changed since the last update.
void CMainFrame::AddTransportCommands()
{
    AddCommand(ID_TRANSPORT_PLAY, &OnPlay);
    AddCommand(ID_TRANSPORT_PLAY_MTC, [] {
        if (IsAppPlaying())
            StopTransport(true);
        else
            PlayActiveSequence();
    });
    AddCommand(ID_TRANSPORT_STOP, [] { StopTransport(true); });
    AddCommand(ID_TRANSPORT_REWIND, &OnRewind);
    AddCommand(ID_TRANSPORT_RECORD, &OnRecord);
    AddCommand(ID_TRANSPORT_REJECT_TAKE, &OnRejectTake);
    AddCommand(ID_TRANSPORT_RECORD_AUTOMATION, &OnRecordAutomation);
    AddUpdateCommandUI(ID_TRANSPORT_RECORD_AUTOMATION, [](CCmdUI* pCmdUI) {
        const bool bEnabled = IsAutomationRecordEnabled();
        pCmdUI->Enable(bEnabled);
        // The check mark needs both: automation recording switched on and the command still
        // enabled.
        pCmdUI->SetCheck(bEnabled && CTransport::IsAutomationRecording() ? 1 : 0);
    });
    for (UINT nID : {ID_TRANSPORT_PLAY, ID_TRANSPORT_PLAY_MTC}) {
        AddUpdateCommandUI(nID, [](CCmdUI* pCmdUI) {
            pCmdUI->Enable(GetActiveSeq() != nullptr);
            pCmdUI->SetCheck(IsAppPlaying() ? 1 : 0);
        });
    }
    AddUpdateCommandUI(ID_TRANSPORT_STOP, [](CCmdUI* pCmdUI) { pCmdUI->Enable(IsAppPlaying()); });
    AddUpdateCommandUI(ID_TRANSPORT_REWIND, [](CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveSeq() != nullptr); });
    AddUpdateCommandUI(ID_TRANSPORT_RECORD, [](CCmdUI* pCmdUI) {
        pCmdUI->Enable(IsRecordEnabled());
        pCmdUI->SetCheck(IsAppRecording() || g_bPanelRecording ? 1 : 0);
    });
    AddUpdateCommandUI(ID_TRANSPORT_REJECT_TAKE, [](CCmdUI* pCmdUI) {
        // The same two conditions OnRejectTake tests, so an enabled command does not end in the
        // beep.
        pCmdUI->Enable(IsAppRecording() && HasFinishedTakes());
    });
}
