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

struct CEngineParts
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

// A value the engine threads read while the user-interface thread may change it; copies like
// a plain value so the whole state can still be reset at once.
template <class T>
class CSharedValue
{
public:
    CSharedValue(T value = T{}) : m_value(value) {}
    CSharedValue(const CSharedValue& other) : m_value(other.m_value.load()) {}
    CSharedValue& operator=(const CSharedValue& other)
    {
        m_value = other.m_value.load();
        return *this;
    }
    CSharedValue& operator=(T value)
    {
        m_value = value;
        return *this;
    }
    operator T() const { return m_value.load(); }

private:
    std::atomic<T> m_value;
};

// Both ends inclusive; one aligned word, so a reader never sees the ends of two different ranges
// and every compiler makes its atomic lock-free (no call into libatomic).
struct alignas(8) CPunchRange
{
    int nIn = 0;
    int nOut = 0;
};
static_assert(std::atomic<CPunchRange>::is_always_lock_free);

struct CTransportState
{
    ISeqCore* pCore = nullptr;
    std::unique_ptr<CEngineParts> pParts;
    CSeq* pPlaySeq = nullptr;
    CSeq* pNextSeq = nullptr;
    CSeq* pLastAttached = nullptr;
    CTimerManager* pClock = nullptr;
    CSharedValue<bool> bPlaying = false;     // read by the input thread
    CSharedValue<bool> bRecording = false;   // read by the input thread
    bool bAutomationRecording = false;
    int nSongEndTick = 0;
    // Read by the input thread; the range is written before the flag is set.
    CSharedValue<BOOL> bPunch = 0;
    CSharedValue<CPunchRange> punch;
    int nPendingSwitch = 0;
    int nEditPause = 0;
    int nFlag = 0;
    InputRing* pInputRing = nullptr;   // the driver's, mapped at initialisation
};

CTransportState g_state;
std::atomic<bool> g_bEngineFault = false;
// The clock the play thread services: set while playing, null otherwise.
std::atomic<CTimerManager*> g_pServiceClock = nullptr;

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

void ClearPlayStreams()
{
    if (g_state.pParts)
        g_state.pParts->renderer.ClearPlayStreams();
}

bool IsLooping(CSeq* pSeq)
{
    return g_state.pClock->CanLoop() && pSeq->GetLoopRecord()->IsLooping();
}

