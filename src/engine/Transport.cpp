/*
 * Runs playback and recording of one play sequence, joining the sequencer driver, the chosen clock
 * source, the audio engine and the service threads. Initialize claims the single running slot,
 * builds the queue, renderer, buffer and pump parts and starts the threads; DoSetPlaySequence then
 * picks and attaches a clock, and DoPlay takes it through preparation, count-in and sync wait
 * until the play thread gets a clock to service. While playing, repeated calls of DoCheckEndOfPlay
 * move the song position, run due deferred work and decide when to stop or go on to the next
 * sequence. The static functions at the end forward to the running transport, or to an idle one
 * when none runs.
 */
#include "engine/Transport.h"

#include <atomic>
#include <memory>

#include "engine/ClockSource.h"
#include "engine/DeferredSends.h"
#include "engine/EngineIni.h"
#include "engine/EngineThreads.h"
#include "engine/MachineControl.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiThru.h"
#include "engine/PlayBuffer.h"
#include "engine/PatchCache.h"
#include "engine/PlayLinks.h"
#include "engine/PlxSoftSynth.h"
#include "engine/StepRecorder.h"
#include "engine/SyncOutput.h"
#include "engine/SysxReceiver.h"
#include "engine/TrackQueues.h"
#include "engine/TransportHooks.h"
#include "model/MeterMap.h"
#include "model/IMidiAutomationHost.h"
#include "model/MidiFx.h"
#include "model/IMidiOutSoftware.h"
#include "model/Seq.h"
#include "model/SyncSettingsLink.h"
#include "model/ISeqAudBridge.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Clock.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

// How long a start's waits (count-in, external sync) sleep between looks at the driver: short
// against a beat, long enough not to keep a core busy.
constexpr DWORD kWaitPollMsec = 1;

// Rounds a 16.16 fixed-point tick value to the nearest whole tick by adding half a tick before the
// shift: 0x17FFF gives 1 and 0x18000 (1.5 ticks) gives 2.
int ToTicks(LONGLONG nUTicks)
{
    return static_cast<int>((nUTicks + 0x8000) >> 16);
}

void PausePlay()
{
    GetTransportThreads()->PausePlayThread();
}

void ResumePlay()
{
    GetTransportThreads()->ResumePlayThread();
}

// The soft synths of pSeq take the sequence's MIDI-effect context, or drop it.
void BindSoftSynthContexts(CSeq* pSeq, bool bAttach)
{
    // The interface returned by the query is released at the end of each pass. The context gets an
    // AddRef before it is attached and no Release here, so that reference goes along with the
    // attachment. A sequence without a context attaches nothing.
    for (int i = 0; i < pSeq->GetSoftSynthCount(); ++i) {
        IPlxSoftSynth* pSynth = QuerySynthInterface<IPlxSoftSynth>(pSeq->GetSoftSynthOutput(i)->GetSynth());
        if (!pSynth)
            continue;
        if (!bAttach) {
            pSynth->DetachContext();
        } else if (IUnknown* pContext = pSeq->GetMidiFxContext()) {
            pContext->AddRef();
            pSynth->AttachContext(pContext);
        }
        pSynth->Release();
    }
}

// Decides whether the audio clock is worth using for pSeq. The tests go from cheap to dear and the
// first hit wins: a soft synth, audio of some length, a filter graph whose status is exactly S_OK
// (other success codes do not count), or an existing track with an input channel chosen.
bool HasAudio(CSeq* pSeq)
{
    if (pSeq->GetSoftSynthCount() > 0)
        return true;
    CAudDocument* pDoc = pSeq->GetAudDocument();
    if (!pDoc)
        return false;
    if (pDoc->CalcDuration() > 0)
        return true;
    IAudFilterGraph* pGraph = nullptr;
    if (SUCCEEDED(pDoc->GetFilterGraph(&pGraph)) && pGraph) {
        const HRESULT hr = pGraph->GetStatus();
        pGraph->Release();
        if (hr == 0)
            return true;
    }
    for (int nTrack : pDoc->GetTrackNumbers())
        if (CAudTrack* pTrack = pDoc->GetTrack(nTrack, FALSE); pTrack && pTrack->GetInputChannel() != -1)
            return true;
    return false;
}

// Either pair is enough. Recording normally goes with playing, so a metronome set for playback
// alone still counts as on during a recording.
bool IsMetronomeOnFor(CSeq* pSeq, bool bPlaying, bool bRecording)
{
    const MetronomeInfo& metro = pSeq->GetMetronome();
    return (bRecording && metro.bDuringRecording) || (bPlaying && metro.bDuringPlayback);
}

// The play sequence's sync settings: machine control starts over and the driver's sync output
// follows the record.
void ApplySyncSettings(CSeq* pSeq)
{
    MmcReset(pSeq);
    MmcSetup(pSeq);
    ApplySyncOutput(pSeq->GetSyncSettingsRecord());
}

} // namespace

// The member order matters: the renderer is built on the queues, and the buffers and the pump on
// the renderer, so each must be declared after what it refers to. Destruction then runs the other
// way round.
struct CTransport::CEngineParts
{
    explicit CEngineParts(ISeqCore* pCore)
        : queues(pCore), renderer(queues, pCore), buffers(renderer), pump(renderer)
    {
    }
    CTrackQueues queues;
    CPlayRenderer renderer;
    CPlayBuffers buffers;
    CSoftSynthPumpImp pump;
};

// Machine control follows the transport's recording and punch range.
class CTransport::CMmcLink final : public IMmcTransport
{
public:
    explicit CMmcLink(CTransport& transport) : m_transport(transport) {}
    bool IsRecording() override { return m_transport.m_bRecording; }
    BOOL GetPunchRange(int* pIn, int* pOut) override { return m_transport.DoGetPunchRange(pIn, pOut); }

private:
    CTransport& m_transport;
};

// What the engine threads service for the transport.
class CTransport::CThreadClient final : public IEngineThreadClient
{
public:
    explicit CThreadClient(CTransport& transport) : m_transport(transport) {}

    CTimerManager* GetServiceClock() override { return m_transport.m_pServiceClock; }

