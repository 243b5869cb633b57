/*
 * Drives playback, scrubbing and recording through the single streamer, keeping the transport's
 * flags and resting position in one shared state. Start ends a scrub, begins any pending
 * recording, tells the advise, and only then starts the streamer and the video. Stop halts the
 * streamer first, saves its clock as the position, and turns the captured takes into events before
 * it stops the video and tells the advise. While playing or scrubbing, the position comes from the
 * streamer; otherwise from the stored value.
 */
#include "platform/audioengine/AudTransport.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"

CAudDocument* CAudTransport::m_pPlayDoc = nullptr;
BOOL CAudTransport::m_bLoopEnabled = FALSE;
LONGLONG CAudTransport::m_lLoopFrom = 0;
LONGLONG CAudTransport::m_lLoopThru = 0;

namespace {

struct CTransportState
{
    CAudRefTimeSource* pRefTimeSource = nullptr;
    CAudTimeAdvise* pAdvise = nullptr;
    CAudTimeMaster* pMaster = nullptr;
    LONGLONG nPosition = 0;
    LONGLONG nLastLoopBack = 0;
    bool bPlaying = false;
    bool bScrubbing = false;
    // Set by BeginStartRecord, used up by Start and dropped by Stop.
    bool bRecordPending = false;
    bool bRecording = false;
    bool bAutoPunch = false;
    // The punch window includes nPunchIn and excludes nPunchOut.
    LONGLONG nPunchIn = 0;
    LONGLONG nPunchOut = 0;
    int nSmpteFormat = 0;
    int smpteOffset[5] = {};            // hours, minutes, seconds, frames, subframes
};

CTransportState& State()
{
    // Built on first use, so it is ready whichever caller comes first.
    static CTransportState state;
    return state;
}

// Hands input nInput's part of take to the inputs' recorded events, as one event of a new mono
// source at the streamer's rate.
void HandOverTake(CAudStreamer::CTake& take, int nInput)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = 1;
    pSource->nSampleRate = CAudStreamer::Get().GetSampleRate();
    pSource->nFileBits = AudGetFileBitDepth();
    // The swap moves the samples without copying and leaves the take's input empty, so an input
    // can be handed over only once per take.
    pSource->samples.swap(take.inputs[nInput]);
    const LONGLONG nFrames = pSource->GetFrameCount();
    CAudEvent* pEvent = CAudEvent::Create();
    if (!pEvent)
        return;
    // The event holds the source from here on; the store only finds it by number.
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
    // An event that is not accepted is destroyed here, or nothing would free it.
    if (!CAudChannels::AddRecordedEvent(nInput, take.nStart, pEvent))
        CAudEvent::Destroy(pEvent);
}

// Cuts take down to what it captured in [nFrom, nTo); false when nothing of it lies there.
bool TrimTake(CAudStreamer::CTake& take, LONGLONG nFrom, LONGLONG nTo)
{
    // The first input's length stands for all of them; the erasures below rely on every input
    // being equally long.
    const LONGLONG nFrames = take.inputs.empty() ? 0 : static_cast<LONGLONG>(take.inputs[0].size());
    const LONGLONG nBegin = std::max(take.nStart, nFrom);
    const LONGLONG nEnd = std::min(take.nStart + nFrames, nTo);
    if (nEnd <= nBegin)
        return false;
    for (std::vector<float>& input : take.inputs) {
        // The tail goes first, while offsets still count from the take's old start. A take at 1000
        // with 500 frames and a window of 1200..1400 loses everything from offset 400, then the
        // first 200, leaving 200 frames that start at 1200.
        input.erase(input.begin() + (nEnd - take.nStart), input.end());
        input.erase(input.begin(), input.begin() + (nBegin - take.nStart));
    }
    take.nStart = nBegin;
    return true;
}

// Hands each take over for the inputs that armed tracks of the play document record from;
// under auto-punch only what each pass captured inside the punch window.
void HandOverRecording(std::vector<CAudStreamer::CTake>& takes)
{
    if (!CAudTransport::m_pPlayDoc)
        return;
    // A set, so two armed tracks on the same input give one event; a second handover would find
    // the samples already swapped out.
    std::set<int> recorded;
    for (int nTrack : CAudTransport::m_pPlayDoc->GetTrackNumbers()) {
        const CAudTrack* pTrack = CAudTransport::m_pPlayDoc->GetTrack(nTrack, FALSE);
        if (pTrack->GetArm() && pTrack->GetInputChannel() >= 0)
            recorded.insert(pTrack->GetInputChannel());
    }
    const CTransportState& state = State();
    for (CAudStreamer::CTake& take : takes) {
        // Trimming happens once per take, before its inputs are split up, because it cuts all
        // inputs and moves the shared start.
        if (state.bAutoPunch && !TrimTake(take, state.nPunchIn, state.nPunchOut))
            continue;
        // Inputs numbered beyond what the take captured are skipped.
        for (int nInput : recorded)
            if (nInput < static_cast<int>(take.inputs.size()))
                HandOverTake(take, nInput);
    }
}

} // namespace