// The soft synths of pSeq take the sequence's MIDI-effect context, or drop it.
void BindSoftSynthContexts(CSeq* pSeq, bool bAttach)
{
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

void StartMetronomeAt(int nTick)
{
    const SeqMetronomeBlock block = CTransport::BuildMetronomeBlock();
    g_state.pCore->StartMetronome(GetClocksIntoMeasure(g_state.pPlaySeq, nTick), &block);
}

// Counts in before a recording start; true when the user cancelled.
bool CountIn(ISeqStartPlayAdvise* pAdvise, int nNow)
{
    CSeq* pSeq = g_state.pPlaySeq;
    const MetronomeInfo& metro = pSeq->GetMetronome();
    const CMeterMap& meter = *pSeq->GetMeterMap();
    const int nTpb = meter.GetTicksPerBeatAt(nNow);
    const int nTpm = meter.GetTicksPerMeasureAt(nNow);
    const int nBpm = nTpm / nTpb;
    const int nBeats = metro.nCountInUnit == 1 ? metro.nCountIn : metro.nCountIn * nBpm;
    const int nLength = metro.nCountInUnit == 1 ? metro.nCountIn * nTpb : metro.nCountIn * nTpm;
    ISeqCore* pCore = g_state.pCore;
    pCore->SetCountIn(nLength);
    pCore->SetActive(1);
    const CTempoMap& tempo = *pSeq->GetTempoMap();
    g_state.pClock->SetTimerResolution(tempo.GetTimerValue(tempo.GetTimerIndex()));
    StartMetronomeAt(nNow + (nBpm - nBeats % nBpm) * nTpb);
    bool bCancelled = false;
    for (LONG nLeft = pCore->GetCountInRemaining(); nLeft > 0 && !bCancelled;
         nLeft = pCore->GetCountInRemaining()) {
        if (pAdvise)
            bCancelled = pAdvise->OnCountIn(nLeft / nTpb) != 0;
        if (!bCancelled)
            Sleep(kWaitPollMsec);
    }
    if (!metro.bDuringRecording)
        pCore->StopMetronome();
    return bCancelled;
}

// Tells the advise the time code the master sends while the start waits for it.
bool ReportSmpteTime(ISeqStartPlayAdvise* pAdvise)
{
    const int nFps = g_state.pPlaySeq->GetTempoMap()->WholeFramesPerSecond();
    int nFrames = static_cast<LONG>(g_state.pCore->GetQuarterFrames()) / 4;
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
bool WaitForSync(ISeqStartPlayAdvise* pAdvise, int& nNow, bool bCancelled)
{
    CSeq* pSeq = g_state.pPlaySeq;
    CTimerManager* pClock = g_state.pClock;
    ISeqCore* pCore = g_state.pCore;
    const bool bSmpte = pClock == GetTimerManager(2);
    bool bRelocated = false;
    while (pClock->IsExternalSync() && !bCancelled) {
        LONG nPosition = 0;
        const bool bLocked = pCore->IsSyncLocked() != 0;
        const bool bPending = bSmpte && pCore->GetSyncPosition(&nPosition) != 0;
        if (pClock->IsFinished())
            return true;
        bool bRelocate = bPending;
        if (!bPending && bLocked && !bSmpte) {
            pCore->GetSyncPosition(&nPosition);
            bRelocate = true;
        }
        if (bRelocate) {
            if (nPosition != nNow) {
                nNow = nPosition;
                pSeq->SetNowTicks(nNow);
                DiscardDeferred();
                ClearPlayStreams();
                pClock->Start(nNow);
                if (CAudTransport::IsRecordEnabled())
                    CAudTransport::StartRecord();
                if (pClock->PreRollAfterSync())
                    PrepareStart(FALSE, nullptr);
            }
            bRelocated = true;
            pCore->AckSync();
        }
        if (bLocked)
            return false;
        if (bRelocated && bSmpte)
            bCancelled = ReportSmpteTime(pAdvise);
        else if (pAdvise)
            bCancelled = pAdvise->OnWaiting() != 0;
        if (!bCancelled)
            Sleep(kWaitPollMsec);
    }
    return bCancelled;
}

bool IsMetronomeOnFor(bool bPlaying, bool bRecording)
{
    const MetronomeInfo& metro = g_state.pPlaySeq->GetMetronome();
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

// Machine control follows the transport's recording and punch range.
class CTransportMmc final : public IMmcTransport
{
public:
    bool IsRecording() override { return CTransport::IsRecording(); }
    BOOL GetPunchRange(int* pIn, int* pOut) override { return CTransport::GetPunchRange(pIn, pOut); }
};

CTransportMmc g_mmcTransport;

// What the engine threads service for the transport.
class CTransportThreadClient final : public IEngineThreadClient
{
public:
    CTimerManager* GetServiceClock() override { return g_pServiceClock; }

    int GetPumpDataMsec() override
    {
        return g_state.pParts ? g_state.pParts->renderer.GetPumpDataMsec() : CPlayRenderer::kDefaultPumpDataMsec;
    }

    InputRing* GetInputRing() override { return g_state.pInputRing; }

    void ProcessMidiInput(InputRing& ring) override
    {
        CMidiInputContext context;
        context.bPlaying = g_state.bPlaying;
        context.bRecording = g_state.bRecording;
        context.bPunch = g_state.bPunch;
        const CPunchRange punch = g_state.punch;
        context.nPunchIn = punch.nIn;
        context.nPunchOut = punch.nOut;
        context.nThruChannel = CMidiThru::GetExcludedChannel();
        context.nextTake = [](LONG nTick) {
            if (ITransportRecording* pRec = GetTransportRecording())
                pRec->OnLoopPass(nTick);
        };
        context.recordShortMsg = [](LONG nTick, DWORD dwMessage) {
            if (ITransportRecording* pRec = GetTransportRecording())
                pRec->RecordShortMsg(nTick, dwMessage);
        };
        context.receiveSysx = [bRecord = context.bPlaying && context.bRecording](LONG nTick) {
            ReceiveSysxInput(nTick, bRecord);
        };
        context.echoInput = [this](CMidiDataQueue* pData, LONG nBaseTick) { EchoInput(pData, nBaseTick); };
        ProcessMidiInputRing(ring, context);
    }

    void EchoInput(CMidiDataQueue* pData, LONG nBaseTick) override
    {
        if (CTrackQueues* pQueues = CTransport::GetTrackQueues())
            pQueues->EchoInput(pData, nBaseTick);
    }
};

CTransportThreadClient g_threadClient;

} // namespace

void CTransport::SetPumpDataMsec(int nMsec)
{
    WriteEngineIniInt("PumpDataMsec", nMsec);
    if (g_state.pParts)
        g_state.pParts->renderer.SetPumpDataMsec(nMsec);
}

bool CTransport::Initialize(ISeqCore* pCore, int nFlag)
{
    CAudTransport::SetRefTimeSource(&GetRefTimeSource());
    SetMmcTransport(&g_mmcTransport);
    SetApplySyncSettingsHandler(&ApplySyncSettings);
    g_state.nFlag = nFlag;
    g_state.pCore = pCore;
    g_state.pParts = std::make_unique<CEngineParts>(pCore);
    g_state.pParts->renderer.SetPumpDataMsec(
        static_cast<int>(ReadEngineIniInt("PumpDataMsec", CPlayRenderer::kDefaultPumpDataMsec)));
    SetClockEngine({pCore, &g_state.pParts->renderer, &g_state.pParts->buffers});
    g_state.pInputRing = static_cast<InputRing*>(pCore->MapHandle(pCore->GetInputRing(), sizeof(InputRing), 1));
    SetEngineThreadClient(&g_threadClient);
    ITransportThreads* pThreads = GetTransportThreads();
    if (pThreads->StartPlayThread()) {
        if (pThreads->StartInputThread())
            return true;
        pThreads->StopPlayThread();
    }
    SetEngineThreadClient(nullptr);
    SetClockEngine({});
    g_state.pParts.reset();
    g_state.pCore = nullptr;
    SetApplySyncSettingsHandler(nullptr);
    SetMmcTransport(nullptr);
    CAudTransport::SetRefTimeSource(nullptr);
    return false;
}

void CTransport::Shutdown()
{
    CAudTransport::SetRefTimeSource(nullptr);
    SetApplySyncSettingsHandler(nullptr);
    SetMmcTransport(nullptr);
    GetTransportThreads()->StopPlayThread();
    GetTransportThreads()->StopInputThread();
    SetEngineThreadClient(nullptr);
    g_pServiceClock = nullptr;
    if (g_state.pClock) {
        g_state.pClock->Detach();
        g_state.pClock = nullptr;
        CAudTransport::SetPlayDocument(nullptr, FALSE);
    }
    if (g_state.pPlaySeq)
        BindSoftSynthContexts(g_state.pPlaySeq, false);
    SetClockEngine({});
    g_state = CTransportState{};
    g_bEngineFault = false;
    ClearPlayServiceFailed();
}

int CTransport::SetPlaySequence(CSeq* pSeq, int bKeepNow)
{
    if (g_state.bPlaying)
        return 0;
    ISeqCore* pCore = g_state.pCore;
    ITransportThreads* pThreads = GetTransportThreads();
    if (g_state.pClock) {
        if (pCore)
            pCore->SetActive(0);
        pThreads->PauseInputThread();
        g_state.pClock->Detach();
    }
    if (g_state.pPlaySeq)
        BindSoftSynthContexts(g_state.pPlaySeq, false);
    g_state.pPlaySeq = pSeq;
    if (g_state.pParts)
        g_state.pParts->renderer.SetPlaySequence(pSeq);
    if (!pSeq) {
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        g_state.pClock = nullptr;
        return 1;
    }
    BindSoftSynthContexts(pSeq, true);
    int nKind = pSeq->GetClock();
    if (nKind == CSeq::kClockAudio && !(AudIsHardwareInstalled() && HasAudio(pSeq)))
        nKind = CSeq::kClockInternal;
    g_state.pClock = GetTimerManager(nKind);
    if (!g_state.pClock) {
        BindSoftSynthContexts(pSeq, false);
        g_state.pPlaySeq = nullptr;
        if (g_state.pParts)
            g_state.pParts->renderer.SetPlaySequence(nullptr);
        return 0;
    }
    const BOOL bNotMidi = g_state.pClock != GetTimerManager(CSeq::kClockMidi);
    if (nKind == CSeq::kClockAudio)
        CAudTransport::SetTimingCallbacks(&GetTimeAdvise(), pCore ? pCore->GetTimeAdviseCookie() : 0, nullptr, 0,
                                          bNotMidi);
    else
        CAudTransport::SetTimingCallbacks(nullptr, 0, &GetTimeMaster(), pCore ? pCore->GetTimeMasterCookie() : 0,
                                          bNotMidi);
    g_state.pClock->SetSampleRate(pSeq->GetSampleRate());
    if (pSeq->GetAudBridge())
        CAudTransport::SetPlayDocument(pSeq->GetAudDocument(), bKeepNow);
    if (CAudDocument* pDoc = pSeq->GetAudDocument(); pDoc && IsLooping(pSeq))
        CAudTransport::EnableLoopPlay(pDoc->GetLoopStart(), pDoc->GetLoopEnd());
    else
        CAudTransport::DisableLoopPlay();
    pSeq->SetRecordFilter(pSeq->GetRecordFilterRecord());
    CMidiThru(pSeq->GetMidiThruRecord()).Apply();
    ApplySyncSettings(pSeq);
    if (pSeq != g_state.pLastAttached) {
        g_state.pLastAttached = pSeq;
        pSeq->SetFirstStartAfterAttach(TRUE);
    }
    if (!bKeepNow)
        pSeq->ResendParamValues(-1);
    if (!g_state.pClock->Attach())
        return 0;
    if (pCore)
        pCore->SetActive(1);
    pThreads->ResumeInputThread();
    return 1;
}

ISeqCore* CTransport::GetSeqCore() { return g_state.pCore; }
CSeq* CTransport::GetPlaySequence() { return g_state.pPlaySeq; }
void CTransport::SetNextSequence(CSeq* pSeq) { g_state.pNextSeq = pSeq; }
CSeq* CTransport::GetNextSequence() { return g_state.pNextSeq; }
bool CTransport::IsPlaying() { return g_state.bPlaying; }
void CTransport::SetAutomationRecording(bool bOn) { g_state.bAutomationRecording = bOn; }
bool CTransport::IsAutomationRecording() { return g_state.bAutomationRecording; }
bool CTransport::IsRecording() { return g_state.bRecording; }

int CTransport::Play(ISeqStartPlayAdvise* pAdvise, int* pnStartTick)
{
    CSeq* pSeq = g_state.pPlaySeq;
    CTimerManager* pClock = g_state.pClock;
    ISeqCore* pCore = g_state.pCore;
    if (g_state.bPlaying || !pSeq || !pClock || !pCore)
        return 0;
    g_state.nSongEndTick = pSeq->GetEndTicks(FALSE);
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    const bool bLooping = IsLooping(pSeq);
    pCore->SetLoop(bLooping ? 1 : 0, ToTicks(loop.nStart), ToTicks(loop.nEnd));
    if (bLooping && ToTicks(loop.nEnd) <= pSeq->GetNowTicks())
        pSeq->SetNowTicks(ToTicks(loop.nStart));
    const bool bExternal = pClock->IsExternalSync() != 0;
    DWORD dwDeadline = 0;
    if (!bExternal)
        PrepareStart(TRUE, &dwDeadline);
    if (ITransportRecording* pRec = GetTransportRecording();
        pRec && !pRec->CanStartRecording(pSeq, g_state.nEditPause > 0))
        return 0;

    pCore->SetActive(0);
    int nNow = pSeq->GetNowTicks();
    pClock->Start(nNow);
    g_state.bPlaying = true;
    if (!bExternal && dwDeadline != 0) {
        const LONG nLeft = static_cast<LONG>(dwDeadline - GetTickCount());
        if (nLeft > 0)
            Sleep(static_cast<DWORD>(nLeft));
    }
    const MetronomeInfo& metro = pSeq->GetMetronome();
    const bool bCountIn = pClock->CanCountIn() && g_state.bRecording && metro.nCountIn > 0;
    if (bCountIn && CountIn(pAdvise, nNow)) {
        DiscardDeferred();
        pCore->SetActive(1);
        Stop(1);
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
    bCancelled = WaitForSync(pAdvise, nNow, bCancelled);
    pCore->SetActive(1);
    if (bCancelled) {
        DiscardDeferred();
        Stop(1);
        return 0;
    }
    if (pClock->HasMetronome()) {
        const bool bStart = g_state.bRecording ? !bCountIn && metro.bDuringRecording : metro.bDuringPlayback;
        if (bStart)
            StartMetronomeAt(nNow);
    }
    if (pnStartTick)
        *pnStartTick = nNow;
    if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument())) {
        pAutomation->StartTransport(pSeq->GetNowTime().GetRefTime(),
                                    g_state.bAutomationRecording || g_state.bRecording);
        pAutomation->Release();
    }
    pClock->Service();
    g_pServiceClock = pClock;
    if (g_state.nEditPause == 0)
        ResumePlay();
    return 1;
}

int CTransport::Stop(int bKeepThread)
{
    if (!g_state.bPlaying)
        return 0;
    // A play thread left running has nothing more to service.
    g_pServiceClock = nullptr;
    if (!bKeepThread)
        PausePlay();
    CSeq* pSeq = g_state.pPlaySeq;
    const int nNow = pSeq->GetNowTicks();
    CTrackQueues* pQueues = GetTrackQueues();
    if (pQueues)
        pQueues->NotifyStop(nNow, 2);
    // The surface's controls held while playing end their edit gestures with the playback.
    if (IMidiAutomationHost* pHost = pSeq->GetMidiAutomationHost())
        pHost->EndTouches();
    g_state.pClock->Stop();
    if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument())) {
        pAutomation->StopTransport(CXTime(pSeq->GetTimeServer(), nNow).GetRefTime());
        pAutomation->Release();
    }
    if (CAudDocument* pDoc = pSeq->GetAudDocument())
        pDoc->SetPosition(pSeq->GetTempoMap()->TicksToTime(nNow, 0));
    if (g_state.pClock->HasMetronome() && IsMetronomeOn())
        g_state.pCore->StopMetronome();
    g_state.bPlaying = false;
    g_state.bAutomationRecording = false;
    g_state.bRecording = false;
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