    int GetPumpDataMsec() override
    {
        // The pump interval can be asked for when the engine parts do not exist, and the default
        // then stands in.
        return m_transport.m_pParts ? m_transport.m_pParts->renderer.GetPumpDataMsec()
                                    : CPlayRenderer::kDefaultPumpDataMsec;
    }

    InputRing* GetInputRing() override { return m_transport.m_pInputRing; }

    void ProcessMidiInput(InputRing& ring) override
    {
        // The context is a snapshot for one pass over the ring: a change of the transport's state
        // during the pass shows up in the next one. Both punch limits come from one copy of
        // m_punch instead of two reads of the member.
        CMidiInputContext context;
        context.bPlaying = m_transport.m_bPlaying;
        context.bRecording = m_transport.m_bRecording;
        context.bPunch = m_transport.m_bPunch;
        const CPunchRange punch = m_transport.m_punch;
        context.nPunchIn = punch.nIn;
        context.nPunchOut = punch.nOut;
        context.nThruChannel = CMidiThru::GetExcludedChannel();
        // The recorder is looked up when the callback runs, not when the context is built, so
        // input is simply not recorded while there is none.
        context.nextTake = [](LONG nTick) {
            if (ITransportRecording* pRec = GetTransportRecording())
                pRec->OnLoopPass(nTick);
        };
        context.recordShortMsg = [](LONG nTick, DWORD dwMessage) {
            if (ITransportRecording* pRec = GetTransportRecording())
                pRec->RecordShortMsg(nTick, dwMessage);
        };
        // The flag is captured by value here and is true only when the transport was both playing
        // and recording at the start of the pass.
        context.receiveSysx = [bRecord = context.bPlaying && context.bRecording](LONG nTick) {
            ReceiveSysxInput(nTick, bRecord);
        };
        context.echoInput = [this](CMidiDataQueue* pData, LONG nBaseTick) { EchoInput(pData, nBaseTick); };
        ProcessMidiInputRing(ring, context);
    }

    void EchoInput(CMidiDataQueue* pData, LONG nBaseTick) override
    {
        if (m_transport.m_pParts)
            m_transport.m_pParts->queues.EchoInput(pData, nBaseTick);
    }

private:
    CTransport& m_transport;
};

// Null while no transport runs. Initialize claims it and Shutdown gives it back, both by
// compare-and-exchange, so one instance cannot release another's claim.
std::atomic<CTransport*> CTransport::s_pRunning = nullptr;

CTransport::CTransport()
    : m_pMmc(std::make_unique<CMmcLink>(*this)), m_pThreadClient(std::make_unique<CThreadClient>(*this))
{
}

CTransport::~CTransport()
{
    // The process-wide seats hold plain pointers to m_pMmc and m_pThreadClient, so a running
    // transport has to give them up before its members are destroyed.
    if (s_pRunning == this)
        Shutdown();
    // The input monitor must not keep an observer that goes with this transport.
    if (m_pStepRecorder)
        CMidiInputMonitor::RemoveObserver(m_pStepRecorder.get());
}

// The idle instance lets the static functions be called before Initialize and after Shutdown: its
// core, clock and parts are null, and the methods test for that. What is set on it, such as a next
// sequence, stays with it and does not pass to a transport started later.
CTransport& CTransport::Current()
{
    if (CTransport* pRunning = s_pRunning)
        return *pRunning;
    static CTransport idle;
    return idle;
}

void CTransport::ClearPlayStreams()
{
    if (m_pParts)
        m_pParts->renderer.ClearPlayStreams();
}

// Needs a clock: m_pClock is used without a test. A clock that cannot loop overrules the song's
// loop setting.
bool CTransport::IsLooping(CSeq* pSeq) const
{
    return m_pClock->CanLoop() && pSeq->GetLoopRecord()->IsLooping();
}

void CTransport::StartMetronomeAt(int nTick)
{
    // The driver gets its place in the measure in clocks, so the click falls on the right beat
    // even when the start is in mid-measure.
    const SeqMetronomeBlock block = DoBuildMetronomeBlock();
    m_pCore->StartMetronome(GetClocksIntoMeasure(m_pPlaySeq, nTick), &block);
}

// Counts in before a recording start; true when the user cancelled.
bool CTransport::CountIn(ISeqStartPlayAdvise* pAdvise, int nNow)
{
    CSeq* pSeq = m_pPlaySeq;
    const MetronomeInfo& metro = pSeq->GetMetronome();
    const CMeterMap& meter = *pSeq->GetMeterMap();
    const int nTpb = meter.GetTicksPerBeatAt(nNow);
    const int nTpm = meter.GetTicksPerMeasureAt(nNow);
    const int nBpm = nTpm / nTpb;
    // Unit 1 counts beats, other units count measures. In 4/4 with 960 ticks a beat, a count-in of
    // 3 beats is 2880 ticks, and one of 2 measures is 8 beats or 7680 ticks.
    const int nBeats = metro.nCountInUnit == 1 ? metro.nCountIn : metro.nCountIn * nBpm;
    const int nLength = metro.nCountInUnit == 1 ? metro.nCountIn * nTpb : metro.nCountIn * nTpm;
    ISeqCore* pCore = m_pCore;
    // DoPlay has set the driver inactive; it goes active again only once it knows the length of
    // the count-in.
    pCore->SetCountIn(nLength);
    pCore->SetActive(1);
    const CTempoMap& tempo = *pSeq->GetTempoMap();
    m_pClock->SetTimerResolution(tempo.GetTimerValue(tempo.GetTimerIndex()));
    // The metronome starts at a beat chosen so that the count-in ends where the song begins. For 3
    // beats in 4/4 the offset is 4 - 3 = 1 beat, so from a bar line the clicks are beats 2, 3 and
    // 4 and the recording begins on the downbeat. For 8 beats the offset is 4, a whole measure,
    // which is the downbeat again.
    StartMetronomeAt(nNow + (nBpm - nBeats % nBpm) * nTpb);
    bool bCancelled = false;
    for (LONG nLeft = pCore->GetCountInRemaining(); nLeft > 0 && !bCancelled;
         nLeft = pCore->GetCountInRemaining()) {
        // The advise gets the whole beats left, rounded down: with 960 ticks a beat, 2880 reports
        // 3 and 2879 reports 2. A nonzero answer cancels; without an advise the count-in runs to
        // its end.
        if (pAdvise)
            bCancelled = pAdvise->OnCountIn(nLeft / nTpb) != 0;
        if (!bCancelled)
            Sleep(kWaitPollMsec);
    }
    // A metronome wanted during recording runs on from the count-in without a break, which is why
    // DoPlay does not start it again after one.
    if (!metro.bDuringRecording)
        pCore->StopMetronome();
    return bCancelled;
}