void CAudTransport::SetPlayDocument(CAudDocument* pDoc, BOOL)
{
    // Only the pointer is kept. The streamer receives the document at the next Start or the next
    // scrub.
    m_pPlayDoc = pDoc;
}

void CAudTransport::SetRefTimeSource(CAudRefTimeSource* pSource)
{
    State().pRefTimeSource = pSource;
}

CAudRefTimeSource* CAudTransport::GetRefTimeSource()
{
    return State().pRefTimeSource;
}

void CAudTransport::SetTimingCallbacks(CAudTimeAdvise* pAdvise, DWORD, CAudTimeMaster* pMaster,
                                       DWORD, BOOL)
{
    // The streamer is given these in Start, so a change made during playback reaches it at the
    // next start.
    State().pAdvise = pAdvise;
    State().pMaster = pMaster;
}

// While playing, the position is the streamer's clock; a position set then waits for the
// next start.
void CAudTransport::SetPosition(LONGLONG nSample)
{
    State().nPosition = nSample;
}

LONGLONG CAudTransport::GetPosition()
{
    return State().bPlaying || State().bScrubbing ? CAudStreamer::Get().GetPosition() : State().nPosition;
}

void CAudTransport::PreRoll(LONGLONG nSample)
{
    State().nPosition = nSample;
}

void CAudTransport::Start()
{
    CTransportState& state = State();
    if (state.bPlaying)
        return;
    // Ending a scrub leaves the position where the scrub was; playback starts where it was put.
    const LONGLONG nStart = state.nPosition;
    EnableScrubbing(FALSE, 0);
    state.nPosition = nStart;
    state.bPlaying = true;
    // The flag is cleared before the attempt, so a request refused because no track is armed does
    // not carry over to a later start. Capture is requested before the streamer starts below.
    if (state.bRecordPending) {
        state.bRecordPending = false;
        StartRecord();
    }
    if (state.pAdvise)
        state.pAdvise->OnStart(state.nPosition);
    CAudStreamer& streamer = CAudStreamer::Get();
    // The loop is set before the streamer starts, so it holds from the first pass.
    streamer.SetLoop(m_bLoopEnabled, m_lLoopFrom, m_lLoopThru);
    // With an advise the audio leads; with a master the sequencer does, and the audio follows.
    streamer.Start(m_pPlayDoc, state.nPosition, state.pAdvise, state.pAdvise ? nullptr : state.pMaster);
    // The picture follows the song only while the play document's video runs.
    if (CVideoPlayer* pPlayer = m_pPlayDoc ? m_pPlayDoc->GetVideoPlayer() : nullptr)
        pPlayer->Run();
}

void CAudTransport::Stop(BOOL)
{
    CTransportState& state = State();
    // Cancelled even when nothing plays, so a request made before Start does not survive a Stop.
    state.bRecordPending = false;
    if (state.bPlaying) {
        CAudStreamer::Get().Stop();
        // Read after the streamer has stopped, so the stored position is where it came to rest.
        state.nPosition = CAudStreamer::Get().GetPosition();
    }
    // Runs even when playback is off, because StartRecord can be called without Start.
    StopRecord();
    if (!state.bPlaying)
        return;
    state.bPlaying = false;
    if (CVideoPlayer* pPlayer = m_pPlayDoc ? m_pPlayDoc->GetVideoPlayer() : nullptr)
        pPlayer->Stop();
    if (state.pAdvise)
        state.pAdvise->OnStop();
}

void CAudTransport::EnableScrubbing(BOOL bOn, LONGLONG nSample)
{
    CTransportState& state = State();
    // A scrub cannot begin during playback or twice over, and ending one that is not running does
    // nothing, which lets Start make that call unconditionally.
    if (bOn && !state.bPlaying && !state.bScrubbing) {
        state.bScrubbing = true;
        // A scrub runs without advise or master, so neither takes part in it.
        CAudStreamer::Get().Start(m_pPlayDoc, nSample, nullptr, nullptr, true);
    } else if (!bOn && state.bScrubbing) {
        CAudStreamer::Get().Stop();
        state.nPosition = CAudStreamer::Get().GetPosition();
        state.bScrubbing = false;
    }
}

void CAudTransport::ScrubTo(LONGLONG nSample)
{
    if (State().bScrubbing)
        CAudStreamer::Get().ScrubTo(nSample);
}

BOOL CAudTransport::IsScrubbing()
{
    return State().bScrubbing;
}

BOOL CAudTransport::IsPlaying()
{
    return State().bPlaying;
}