int CTransport::StartRecording()
{
    CSeq* pSeq = g_state.pPlaySeq;
    if (!pSeq || g_state.bRecording)
        return 0;
    g_state.bRecording = true;
    const MetronomeInfo& metro = pSeq->GetMetronome();
    if (g_state.bPlaying) {
        if (g_state.pClock->HasMetronome() && metro.bDuringRecording && !metro.bDuringPlayback)
            StartMetronomeAt(pSeq->GetNowTicks());
    } else {
        g_state.pClock->DetectAudio();
    }
    g_state.pClock->StartRecord(g_state.bPlaying);
    return 1;
}

int CTransport::StopRecording()
{
    CSeq* pSeq = g_state.pPlaySeq;
    if (!pSeq || !g_state.bRecording)
        return 0;
    g_state.bRecording = false;
    if (ITransportRecording* pRec = GetTransportRecording())
        pRec->FinishTake(pSeq, pSeq->GetNowTicks());
    g_state.pClock->StopRecord(g_state.bPlaying);
    const MetronomeInfo& metro = pSeq->GetMetronome();
    if (g_state.pClock->HasMetronome() && metro.bDuringRecording && !metro.bDuringPlayback)
        g_state.pCore->StopMetronome();
    return 1;
}

int CTransport::CheckEndOfPlay()
{
    if (g_state.nPendingSwitch != 0) {
        const int nResult = g_state.nPendingSwitch;
        g_state.nPendingSwitch = 0;
        return nResult;
    }
    CSeq* pSeq = g_state.pPlaySeq;
    if (!g_state.bPlaying || !pSeq)
        return 0;
    FollowDriverPosition();
    if (!CAudTransport::PumpData())
        g_bEngineFault = true;
    bool bEnd = false;
    // A failed service of the play thread is the engine fault too.
    const bool bServiceFailed = IsPlayServiceFailed() != 0;
    if (bServiceFailed)
        ClearPlayServiceFailed();
    if (g_bEngineFault.exchange(false) || bServiceFailed) {
        if (CAudTransport::IsRecording())
            CAudTransport::StopRecord();
        bEnd = true;
    } else {
        const int nNow = pSeq->GetNowTicks();
        RunDueDeferred(nNow);
        MmcUpdatePunch(pSeq);
        ITransportRecording* pRec = GetTransportRecording();
        const LoopInfo& loop = *pSeq->GetLoopRecord();
        if (g_state.pClock->CanLoop()) {
            if (loop.bStopAtEnd && nNow >= ToTicks(loop.nEnd) && !loop.bContinuous)
                bEnd = true;
            else if (loop.bStopAtEnd || g_state.bRecording) {
                if (g_state.bRecording && pRec)
                    pRec->UpdateTakes(pSeq, nNow);
            } else {
                bEnd = g_state.pClock->IsFinished() && IsAllDataPlayed();
            }
        } else {
            bEnd = g_state.pClock->IsFinished() != 0;
        }
    }
    if (!bEnd)
        return 0;
    Stop(0);
    return PlayNextSequence() ? 2 : 1;
}