// Tells the advise the time code the master sends while the start waits for it.
bool CTransport::ReportSmpteTime(ISeqStartPlayAdvise* pAdvise)
{
    const int nFps = m_pPlaySeq->GetTempoMap()->WholeFramesPerSecond();
    // Four quarter frames make a frame. A position before zero is shown as the end of the previous
    // day: at 25 frames a second, -100 quarter frames are -25 frames, plus 1500 gives 1475, which
    // reads as 23:59:59:00. Adding a single minute covers positions up to one minute before zero.
    int nFrames = static_cast<LONG>(m_pCore->GetQuarterFrames()) / 4;
    const bool bNegative = nFrames < 0;
    if (bNegative)
        nFrames += 60 * nFps;
    int nHours = nFrames / (3600 * nFps);
    int nMinutes = nFrames / (60 * nFps) % 60;
    const int nSeconds = nFrames / nFps % 60;
    const int nFrame = nFrames % nFps;
    if (bNegative) {
        nHours = 23;
        nMinutes = 59;
    }
    return pAdvise && pAdvise->OnSmpteTime(nHours, nMinutes, nSeconds, nFrame) != 0;
}

// Waits until the external master locks; true when cancelled or the master stopped. nNow
// follows a relocation.
bool CTransport::WaitForSync(ISeqStartPlayAdvise* pAdvise, int& nNow, bool bCancelled)
{
    CSeq* pSeq = m_pPlaySeq;
    CTimerManager* pClock = m_pClock;
    ISeqCore* pCore = m_pCore;
    const bool bSmpte = pClock == GetTimerManager(2);
    bool bRelocated = false;
    // A clock without external sync skips the loop, and the caller's bCancelled comes back
    // unchanged.
    while (pClock->IsExternalSync() && !bCancelled) {
        LONG nPosition = 0;
        const bool bLocked = pCore->IsSyncLocked() != 0;
        const bool bPending = bSmpte && pCore->GetSyncPosition(&nPosition) != 0;
        if (pClock->IsFinished())
            return true;
        bool bRelocate = bPending;
        // With SMPTE a position is taken as soon as the driver has one pending, even before the
        // lock; the other external clocks are asked for theirs only once they are locked.
        if (!bPending && bLocked && !bSmpte) {
            pCore->GetSyncPosition(&nPosition);
            bRelocate = true;
        }
        if (bRelocate) {
            // The song moves only when the master's position differs from its own. Deferred work
            // and play streams belong to the old position, so they are dropped before the clock
            // starts again at the new one. The position is acknowledged in both cases.
            if (nPosition != nNow) {
                nNow = nPosition;
                pSeq->SetNowTicks(nNow);
                DiscardDeferred();
                ClearPlayStreams();
                pClock->Start(nNow);
                if (CAudTransport::IsRecordEnabled())
                    CAudTransport::StartRecord();
                // DoPlay skips its preparation for external clocks because the start position is
                // not known until now.
                if (pClock->PreRollAfterSync())
                    PrepareStart(FALSE, nullptr);
            }
            bRelocated = true;
            pCore->AckSync();
        }
        // Tested after the relocation, so a lock that arrives together with a new position returns
        // with nNow already moved.
        if (bLocked)
            return false;
        // Time code is reported only after a first position has come in; until then, and for the
        // other clocks, the advise just hears that the start is waiting.
        if (bRelocated && bSmpte)
            bCancelled = ReportSmpteTime(pAdvise);
        else if (pAdvise)
            bCancelled = pAdvise->OnWaiting() != 0;
        if (!bCancelled)
            Sleep(kWaitPollMsec);
    }
    return bCancelled;
}

// Frees the engine parts, so the threads must be stopped and the clock engine cleared first: the
// latter holds pointers to the renderer and the buffers.
void CTransport::ResetState()
{
    m_pCore = nullptr;
    m_pParts.reset();
    m_pPlaySeq = nullptr;
    m_pNextSeq = nullptr;
    m_pLastAttached = nullptr;
    m_pClock = nullptr;
    m_bPlaying = false;
    m_bRecording = false;
    m_bAutomationRecording = false;
    m_nSongEndTick = 0;
    m_bPunch = 0;
    m_punch = CPunchRange{};
    m_nPendingSwitch = 0;
    m_nEditPause = 0;
    m_nFlag = 0;
    m_pInputRing = nullptr;
    m_bEngineFault = false;
    m_pServiceClock = nullptr;
}

void CTransport::DoSetPumpDataMsec(int nMsec)
{
    // The value is stored even when there are no parts to take it; the next Initialize reads it
    // back.
    WriteEngineIniInt("PumpDataMsec", nMsec);
    if (m_pParts)
        m_pParts->renderer.SetPumpDataMsec(nMsec);
}