BOOL CAudTransport::IsRecordEnabled()
{
    if (!m_pPlayDoc)
        return FALSE;
    for (int nTrack : m_pPlayDoc->GetTrackNumbers()) {
        const CAudTrack* pTrack = m_pPlayDoc->GetTrack(nTrack, FALSE);
        // An armed track counts only with an input; -1 means none.
        if (pTrack->GetArm() && pTrack->GetInputChannel() >= 0)
            return TRUE;
    }
    return FALSE;
}

void CAudTransport::BeginStartRecord()
{
    State().bRecordPending = true;
}

BOOL CAudTransport::StartRecord()
{
    if (!IsRecordEnabled())
        return FALSE;
    // A repeated call during recording leaves the running capture alone and still returns TRUE, as
    // long as a track is armed.
    if (!State().bRecording)
        CAudStreamer::Get().StartCapture();
    State().bRecording = true;
    return TRUE;
}

BOOL CAudTransport::StopRecord()
{
    CTransportState& state = State();
    if (!state.bRecording)
        return FALSE;
    state.bRecording = false;
    // Arming, inputs and the punch window are read during the handover, so their values as
    // recording ends decide what is kept. TRUE means a recording was ended, even if no event came
    // of it.
    std::vector<CAudStreamer::CTake> takes = CAudStreamer::Get().StopCapture();
    HandOverRecording(takes);
    return TRUE;
}

BOOL CAudTransport::IsRecording()
{
    return State().bRecording;
}

void CAudTransport::EnableAutoPunch(LONGLONG nPunchIn, LONGLONG nPunchOut)
{
    CTransportState& state = State();
    // Capture itself is not limited to the window; the takes are cut to it when recording stops.
    state.bAutoPunch = true;
    state.nPunchIn = nPunchIn;
    state.nPunchOut = nPunchOut;
}

void CAudTransport::DisableAutoPunch()
{
    State().bAutoPunch = false;
}

void CAudTransport::EnableLoopPlay(LONGLONG nFrom, LONGLONG nThru)
{
    m_bLoopEnabled = TRUE;
    m_lLoopFrom = nFrom;
    m_lLoopThru = nThru;
    // Passed on at once for playback already running; the stored copy serves the next Start.
    CAudStreamer::Get().SetLoop(true, nFrom, nThru);
}

void CAudTransport::DisableLoopPlay()
{
    m_bLoopEnabled = FALSE;
    CAudStreamer::Get().SetLoop(false, m_lLoopFrom, m_lLoopThru);
}

void CAudTransport::LoopBack(LONGLONG nRefTime)
{
    // Only notes the time for GetLastLoopBack; the position does not move.
    State().nLastLoopBack = nRefTime;
}

LONGLONG CAudTransport::GetLastLoopBack()
{
    return State().nLastLoopBack;
}

BOOL CAudTransport::PumpData()
{
    return CAudStreamer::Get().Pump();
}

LONGLONG CAudTransport::GetAudioDuration()
{
    return m_pPlayDoc ? m_pPlayDoc->CalcDuration() : 0;
}

BOOL CAudTransport::IsMoreAudioRemaining()
{
    // Exactly at the end nothing remains, and without a play document the duration is 0.
    return GetAudioDuration() > GetPosition();
}

BOOL CAudTransport::IsMoreVideoRemaining()
{
    const CVideoTrack* pTrack = m_pPlayDoc ? m_pPlayDoc->GetVideoTrack() : nullptr;
    if (!pTrack)
        return FALSE;
    // The duration is in 100-nanosecond units, the position in samples.
    const LONGLONG nEnd = pTrack->GetDuration(FALSE) * m_pPlayDoc->GetSampleRate() / 10000000;
    // Multiplying before dividing keeps fractions of a second: 50000000 units at 48000 Hz end at
    // sample 240000.
    return nEnd > GetPosition();
}

void CAudTransport::SetSmpteFormat(int nFormat)
{
    State().nSmpteFormat = nFormat;
}

int CAudTransport::GetSmpteFormat()
{
    return State().nSmpteFormat;
}

void CAudTransport::SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames,
                                   int nSubFrames)
{
    // Stored unchecked, in the order in which GetSmpteOffset reads them back; the two must stay in
    // step.
    int* p = State().smpteOffset;
    p[0] = nHours;
    p[1] = nMinutes;
    p[2] = nSeconds;
    p[3] = nFrames;
    p[4] = nSubFrames;
}

void CAudTransport::GetSmpteOffset(int& nHours, int& nMinutes, int& nSeconds, int& nFrames,
                                   int& nSubFrames)
{
    const int* p = State().smpteOffset;
    nHours = p[0];
    nMinutes = p[1];
    nSeconds = p[2];
    nFrames = p[3];
    nSubFrames = p[4];
}