bool CTransport::IsAllDataPlayed()
{
    CEngineParts* pParts = g_state.pParts.get();
    CSeq* pSeq = g_state.pPlaySeq;
    if (!pParts || !pSeq)
        return false;
    if (!pParts->renderer.IsAllRendered() || !g_state.pCore->IsOutputIdle())
        return false;
    return pSeq->GetSoftSynthCount() == 0 || pSeq->GetNowTicks() > g_state.nSongEndTick;
}

int CTransport::PlayNextSequence()
{
    CSeq* pNext = g_state.pNextSeq;
    if (!pNext)
        return 0;
    if (g_state.bPlaying)
        Stop(0);
    SetPlaySequence(pNext, 0);
    g_state.pNextSeq = nullptr;
    pNext->GoToStart();
    CachePatches(pNext);
    pNext->SendSysxBanks();
    Play(nullptr, nullptr);
    return 1;
}

int CTransport::StopAndSwitch()
{
    if (g_state.bPlaying && Stop(0))
        g_state.nPendingSwitch = PlayNextSequence() ? 2 : 1;
    return 0;
}

BOOL CTransport::SetPunchRange(int nIn, int nOut)
{
    if (nIn > nOut)
        return FALSE;
    g_state.punch = CPunchRange{nIn, nOut};
    g_state.bPunch = 1;
    return TRUE;
}