bool CTransport::Initialize(ISeqCore* pCore, int nFlag)
{
    // The clock engine, the thread client and machine control are process-wide seats: a second
    // transport would take them from the first.
    CTransport* pNone = nullptr;
    // When the exchange fails, pNone receives the present holder, so the second test lets the
    // holder itself initialize again and turns away only a different transport.
    if (!s_pRunning.compare_exchange_strong(pNone, this) && pNone != this)
        return false;
    CAudTransport::SetRefTimeSource(&GetRefTimeSource());
    SetMmcTransport(m_pMmc.get());
    SetApplySyncSettingsHandler(&ApplySyncSettings);
    m_nFlag = nFlag;
    m_pCore = pCore;
    m_pParts = std::make_unique<CEngineParts>(pCore);
    m_pParts->renderer.SetPumpDataMsec(
        static_cast<int>(ReadEngineIniInt("PumpDataMsec", CPlayRenderer::kDefaultPumpDataMsec)));
    // The parts must exist before their addresses go to the clock engine, and the ring and the
    // thread client must be in place before the threads start, as the threads work through them.
    SetClockEngine({pCore, &m_pParts->renderer, &m_pParts->buffers});
    m_pInputRing = static_cast<InputRing*>(pCore->MapHandle(pCore->GetInputRing(), sizeof(InputRing), 1));
    SetEngineThreadClient(m_pThreadClient.get());
    ITransportThreads* pThreads = GetTransportThreads();
    if (pThreads->StartPlayThread()) {
        // Success needs both threads. When the input thread does not start, the play thread is
        // stopped again before the seats it uses are cleared below.
        if (pThreads->StartInputThread())
            return true;
        pThreads->StopPlayThread();
    }
    SetEngineThreadClient(nullptr);
    // The clock engine lets go of the renderer and the buffers before they are destroyed. The
    // running slot is given up last, so no other transport can claim it halfway through.
    SetClockEngine({});
    m_pParts.reset();
    m_pCore = nullptr;
    SetApplySyncSettingsHandler(nullptr);
    SetMmcTransport(nullptr);
    CAudTransport::SetRefTimeSource(nullptr);
    s_pRunning = nullptr;
    return false;
}

void CTransport::Shutdown()
{
    CAudTransport::SetRefTimeSource(nullptr);
    SetApplySyncSettingsHandler(nullptr);
    SetMmcTransport(nullptr);
    // Both threads stop before the client and the parts they use are taken away.
    GetTransportThreads()->StopPlayThread();
    GetTransportThreads()->StopInputThread();
    SetEngineThreadClient(nullptr);
    m_pServiceClock = nullptr;
    if (m_pClock) {
        m_pClock->Detach();
        m_pClock = nullptr;
        CAudTransport::SetPlayDocument(nullptr, FALSE);
    }
    // Has to come before ResetState, which forgets the sequence whose synths hold the context.
    if (m_pPlaySeq)
        BindSoftSynthContexts(m_pPlaySeq, false);
    SetClockEngine({});
    ResetState();
    ClearPlayServiceFailed();
    CTransport* pThis = this;
    s_pRunning.compare_exchange_strong(pThis, nullptr);
}

int CTransport::DoSetPlaySequence(CSeq* pSeq, int bKeepNow)
{
    // A sequence cannot be exchanged during playback; callers stop first, as DoPlayNextSequence
    // does.
    if (m_bPlaying)
        return 0;
    ISeqCore* pCore = m_pCore;
    ITransportThreads* pThreads = GetTransportThreads();
    // The old clock is detached with the driver inactive and the input thread paused. The last
    // lines of this function undo both, after the new clock is attached.
    if (m_pClock) {
        if (pCore)
            pCore->SetActive(0);
        pThreads->PauseInputThread();
        m_pClock->Detach();
    }
    if (m_pPlaySeq)
        BindSoftSynthContexts(m_pPlaySeq, false);
    m_pPlaySeq = pSeq;
    if (m_pParts)
        m_pParts->renderer.SetPlaySequence(pSeq);
    // Null is a valid request that leaves the transport without sequence and clock; the input
    // thread is not resumed in that case.
    if (!pSeq) {
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        m_pClock = nullptr;
        return 1;
    }
    BindSoftSynthContexts(pSeq, true);
    int nKind = pSeq->GetClock();
    // The audio clock needs both hardware and something in the song that uses audio; otherwise the
    // internal clock takes its place.
    if (nKind == CSeq::kClockAudio && !(AudIsHardwareInstalled() && HasAudio(pSeq)))
        nKind = CSeq::kClockInternal;
    m_pClock = GetTimerManager(nKind);
    if (!m_pClock) {
        // No clock for this kind: the synth contexts and the renderer's sequence set above are
        // taken back, so no half-attached sequence remains.
        BindSoftSynthContexts(pSeq, false);
        m_pPlaySeq = nullptr;
        if (m_pParts)
            m_pParts->renderer.SetPlaySequence(nullptr);
        return 0;
    }
    const BOOL bNotMidi = m_pClock != GetTimerManager(CSeq::kClockMidi);
    // With the audio clock the audio engine gets a time advise to call; with the other clocks it
    // gets a time master instead. The unused pair is passed as null.
    if (nKind == CSeq::kClockAudio)
        CAudTransport::SetTimingCallbacks(&GetTimeAdvise(), pCore ? pCore->GetTimeAdviseCookie() : 0, nullptr, 0,
                                          bNotMidi);
    else
        CAudTransport::SetTimingCallbacks(nullptr, 0, &GetTimeMaster(), pCore ? pCore->GetTimeMasterCookie() : 0,
                                          bNotMidi);
    m_pClock->SetSampleRate(pSeq->GetSampleRate());
    if (pSeq->GetAudBridge())
        CAudTransport::SetPlayDocument(pSeq->GetAudDocument(), bKeepNow);
    // IsLooping reads m_pClock, so this can run only after the clock has been chosen.
    if (CAudDocument* pDoc = pSeq->GetAudDocument(); pDoc && IsLooping(pSeq))
        CAudTransport::EnableLoopPlay(pDoc->GetLoopStart(), pDoc->GetLoopEnd());
    else
        CAudTransport::DisableLoopPlay();
    pSeq->SetRecordFilter(pSeq->GetRecordFilterRecord());
    CMidiThru(pSeq->GetMidiThruRecord()).Apply();
    ApplySyncSettings(pSeq);
    // Setting the same sequence again, for instance after a change of clock, does not count as a
    // first attach.
    if (pSeq != m_pLastAttached) {
        m_pLastAttached = pSeq;
        pSeq->SetFirstStartAfterAttach(TRUE);
    }
    if (!bKeepNow)
        pSeq->ResendParamValues(-1);
    // The driver becomes active and the input thread resumes only after the clock has attached.
    if (!m_pClock->Attach())
        return 0;
    if (pCore)
        pCore->SetActive(1);
    pThreads->ResumeInputThread();
    return 1;
}


