/*
 * Drives playback from one of four clocks: internal, MIDI, SMPTE or audio. SetClockEngine supplies
 * the sequencer core, play buffers and renderer that everything here shares, and each may be null.
 * A timer manager's Attach resets its state and selects the core's clock mode, Run calls Start
 * unless that has already happened, Service keeps buffers and audio data flowing, and Stop ends
 * it. During playback CTimeAdvise passes audio positions to the core's clocks, while CTimeMaster
 * and CRefTimeSource answer time queries.
 */
#include "engine/ClockSource.h"

#include "engine/MachineControl.h"
#include "engine/PlayBuffer.h"
#include "engine/PlayLinks.h"
#include "engine/Transport.h"
#include "foundation/HighResClock.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

CClockEngine g_engine;
bool g_bBlocksMapped = false;

// Asks the renderer afresh on each call, so a change of play sequence is noticed; null without a
// renderer or a sequence.
CSeq* PlaySeq()
{
    return g_engine.pRenderer ? g_engine.pRenderer->GetPlaySequence() : nullptr;
}

// The managers live as long as the program; GetTimerManager hands out pointers that the caller
// must not delete.
CInternalTimerManager g_internal;
CMidiTimerManager g_midi;
CSmpteTimerManager g_smpte;
CAudioTimerManager g_audio;

CTimeMaster g_timeMaster;
CRefTimeSource g_refTimeSource;
CTimeAdvise g_timeAdvise;

// The play document's video player; null without one.
CVideoPlayer* PlayVideoPlayer()
{
    CSeq* pSeq = PlaySeq();
    CAudDocument* pDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    return pDoc ? pDoc->GetVideoPlayer() : nullptr;
}

LONGLONG NowSamples(CSeq* pSeq)
{
    return pSeq->GetTempoMap()->TicksToTime(pSeq->GetNowTicks(), 0);
}

} // namespace

void SetClockEngine(const CClockEngine& engine)
{
    g_engine = engine;
    // Makes the next LoadSyncSettings map the new engine's buffers into its core.
    g_bBlocksMapped = false;
}

CTimerManager* GetTimerManager(int nKind)
{
    switch (nKind) {
    case 0: return &g_internal;
    case 1: return &g_midi;
    case 2: return &g_smpte;
    case 3: return &g_audio;
    default: return nullptr;
    }
}

void CTimerManager::LoadSyncSettings()
{
    // Mapping is tried again at each Attach until Map succeeds, then not again until
    // SetClockEngine is called.
    if (!g_bBlocksMapped && g_engine.pCore && g_engine.pBuffers)
        g_bBlocksMapped = g_engine.pBuffers->Map(g_engine.pCore);
    SetAudioActive(0);
    m_bVideoActive = 0;
    m_bLoopBackPending = 0;
    m_bStarted = 0;
}

DWORD CTimerManager::SetClockMode(LONG nKind)
{
    // These values reach the core only when there is no play sequence; otherwise the tempo map
    // replaces all four.
    SeqSmpteDescription smpte{30, 0, 0, 0x60};
    if (CSeq* pSeq = PlaySeq()) {
        const CTempoMap& tempo = *pSeq->GetTempoMap();
        smpte.nFramesPerSecond = tempo.WholeFramesPerSecond();
        smpte.bDropFrame = tempo.GetSmpteFormat() == CTempoMap::kSmpte30Drop;
        smpte.nOffsetFrames = tempo.GetSmpteOffset();
        smpte.nMtcRateBits = tempo.GetMtcRateBits();
    }
    return g_engine.pCore ? g_engine.pCore->SetClockMode(nKind, &smpte) : 0;
}

// Prepares playback at nTick without running the clock, which is left to Run. The order matters:
// the core is located and media detected first, then the old audio transport is stopped before
// recording is armed, and the buffers are started before the audio pre-roll.
void CTimerManager::Start(int nTick)
{
    ISeqCore* pCore = g_engine.pCore;
    if (pCore)
        pCore->Locate(nTick);
    DetectAudio();
    DetectVideo();
    if (MediaTakesPart()) {
        // An armed track with an input is all the audio transport needs to record; it records
        // from the start only when the song does, so that playing never makes takes.
        const BOOL bArmed = CAudTransport::IsRecordEnabled() && CTransport::IsRecording();
        CAudTransport::Stop(1);
        if (bArmed)
            CAudTransport::BeginStartRecord();
    }
    if (g_engine.pBuffers) {
        // The loop setting has to be in place before the buffers start to fill.
        g_engine.pBuffers->SetCanLoop(CanLoop() != 0);
        g_engine.pBuffers->StartBuffers(nTick);
    }
    if (MediaTakesPart())
        if (CSeq* pSeq = PlaySeq())
            CAudTransport::PreRoll(NowSamples(pSeq));
    m_bLoopBackPending = 0;
    m_bStarted = 1;
}