void CTransport::ClearPunchRange() { g_state.bPunch = 0; }

BOOL CTransport::GetPunchRange(int* pnIn, int* pnOut)
{
    const CPunchRange punch = g_state.punch;
    if (pnIn)
        *pnIn = punch.nIn;
    if (pnOut)
        *pnOut = punch.nOut;
    return g_state.bPunch;
}

CTimerManager* CTransport::GetClockSource() { return g_state.pClock; }

int CTransport::GetClockKind()
{
    for (int nKind = 0; nKind < 4; ++nKind)
        if (g_state.pClock && g_state.pClock == GetTimerManager(nKind))
            return nKind;
    return 4;
}

void CTransport::SendTrackState(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    const int nPort = props.GetPort();
    IPlayPortMap* pPorts = GetPlayPortMap();
    if (nPort < 0 || !pPorts || pTrack->GetSeq() != g_state.pPlaySeq)
        return;
    if (!g_state.bPlaying && !pPorts->IsSoftSynthPort(nPort))
        return;
    CMidiOutDev* pDev = pPorts->GetPort(nPort);
    if (!pDev)
        return;
    const WORD wTrack = static_cast<WORD>(pTrack->GetNumber());
    const int nFlags = props.GetFlags();
    pDev->SetTrackState1(wTrack, static_cast<BYTE>(nFlags), static_cast<BYTE>(~nFlags));
    if (props.IsVolumeGiven())
        pDev->SetTrackState4(wTrack, static_cast<int>(props.GetVolume() * 127 + 0.5));
    pDev->SetTrackState5(wTrack, props.GetKeyOffset());
    if (props.IsPanGiven())
        pDev->SetTrackState2(wTrack, static_cast<int>(props.GetPan() * 127 + 0.501));
    pDev->SetTrackState3(wTrack, props.GetVelocityOffset());
}