int CTransport::DoPlay(ISeqStartPlayAdvise* pAdvise, int* pnStartTick)
{
    CSeq* pSeq = m_pPlaySeq;
    CTimerManager* pClock = m_pClock;
    ISeqCore* pCore = m_pCore;
    if (m_bPlaying || !pSeq || !pClock || !pCore)
        return 0;
    // The play thread renders the tracks' automation and never builds it: every deferred
    // parameter holder (a track's automation set) makes its parameters before it can run.
    if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument())) {
        pAutomation->MakeDeferredParams();
        pAutomation->Release();
    }
    m_nSongEndTick = pSeq->GetEndTicks(FALSE);
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    const bool bLooping = IsLooping(pSeq);
    // The driver gets the loop in whole ticks before the start. A song standing at or past the
    // loop end begins at the loop start: with a loop from 0 to 3840, position 3840 goes to 0 while
    // 3839 stays.
    pCore->SetLoop(bLooping ? 1 : 0, ToTicks(loop.nStart), ToTicks(loop.nEnd));
    if (bLooping && ToTicks(loop.nEnd) <= pSeq->GetNowTicks())
        pSeq->SetNowTicks(ToTicks(loop.nStart));
    const bool bExternal = pClock->IsExternalSync() != 0;
    DWORD dwDeadline = 0;
    if (!bExternal)
        PrepareStart(TRUE, &dwDeadline);
    // The recorder can refuse, and is told whether an edit pause is on. This comes before
    // m_bPlaying is set, so a plain return is enough and no DoStop is needed.
    if (ITransportRecording* pRec = GetTransportRecording();
        pRec && !pRec->CanStartRecording(pSeq, m_nEditPause > 0))
        return 0;

    // The driver stays inactive while the clock starts at the song position; the count-in or the
    // end of the sync wait activates it.
    pCore->SetActive(0);
    int nNow = pSeq->GetNowTicks();
    pClock->Start(nNow);
    m_bPlaying = true;
    if (!bExternal && dwDeadline != 0) {
        // The signed difference keeps working when the tick counter wraps: a deadline of 0x10 seen
        // at 0xFFFFFFF0 leaves 32 ms. A deadline already past gives a negative value and no sleep,
        // and 0 means none was set.
        const LONG nLeft = static_cast<LONG>(dwDeadline - GetTickCount());
        if (nLeft > 0)
            Sleep(static_cast<DWORD>(nLeft));
    }
    const MetronomeInfo& metro = pSeq->GetMetronome();
    const bool bCountIn = pClock->CanCountIn() && m_bRecording && metro.nCountIn > 0;
    if (bCountIn && CountIn(pAdvise, nNow)) {
        // DoStop runs the deferred work still waiting, so a cancelled start has to discard it
        // first. The same holds for the cancelled sync wait below.
        DiscardDeferred();
        pCore->SetActive(1);
        DoStop(1);
        return 0;
    }
    bool bCancelled = false;
    if (pAdvise) {
        if (pClock == GetTimerManager(CSeq::kClockMidi))
            bCancelled = pAdvise->OnWaitMidiSync() != 0;
        else if (pClock == GetTimerManager(CSeq::kClockSmpte))
            bCancelled = pAdvise->OnWaitSmpte(pSeq->GetTempoMap()->GetSmpteFormat()) != 0;
    }
    pClock->Run(nNow);
    // nNow may come back changed, since the master decides where playback begins; the metronome
    // and the caller's start tick below use the new value.
    bCancelled = WaitForSync(pAdvise, nNow, bCancelled);
    pCore->SetActive(1);
    if (bCancelled) {
        DiscardDeferred();
        DoStop(1);
        return 0;
    }
    if (pClock->HasMetronome()) {
        // After a count-in the metronome is already running if recording wants it, so it is
        // started here only for a recording without count-in or for plain playback.
        const bool bStart = m_bRecording ? !bCountIn && metro.bDuringRecording : metro.bDuringPlayback;
        if (bStart)
            StartMetronomeAt(nNow);
    }
    if (pnStartTick)
        *pnStartTick = nNow;
    if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument())) {
        pAutomation->StartTransport(pSeq->GetNowTime().GetRefTime(),
                                    m_bAutomationRecording || m_bRecording);
        pAutomation->Release();
    }
    // The first service runs on this thread, before the clock is published for the play thread.
    pClock->Service();
    m_pServiceClock = pClock;
    // Under an edit pause the play thread stays paused; the last DoEndEditPause resumes it.
    if (m_nEditPause == 0)
        ResumePlay();
    return 1;
}

int CTransport::DoStop(int bKeepThread)
{
    if (!m_bPlaying)
        return 0;
    // A play thread left running has nothing more to service.
    m_pServiceClock = nullptr;
    if (!bKeepThread)
        PausePlay();
    CSeq* pSeq = m_pPlaySeq;
    // Read once before the clock stops, so the effects, synths, automation, audio position and
    // recorder all see the same stop tick.
    const int nNow = pSeq->GetNowTicks();
    CTrackQueues* pQueues = m_pParts ? &m_pParts->queues : nullptr;
    // Flag 2 is kSoftSynths: the synths hear of the stop while the clock still runs. The MIDI
    // effects, flag 1, are told at the end, after the play streams are cleared.
    if (pQueues)
        pQueues->NotifyStop(nNow, 2);
    // The surface's controls held while playing end their edit gestures with the playback.
    if (IMidiAutomationHost* pHost = pSeq->GetMidiAutomationHost())
        pHost->EndTouches();
    m_pClock->Stop();
    if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument())) {
        pAutomation->StopTransport(CXTime(pSeq->GetTimeServer(), nNow).GetRefTime());
        pAutomation->Release();
    }
    if (CAudDocument* pDoc = pSeq->GetAudDocument())
        pDoc->SetPosition(pSeq->GetTempoMap()->TicksToTime(nNow, 0));
    // DoIsMetronomeOn reads m_bPlaying and m_bRecording, so it must be asked before they are
    // cleared below.
    if (m_pClock->HasMetronome() && DoIsMetronomeOn())
        m_pCore->StopMetronome();
    m_bPlaying = false;
    m_bAutomationRecording = false;
    m_bRecording = false;
    // Work deferred to ticks that playback will no longer reach is carried out now and not lost.
    RunAllDeferred();
    if (pSeq->GetSyncSettingsRecord().aField[1] != 0)
        ZeroControllers();
    ClearPlayStreams();
    if (ITransportRecording* pRec = GetTransportRecording())
        pRec->OnPlayStopped(pSeq, nNow, bKeepThread);
    if (pQueues)
        pQueues->NotifyStop(nNow, 1);
    return 1;
}