// Gives 1 only if the buffers were serviced and, when media takes part, audio data was pumped too.
// If the buffers fail, no audio is pumped.
int CTimerManager::Service()
{
    if (!g_engine.pBuffers || !g_engine.pBuffers->Service())
        return 0;
    return !MediaTakesPart() || CAudTransport::PumpData() ? 1 : 0;
}

void CTimerManager::Stop()
{
    if (g_engine.pCore)
        g_engine.pCore->Stop();
    StopMedia();
}

BOOL CTimerManager::StartRecord(BOOL)
{
    // Without active audio there is nothing to start, which counts as success.
    return m_bAudioActive ? CAudTransport::StartRecord() : 1;
}

BOOL CTimerManager::StopRecord(BOOL)
{
    return m_bAudioActive ? CAudTransport::StopRecord() : 1;
}

// A positive answer sticks until LoadSyncSettings or StopMedia clears it. Otherwise the tracks are
// searched up to the first that needs audio.
BOOL CTimerManager::DetectAudio()
{
    if (m_bAudioActive)
        return 1;
    BOOL bAudio = 0;
    if (CSeq* pSeq = PlaySeq()) {
        IPlayPortMap* pPorts = GetPlayPortMap();
        CAudDocument* pDoc = pSeq->GetAudDocument();
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int i = 0; !bAudio && i < tracks.GetCount(); ++i) {
            CTrack* pTrack = tracks.GetAt(i);
            CTrackProps& props = pTrack->GetProps();
            // A track with a port counts only if the port is a soft synth. One without a port
            // counts if its audio has length, or if it is armed and has an input: an empty armed
            // track on input 0 counts, on input -1 it does not.
            if (props.GetPort() >= 0) {
                bAudio = pPorts && pPorts->IsSoftSynthPort(props.GetPort());
                continue;
            }
            CAudTrack* pAudTrack = pDoc ? pDoc->GetTrack(pTrack->GetNumber(), FALSE) : nullptr;
            bAudio = pAudTrack &&
                     (pAudTrack->GetLength() > 0 || (props.GetRecordArm() && pAudTrack->GetInputChannel() != -1));
        }
    }
    SetAudioActive(bAudio);
    return bAudio;
}

BOOL CTimerManager::DetectVideo()
{
    if (!m_bVideoActive && PlayVideoPlayer()) {
        // A player was found, so the sequence and its audio document exist and need no test here.
        const CVideoTrack* pTrack = PlaySeq()->GetAudDocument()->GetVideoTrack();
        m_bVideoActive = pTrack->GetDuration(FALSE) > 0;
    }
    return m_bVideoActive;
}

// Keeps the core's copy of the flag in step, so the flag should be changed through here and not
// directly.
void CTimerManager::SetAudioActive(BOOL bActive)
{
    m_bAudioActive = bActive;
    if (g_engine.pCore)
        g_engine.pCore->SetAudioActive(bActive);
}

// The flags are cleared last because the steps before still read them to decide what has to be
// stopped.
void CTimerManager::StopMedia()
{
    if (MediaTakesPart())
        CAudTransport::Stop(0);
    // The picture stays at the song's position where playback stopped.
    if (CVideoPlayer* pPlayer = m_bVideoActive ? PlayVideoPlayer() : nullptr) {
        pPlayer->Stop();
        pPlayer->SetVideoPosition(PlaySeq()->GetTempoMap()->TicksToRefTime(PlaySeq()->GetNowTicks()),
                                  TIME_FORMAT_MEDIA_TIME);
        pPlayer->RefreshWindow();
    }
    if (g_engine.pBuffers)
        g_engine.pBuffers->ResetBuffers();
    m_bStarted = 0;
    m_bLoopBackPending = 0;
    SetAudioActive(0);
    m_bVideoActive = 0;
}

LONG CTimerManager::GetDriverPosition()
{
    return g_engine.pBuffers ? g_engine.pBuffers->GetDriverPosition() : 0;
}

// Playback on this clock is held open only by remaining audio or video; without media the answer
// is 1 at once.
BOOL CInternalTimerManager::IsFinished()
{
    if (MediaTakesPart() && (CAudTransport::IsMoreAudioRemaining() || CAudTransport::IsMoreVideoRemaining()))
        return 0;
    return 1;
}