void CTransport::SendAllTrackStates(CSeq* pSeq)
{
    if (!g_state.bPlaying || pSeq != g_state.pPlaySeq)
        return;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        SendTrackState(tracks.GetAt(i));
}

void CTransport::OnTimerSettingChanged(ITimeServer* pServer, int nValue)
{
    if (g_state.pPlaySeq && g_state.pPlaySeq->GetTimeServer() == pServer && g_state.pClock)
        g_state.pClock->SetTimerResolution(nValue);
}

void CTransport::SetEchoTrack(int nTrack)
{
    if (CTrackQueues* pQueues = GetTrackQueues())
        pQueues->SetEchoTrack(nTrack);
}

void CTransport::SetRecordingTarget(int nTrack)
{
    CSeq* pSeq = g_state.pPlaySeq;
    ITransportRecording* pRec = GetTransportRecording();
    if (!pSeq || !pRec)
        return;
    if (g_state.bRecording)
        pRec->CloseTake(pSeq, pSeq->GetNowTicks());
    pRec->SetRecordTrack(pSeq, nTrack);
}

void CTransport::BeginEditPause()
{
    if (g_state.nEditPause++ == 0 && g_state.bPlaying)
        PausePlay();
}

void CTransport::EndEditPause()
{
    if (g_state.nEditPause > 0 && --g_state.nEditPause == 0 && g_state.bPlaying)
        ResumePlay();
}