int CTransport::DoStartRecording()
{
    CSeq* pSeq = m_pPlaySeq;
    if (!pSeq || m_bRecording)
        return 0;
    m_bRecording = true;
    const MetronomeInfo& metro = pSeq->GetMetronome();
    // During playback the metronome is started only if playback did not already have it sounding.
    // From standstill it is left to DoPlay, which also handles the count-in.
    if (m_bPlaying) {
        if (m_pClock->HasMetronome() && metro.bDuringRecording && !metro.bDuringPlayback)
            StartMetronomeAt(pSeq->GetNowTicks());
    } else {
        m_pClock->DetectAudio();
    }
    m_pClock->StartRecord(m_bPlaying);
    return 1;
}

int CTransport::DoStopRecording()
{
    CSeq* pSeq = m_pPlaySeq;
    if (!pSeq || !m_bRecording)
        return 0;
    // Ends the recording only; playback goes on. The metronome stops under the same settings for
    // which DoStartRecording would have started it.
    m_bRecording = false;
    if (ITransportRecording* pRec = GetTransportRecording())
        pRec->FinishTake(pSeq, pSeq->GetNowTicks());
    m_pClock->StopRecord(m_bPlaying);
    const MetronomeInfo& metro = pSeq->GetMetronome();
    if (m_pClock->HasMetronome() && metro.bDuringRecording && !metro.bDuringPlayback)
        m_pCore->StopMetronome();
    return 1;
}

// Returns 0 while nothing has ended, 1 when playback stopped, and 2 when the next sequence was
// taken up after it.
int CTransport::DoCheckEndOfPlay()
{
    // A switch made by DoStopAndSwitch is reported here once. It comes before the test of
    // m_bPlaying because playback is then either stopped or already that of the next sequence.
    if (m_nPendingSwitch != 0) {
        const int nResult = m_nPendingSwitch;
        m_nPendingSwitch = 0;
        return nResult;
    }
    CSeq* pSeq = m_pPlaySeq;
    if (!m_bPlaying || !pSeq)
        return 0;
    DoFollowDriverPosition();
    if (!CAudTransport::PumpData())
        m_bEngineFault = true;
    bool bEnd = false;
    // A failed service of the play thread is the engine fault too.
    const bool bServiceFailed = IsPlayServiceFailed() != 0;
    // Cleared on its own, because the condition below stops at the first true operand and both
    // flags can be up at once.
    if (bServiceFailed)
        ClearPlayServiceFailed();
    // The exchange reads and lowers the fault in one step, so a fault raised by another thread
    // just afterwards is kept for the next call.
    if (m_bEngineFault.exchange(false) || bServiceFailed) {
        if (CAudTransport::IsRecording())
            CAudTransport::StopRecord();
        bEnd = true;
    } else {
        const int nNow = pSeq->GetNowTicks();
        RunDueDeferred(nNow);
        MmcUpdatePunch(pSeq);
        ITransportRecording* pRec = GetTransportRecording();
        const LoopInfo& loop = *pSeq->GetLoopRecord();
        if (m_pClock->CanLoop()) {
            // With stop-at-end set and the loop not continuous, playback ends on reaching the loop
            // end: for an end at 7680, tick 7679 goes on and 7680 stops.
            if (loop.bStopAtEnd && nNow >= ToTicks(loop.nEnd) && !loop.bContinuous)
                bEnd = true;
            else if (loop.bStopAtEnd || m_bRecording) {
                // A recording, or a stop-at-end not yet due, never ends because the data ran out:
                // one can record past the end of the song. Only the takes are brought up to date.
                if (m_bRecording && pRec)
                    pRec->UpdateTakes(pSeq, nNow);
            } else {
                // The clock being finished is not enough: events already rendered may still be on
                // their way out.
                bEnd = m_pClock->IsFinished() && DoIsAllDataPlayed();
            }
        } else {
            // A clock that cannot loop decides the end alone, and the song's loop and stop
            // settings are not consulted.
            bEnd = m_pClock->IsFinished() != 0;
        }
    }
    if (!bEnd)
        return 0;
    DoStop(0);
    return DoPlayNextSequence() ? 2 : 1;
}

bool CTransport::DoIsAllDataPlayed()
{
    CEngineParts* pParts = m_pParts.get();
    CSeq* pSeq = m_pPlaySeq;
    if (!pParts || !pSeq)
        return false;
    // The renderer must have nothing left and the driver's output must be idle. With soft synths
    // the position must also have passed the end tick that DoPlay noted; standing exactly on it is
    // not yet enough.
    if (!pParts->renderer.IsAllRendered() || !m_pCore->IsOutputIdle())
        return false;
    return pSeq->GetSoftSynthCount() == 0 || pSeq->GetNowTicks() > m_nSongEndTick;
}

int CTransport::DoPlayNextSequence()
{
    CSeq* pNext = m_pNextSeq;
    if (!pNext)
        return 0;
    // DoSetPlaySequence refuses during playback, so the stop has to come first.
    if (m_bPlaying)
        DoStop(0);
    DoSetPlaySequence(pNext, 0);
    // Cleared before playing, so the sequence is taken once and its own end does not start it
    // again. The patches and the sysx banks go out before the first notes. The result 1 says that
    // a next sequence was waiting, not that its start succeeded.
    m_pNextSeq = nullptr;
    pNext->GoToStart();
    CachePatches(pNext);
    pNext->SendSysxBanks();
    DoPlay(nullptr, nullptr);
    return 1;
}

int CTransport::DoStopAndSwitch()
{
    // The outcome is kept for the next DoCheckEndOfPlay, so that caller learns of the switch as it
    // would of a natural end; this function itself returns 0 in each case.
    if (m_bPlaying && DoStop(0))
        m_nPendingSwitch = DoPlayNextSequence() ? 2 : 1;
    return 0;
}