DWORD CInternalTimerManager::Attach()
{
    LoadSyncSettings();
    return SetClockMode(SEQ_CLOCK_INTERNAL);
}

// The timer resolution comes from the tempo map and is set before the core runs. The audio
// transport starts after the core, the reverse of CAudioTimerManager::Run.
void CInternalTimerManager::Run(int nTick)
{
    if (CSeq* pSeq = PlaySeq()) {
        const CTempoMap& tempo = *pSeq->GetTempoMap();
        SetTimerResolution(tempo.GetTimerValue(tempo.GetTimerIndex()));
    }
    if (!m_bStarted)
        Start(nTick);
    if (g_engine.pCore)
        g_engine.pCore->Run(nTick);
    if (MediaTakesPart())
        CAudTransport::Start();
}

void CInternalTimerManager::SetTimerResolution(int nValue)
{
    if (g_engine.pCore)
        g_engine.pCore->SetTimerResolution(nValue);
}

// The core decides the end when an outside clock drives it; without a core the answer stays 0.
BOOL CMidiTimerManager::IsFinished()
{
    return g_engine.pCore && g_engine.pCore->IsFinished() ? 1 : 0;
}

DWORD CMidiTimerManager::Attach()
{
    LoadSyncSettings();
    return SetClockMode(SEQ_CLOCK_MIDI);
}

void CMidiTimerManager::Run(int nTick)
{
    if (!m_bStarted)
        Start(nTick);
    if (g_engine.pCore)
        g_engine.pCore->Run(nTick);
}

BOOL CSmpteTimerManager::IsFinished()
{
    return g_engine.pCore && g_engine.pCore->IsFinished() ? 1 : 0;
}

DWORD CSmpteTimerManager::Attach()
{
    LoadSyncSettings();
    return SetClockMode(SEQ_CLOCK_SMPTE);
}

void CSmpteTimerManager::Run(int nTick)
{
    // External machines are sent to the position before local preparation begins, and told to play
    // only after the core has been set running.
    MmcLocate(PlaySeq(), nTick);
    if (!m_bStarted)
        Start(nTick);
    if (g_engine.pCore)
        g_engine.pCore->Run(nTick);
    MmcPlay(PlaySeq());
}

void CSmpteTimerManager::Stop()
{
    // The machines are stopped before the core and the media.
    MmcStop(PlaySeq());
    CTimerManager::Stop();
}

void CAudioTimerManager::SetSampleRate(int nRate)
{
    m_nSampleRate = nRate;
    if (g_engine.pCore)
        g_engine.pCore->SetSampleRate(nRate);
}

BOOL CAudioTimerManager::IsFinished()
{
    CSeq* pSeq = PlaySeq();
    // Without a sequence or its audio bridge, playback counts as not finished.
    if (!pSeq || !pSeq->GetAudBridge())
        return 0;
    return CAudTransport::IsMoreAudioRemaining() || CAudTransport::IsMoreVideoRemaining() ? 0 : 1;
}

DWORD CAudioTimerManager::Attach()
{
    LoadSyncSettings();
    // Must follow LoadSyncSettings, which clears the flag. With it set, DetectAudio returns at
    // once, so this clock treats audio as active even when no track needs it.
    SetAudioActive(1);
    return SetClockMode(SEQ_CLOCK_AUDIO);
}

void CAudioTimerManager::Run(int nTick)
{
    ISeqCore* pCore = g_engine.pCore;
    // The audio clock is held while the transport starts and released just before the core runs.
    if (pCore)
        pCore->HoldAudioClock();
    if (!m_bStarted)
        Start(nTick);
    CAudTransport::Start();
    if (pCore) {
        pCore->ReleaseAudioClock();
        pCore->Run(nTick);
    }
}

int CAudioTimerManager::Service()
{
    // Unlike the base method, this requires pumped audio data whether or not media takes part, as
    // audio is the clock.
    const bool bBuffers = g_engine.pBuffers && g_engine.pBuffers->Service();
    return bBuffers && CAudTransport::PumpData() ? 1 : 0;
}

void CAudioTimerManager::Stop()
{
    CTimerManager::Stop();
    // Otherwise the next position could look like a jump back from the old one. The base Stop has
    // also switched audio off, and this clock needs it on again.
    m_nLastSampleTime = 0;
    SetAudioActive(1);
}