int CTransport::GetEditPauseCount() { return g_state.nEditPause; }

void CTransport::SetEngineFault() { g_bEngineFault = true; }

void CTransport::FollowDriverPosition()
{
    if (g_state.bPlaying && g_state.pPlaySeq && g_state.pClock)
        g_state.pPlaySeq->SetNowTicks(g_state.pClock->GetDriverPosition());
}

bool CTransport::IsMetronomeOn()
{
    return g_state.pPlaySeq && IsMetronomeOnFor(g_state.bPlaying, g_state.bRecording);
}

SeqMetronomeBlock CTransport::BuildMetronomeBlock()
{
    SeqMetronomeBlock block{};
    CSeq* pSeq = g_state.pPlaySeq;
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
    block.nClocksAtLoopStart = GetClocksIntoMeasure(pSeq, ToTicks(pSeq->GetLoopRecord()->nStart));
    IPlayPortMap* pPorts = GetPlayPortMap();
    block.hDevice = pPorts ? static_cast<LONG>(pPorts->GetHardwareOutHandle(m.nPort)) : 0;
    return block;
}

CTrackQueues* CTransport::GetTrackQueues() { return g_state.pParts ? &g_state.pParts->queues : nullptr; }
CPlayRenderer* CTransport::GetRenderer() { return g_state.pParts ? &g_state.pParts->renderer : nullptr; }
CPlayBuffers* CTransport::GetPlayBuffers() { return g_state.pParts ? &g_state.pParts->buffers : nullptr; }
CSoftSynthPumpImp* CTransport::GetSoftSynthPump() { return g_state.pParts ? &g_state.pParts->pump : nullptr; }

int GetClocksIntoMeasure(CSeq* pSeq, int nTick)
{
    int nMeasure = 0;
    int nBeat = 0;
    int nInBeat = 0;
    const CMeterMap& meter = *pSeq->GetMeterMap();
    meter.TicksToMbt(nTick, nMeasure, nBeat, nInBeat);
    if (nBeat == 1 && nInBeat == 0)
        return 0;
    return (nTick - meter.MbtToTicks(nMeasure, 1, 0)) / 40;
}