BOOL CTransport::DoSetPunchRange(int nIn, int nOut)
{
    // Equal limits are accepted. A reversed range is refused and leaves the previous range and its
    // flag as they were.
    if (nIn > nOut)
        return FALSE;
    // The range is stored before the flag is raised, since the thread client reads both while
    // input comes in.
    m_punch = CPunchRange{nIn, nOut};
    m_bPunch = 1;
    return TRUE;
}


BOOL CTransport::DoGetPunchRange(int* pnIn, int* pnOut) const
{
    // The limits are written even when the result is FALSE: clearing the punch lowers only the
    // flag and keeps the last range.
    const CPunchRange punch = m_punch;
    if (pnIn)
        *pnIn = punch.nIn;
    if (pnOut)
        *pnOut = punch.nOut;
    return m_bPunch;
}


int CTransport::DoGetClockKind() const
{
    // The kind is not stored but found by comparing the clock with each of the four timer
    // managers; 4 stands for no clock.
    for (int nKind = 0; nKind < 4; ++nKind)
        if (m_pClock && m_pClock == GetTimerManager(nKind))
            return nKind;
    return 4;
}

void CTransport::DoSendTrackState(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    const int nPort = props.GetPort();
    IPlayPortMap* pPorts = GetPlayPortMap();
    if (nPort < 0 || !pPorts || pTrack->GetSeq() != m_pPlaySeq)
        return;
    // While stopped, only soft synth ports get the state; hardware ports get it during playback.
    if (!m_bPlaying && !pPorts->IsSoftSynthPort(nPort))
        return;
    CMidiOutDev* pDev = pPorts->GetPort(nPort);
    if (!pDev)
        return;
    const WORD wTrack = static_cast<WORD>(pTrack->GetNumber());
    const int nFlags = props.GetFlags();
    // The second byte is the complement of the first: flags of 0x05 go out as 0x05 and 0xFA. Only
    // the low eight bits are sent.
    pDev->SetTrackState1(wTrack, static_cast<BYTE>(nFlags), static_cast<BYTE>(~nFlags));
    // A volume of 0 to 1 becomes 0 to 127, rounded: 0.5 gives 63.5 + 0.5 = 64. A track with no
    // volume given sends nothing, and the same goes for pan.
    if (props.IsVolumeGiven())
        pDev->SetTrackState4(wTrack, static_cast<int>(props.GetVolume() * 127 + 0.5));
    pDev->SetTrackState5(wTrack, props.GetKeyOffset());
    // The slightly larger rounding term keeps a centred pan at 64 (63.5 + 0.501 = 64.001) even if
    // the stored value lies a hair below 0.5.
    if (props.IsPanGiven())
        pDev->SetTrackState2(wTrack, static_cast<int>(props.GetPan() * 127 + 0.501));
    pDev->SetTrackState3(wTrack, props.GetVelocityOffset());
}

void CTransport::DoSendAllTrackStates(CSeq* pSeq)
{
    // Does nothing while stopped, even for the soft synth ports that DoSendTrackState would serve
    // then.
    if (!m_bPlaying || pSeq != m_pPlaySeq)
        return;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        DoSendTrackState(tracks.GetAt(i));
}

void CTransport::DoOnTimerSettingChanged(ITimeServer* pServer, int nValue)
{
    // Other open sequences have time servers of their own; their changes must not alter the clock
    // of the one being played.
    if (m_pPlaySeq && m_pPlaySeq->GetTimeServer() == pServer && m_pClock)
        m_pClock->SetTimerResolution(nValue);
}

void CTransport::DoSetEchoTrack(int nTrack)
{
    if (m_pParts)
        m_pParts->queues.SetEchoTrack(nTrack);
}

void CTransport::DoSetRecordingTarget(int nTrack)
{
    CSeq* pSeq = m_pPlaySeq;
    ITransportRecording* pRec = GetTransportRecording();
    if (!pSeq || !pRec)
        return;
    // The running take is closed at the present tick before the target changes, so what was played
    // so far stays with the old track.
    if (m_bRecording)
        pRec->CloseTake(pSeq, pSeq->GetNowTicks());
    pRec->SetRecordTrack(pSeq, nTrack);
}

void CTransport::DoBeginEditPause()
{
    // Pauses nest: only the outermost one stops the play thread, and only its end resumes it. The
    // count also rises while stopped, and DoPlay then holds the thread back.
    if (m_nEditPause++ == 0 && m_bPlaying)
        PausePlay();
}

void CTransport::DoEndEditPause()
{
    // A surplus end is ignored, so the count cannot drop below zero and upset later pairs.
    if (m_nEditPause > 0 && --m_nEditPause == 0 && m_bPlaying)
        ResumePlay();
}



void CTransport::DoFollowDriverPosition()
{
    // While stopped the song keeps the position it was given, and the driver's is not copied over
    // it.
    if (m_bPlaying && m_pPlaySeq && m_pClock)
        m_pPlaySeq->SetNowTicks(m_pClock->GetDriverPosition());
}

bool CTransport::DoIsMetronomeOn() const
{
    return m_pPlaySeq && IsMetronomeOnFor(m_pPlaySeq, m_bPlaying, m_bRecording);
}

SeqMetronomeBlock CTransport::DoBuildMetronomeBlock() const
{
    // Without a play sequence the block stays zeroed.
    SeqMetronomeBlock block{};
    CSeq* pSeq = m_pPlaySeq;
    if (!pSeq)
        return block;
    const MetronomeInfo& m = pSeq->GetMetronome();
    block.bAccentFirstBeat = m.bAccentFirstBeat;
    block.bPcSpeaker = m.bPcSpeaker;
    block.bMidiNote = m.bMidiNote;
    block.nChannel = m.nChannel;
    block.nFirstBeatKey = m.nFirstBeatKey;
    block.nOtherBeatKey = m.nOtherBeatKey;
    block.nFirstBeatVelocity = m.nFirstBeatVelocity;
    block.nOtherBeatVelocity = m.nOtherBeatVelocity;
    block.nNoteLength = m.nNoteLength;
    // The place of the loop start within its measure, in clocks: a loop starting on beat 2 of a
    // 4/4 measure with 960 ticks a beat gives 24.
    block.nClocksAtLoopStart = GetClocksIntoMeasure(pSeq, ToTicks(pSeq->GetLoopRecord()->nStart));
    IPlayPortMap* pPorts = GetPlayPortMap();
    block.hDevice = pPorts ? static_cast<LONG>(pPorts->GetHardwareOutHandle(m.nPort)) : 0;
    return block;
}