BOOL CAudioTimerManager::StartRecord(BOOL)
{
    return CAudTransport::StartRecord();
}

BOOL CAudioTimerManager::StopRecord(BOOL)
{
    return CAudTransport::StopRecord();
}

// Converts a sample position to driver clocks, taking clocks per microsecond from the low 16 bits
// of ReadClock2. Dividing last keeps the precision: 44100 samples at rate 44100 with 10 clocks per
// microsecond give 10000000. A zero rate or a missing core gives 0.
LONG SamplesToClocks(LONGLONG nSamples, int nRate)
{
    if (nRate == 0 || !g_engine.pCore)
        return 0;
    const LONGLONG nPerMicro = g_engine.pCore->ReadClock2() & 0xFFFF;
    return static_cast<LONG>(nSamples * nPerMicro * 1000000 / nRate);
}

DWORD CTimeMaster::GetClockCount()
{
    return g_engine.pCore ? g_engine.pCore->ReadClock0() : 0;
}

DWORD CTimeMaster::GetClockPeriod()
{
    return g_engine.pCore ? g_engine.pCore->ReadClock1() : 0;
}

DWORD CTimeMaster::GetClocksPerSec()
{
    return g_engine.pCore ? g_engine.pCore->ReadClock2() * 1000000 : 0;
}

LONGLONG CRefTimeSource::GetSampleTime()
{
    CSeq* pSeq = PlaySeq();
    return pSeq ? NowSamples(pSeq) : 0;
}

DWORD CRefTimeSource::GetAbsoluteMsecTime()
{
    CSeq* pSeq = PlaySeq();
    if (pSeq && g_engine.pCore && pSeq->GetClock() == CSeq::kClockSmpte) {
        const ULONGLONG nQuarterFrames = g_engine.pCore->GetQuarterFrames();
        const ULONGLONG nRate = static_cast<ULONGLONG>(pSeq->GetTempoMap()->WholeFramesPerSecond());
        // Four quarter frames make a frame, so 120 of them at 30 frames per second give 3000000 /
        // 3000 = 1000 ms.
        return static_cast<DWORD>(nQuarterFrames * 25000 / (nRate * 100));
    }
    // The song position serves as time only if the audio clock has something to record or play;
    // 96000 samples at rate 48000 give 2000 ms. Otherwise the system's high-resolution clock
    // answers.
    if (pSeq && pSeq->GetClock() == CSeq::kClockAudio && pSeq->GetSampleRate() > 0 &&
        (CAudTransport::IsRecordEnabled() || CAudTransport::GetAudioDuration() != 0 || pSeq->GetSoftSynthCount() > 0))
        return static_cast<DWORD>(NowSamples(pSeq) * 1000 / pSeq->GetSampleRate());
    return static_cast<DWORD>(GetHighResMsec());
}

void CTimeAdvise::OnStart(LONGLONG nSampleTime)
{
    // Stored even without a core, so that the first OnNewTime compares against the start position.
    g_audio.SetLastSampleTime(nSampleTime);
    ISeqCore* pCore = g_engine.pCore;
    if (!pCore)
        return;
    const DWORD dwClocks = static_cast<DWORD>(SamplesToClocks(nSampleTime, g_audio.GetSampleRate()));
    // Both clocks are written while the audio clock is held, so that they change together.
    pCore->HoldAudioClock();
    pCore->WriteClock1(dwClocks);
    pCore->WriteClock2(dwClocks);
    pCore->ReleaseAudioClock();
}

void CTimeAdvise::OnNewTime(LONGLONG nSampleTime, LONGLONG)
{
    ISeqCore* pCore = g_engine.pCore;
    if (pCore) {
        const DWORD dwClocks = static_cast<DWORD>(SamplesToClocks(nSampleTime, g_audio.GetSampleRate()));
        // The audio jumped back (a loop or a relocation): the driver wraps with it.
        if (nSampleTime < g_audio.GetLastSampleTime())
            pCore->WriteClock3(dwClocks);
        else
            pCore->WriteClock0(dwClocks);
    }
    // Updated only after the comparison above. With 96000 stored, a new time of 48000 goes to
    // WriteClock3, while 96000 or more goes to WriteClock0.
    g_audio.SetLastSampleTime(nSampleTime);
}

CTimeMaster& GetTimeMaster()
{
    return g_timeMaster;
}

CRefTimeSource& GetRefTimeSource()
{
    return g_refTimeSource;
}

CTimeAdvise& GetTimeAdvise()
{
    return g_timeAdvise;
}