// The static interface the rest of the program calls: each call reaches the current transport.
ISeqCore* CTransport::GetSeqCore() { return Current().m_pCore; }
int CTransport::SetPlaySequence(CSeq* pSeq, int bKeepNow) { return Current().DoSetPlaySequence(pSeq, bKeepNow); }
CSeq* CTransport::GetPlaySequence() { return Current().m_pPlaySeq; }
// The pointer is only kept until playback ends or a switch is asked for; null calls the follow-up
// off.
void CTransport::SetNextSequence(CSeq* pSeq) { Current().m_pNextSeq = pSeq; }
CSeq* CTransport::GetNextSequence() { return Current().m_pNextSeq; }
int CTransport::Play(ISeqStartPlayAdvise* pAdvise, int* pnStartTick) { return Current().DoPlay(pAdvise, pnStartTick); }
int CTransport::Stop(int bKeepThread) { return Current().DoStop(bKeepThread); }
int CTransport::StartRecording() { return Current().DoStartRecording(); }
int CTransport::StopRecording() { return Current().DoStopRecording(); }
bool CTransport::IsPlaying() { return Current().m_bPlaying; }
bool CTransport::IsRecording() { return Current().m_bRecording; }
// Lasts for one playback at most, as DoStop clears it.
void CTransport::SetAutomationRecording(bool bOn) { Current().m_bAutomationRecording = bOn; }
bool CTransport::IsAutomationRecording() { return Current().m_bAutomationRecording; }
int CTransport::CheckEndOfPlay() { return Current().DoCheckEndOfPlay(); }
void CTransport::SetPumpDataMsec(int nMsec) { Current().DoSetPumpDataMsec(nMsec); }
int CTransport::PlayNextSequence() { return Current().DoPlayNextSequence(); }
int CTransport::StopAndSwitch() { return Current().DoStopAndSwitch(); }
bool CTransport::IsAllDataPlayed() { return Current().DoIsAllDataPlayed(); }
BOOL CTransport::SetPunchRange(int nIn, int nOut) { return Current().DoSetPunchRange(nIn, nOut); }
void CTransport::ClearPunchRange() { Current().m_bPunch = 0; }
BOOL CTransport::GetPunchRange(int* pnIn, int* pnOut) { return Current().DoGetPunchRange(pnIn, pnOut); }
CTimerManager* CTransport::GetClockSource() { return Current().m_pClock; }
int CTransport::GetClockKind() { return Current().DoGetClockKind(); }
void CTransport::SendTrackState(CTrack* pTrack) { Current().DoSendTrackState(pTrack); }
void CTransport::SendAllTrackStates(CSeq* pSeq) { Current().DoSendAllTrackStates(pSeq); }
void CTransport::OnTimerSettingChanged(ITimeServer* pServer, int nValue)
{
    Current().DoOnTimerSettingChanged(pServer, nValue);
}
void CTransport::SetEchoTrack(int nTrack) { Current().DoSetEchoTrack(nTrack); }
void CTransport::SetRecordingTarget(int nTrack) { Current().DoSetRecordingTarget(nTrack); }
bool CTransport::BeginStepRecording(CStream* pStream, void* hWnd) { return Current().DoBeginStepRecording(pStream, hWnd); }
bool CTransport::EndStepRecording() { return Current().DoEndStepRecording(); }
void CTransport::UpdateStepRecording(int nPosition, int nDuration, int nVelocity, int nStepLength)
{
    Current().DoUpdateStepRecording(nPosition, nDuration, nVelocity, nStepLength);
}
int CTransport::CommitStepRecording() { return Current().DoCommitStepRecording(); }
void CTransport::BeginEditPause() { Current().DoBeginEditPause(); }
void CTransport::EndEditPause() { Current().DoEndEditPause(); }
int CTransport::GetEditPauseCount() { return Current().m_nEditPause; }
// Only raises the flag; the stop itself follows at the next CheckEndOfPlay.
void CTransport::SetEngineFault() { Current().m_bEngineFault = true; }
void CTransport::FollowDriverPosition() { Current().DoFollowDriverPosition(); }
bool CTransport::IsMetronomeOn() { return Current().DoIsMetronomeOn(); }
SeqMetronomeBlock CTransport::BuildMetronomeBlock() { return Current().DoBuildMetronomeBlock(); }

template <class TPart>
TPart* CTransport::CurrentPart(TPart CEngineParts::*pPart)
{
    CTransport& transport = Current();
    // The member pointer selects a part inside the parts block. The result is null when no engine
    // is set up, and a pointer obtained earlier must not be used after Shutdown, which frees the
    // block.
    return transport.m_pParts ? &(transport.m_pParts.get()->*pPart) : nullptr;
}

CTrackQueues* CTransport::GetTrackQueues() { return CurrentPart(&CEngineParts::queues); }
CPlayRenderer* CTransport::GetRenderer() { return CurrentPart(&CEngineParts::renderer); }
CPlayBuffers* CTransport::GetPlayBuffers() { return CurrentPart(&CEngineParts::buffers); }
CSoftSynthPumpImp* CTransport::GetSoftSynthPump() { return CurrentPart(&CEngineParts::pump); }

int GetClocksIntoMeasure(CSeq* pSeq, int nTick)
{
    int nMeasure = 0;
    int nBeat = 0;
    int nInBeat = 0;
    const CMeterMap& meter = *pSeq->GetMeterMap();
    meter.TicksToMbt(nTick, nMeasure, nBeat, nInBeat);
    // Beats count from 1, so beat 1 with no remainder is the bar line and needs no second lookup.
    if (nBeat == 1 && nInBeat == 0)
        return 0;
    // At 960 ticks a quarter, 40 ticks are one MIDI clock, 24 to the quarter. In 4/4, tick 4800 is
    // 960 past the bar line at 3840 and gives 24; a remainder under 40 ticks is dropped.
    return (nTick - meter.MbtToTicks(nMeasure, 1, 0)) / 40;
}
