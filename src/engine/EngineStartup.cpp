/*
 * Opens and closes the sequencing engine as a whole: driver, events, audio, transport, devices,
 * ports and system-exclusive handling. StartSequencerEngine brings them up in order and undoes its
 * work when the transport fails; StopSequencerEngine takes them down and closes the driver last.
 * Both work on the one CEngineState, which the accessors at the end also read. The calls that go
 * through its driver pointer do nothing or return 0 while no driver is open. seq16CallbackProc is
 * handed to the driver at its opening and answers position queries from the play sequence's tempo
 * map.
 */
#include "engine/EngineStartup.h"

#include <memory>

#include "engine/EngineIni.h"
#include "engine/EngineThreads.h"
#include "engine/MidiDriver.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiOutSoftware.h"
#include "engine/MidiPort.h"
#include "engine/QrvxClassList.h"
#include "engine/QrvxMidiSystem.h"
#include "engine/QrvxSystems.h"
#include "engine/Recorder.h"
#include "engine/SeqAudBridge.h"
#include "engine/SysxBank.h"
#include "engine/SysxBuffers.h"
#include "engine/TimeEngineLink.h"
#include "engine/Transport.h"
#include "engine/TransportLink.h"
#include "engine/VirtualBus.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/SeqCore.h"

namespace {

constexpr int kDriverMode32 = 32;
constexpr int kDriverMode16 = 16;
// A sixteenth note at the song resolution of 960 ticks a quarter.
constexpr LONG kBeatBoundaryTicks = 240;

constexpr const char* kKernelStreamingNotice =
    "WDM audio drivers have been detected on your system.  Ostrel will communicate with them "
    "using a 'kernel streaming' interface that provides very low latency.\n\nNote: Legacy "
    "non-WDM drivers do not support kernel streaming, so by default these drivers will not be "
    "available within Ostrel.  To make them available, please choose Options | Audio | "
    "Advanced, and check the 'Always Use MME Interface' option.";

struct CEngineState
{
    CEngineStartupHooks hooks;
    EngineStartupSettings settings;
    // Set only after Open has succeeded and cleared by CloseDriver, so a non-null value means an
    // open driver.
    ISeqCore* pCore = nullptr;
    int nDriverMode = kDriverMode32;
    HANDLE hPumpEvent = nullptr;
    HANDLE hInputEvent = nullptr;
    BOOL bOpen = 0;
    // The program's one transport, made with the engine and gone with it.
    std::unique_ptr<CTransport> pTransport;
};

CEngineState& Engine()
{
    static CEngineState state;
    return state;
}

IMidiOutSoftware* MakeMidiOutSoftware(const char* pszName, IUnknown* pSynth, const GUID& id)
{
    return CreateMidiOutSoftware(pszName, pSynth, id);
}

// This platform is of the NT family: a 16-bit driver is never loaded.
int ResolveDriverMode(int nRequested, BOOL bKernelStreaming)
{
    // Mode 0 asks for an automatic choice: 32 without kernel streaming, the kernel-streaming mode
    // with it. Of the explicit requests, 16 becomes 32 and the others pass unchanged.
    if (nRequested == 0) {
        if (!bKernelStreaming)
            return kDriverMode32;
        // The notice appears only while AskedCore reads 0; writing 1 afterwards keeps it from
        // showing at later starts.
        if (ReadEngineIniInt("AskedCore", 0) == 0) {
            AfxMessageBox(kKernelStreamingNotice, MB_OK);
            WriteEngineIniInt("AskedCore", 1);
        }
        return kKernelStreamingDriverMode;
    }
    return nRequested == kDriverMode16 ? kDriverMode32 : nRequested;
}

void InstallDriver(ISeqCore* pCore, int nMode)
{
    // Works on a copy of the current record, so that the fields other than core and mode keep
    // their values.
    CMidiDriver driver = GetMidiDriver();
    driver.pCore = pCore;
    driver.nMode = nMode;
    SetMidiDriver(driver);
}

void CloseEvents(CEngineState& engine)
{
    // The engine threads' event record is emptied before the handles are closed, so it never holds
    // closed ones. Either handle may be null here, as after a failed CreateEvent.
    SetEngineThreadEvents(nullptr, nullptr, 0);
    if (engine.hInputEvent)
        CloseHandle(engine.hInputEvent);
    if (engine.hPumpEvent)
        CloseHandle(engine.hPumpEvent);
    engine.hInputEvent = nullptr;
    engine.hPumpEvent = nullptr;
}

// The built-in synth of the driver (when it has one) sounds through the audio engine's device:
// the device renders it into each buffer it plays.
void LinkBuiltInSynth(ISeqCore* pCore)
{
    // The cast gives null both for a null core and for another ISeqCore implementation; in either
    // case the live sound is cleared.
    auto* pSeqCore = dynamic_cast<CSeqCore*>(pCore);
    CAudStreamer::Get().SetLiveSound(pSeqCore ? pSeqCore->GetSynth() : nullptr);
}

// Undoes the driver's opening: its events and the object.
void CloseDriver(CEngineState& engine)
{
    // The synth link and the installed driver record go first, so neither still points at the core
    // when it closes. The events go last because the driver was given them in Open.
    LinkBuiltInSynth(nullptr);
    InstallDriver(nullptr, engine.nDriverMode);
    engine.pCore->Close();
    engine.pCore = nullptr;
    CloseEvents(engine);
}

void StopSysx()
{
    ReleaseSysxReceive();
    ReleaseSysxEcho();
}

int MapAudioStatus(int nStatus)
{
    // Statuses 0 and 3 both count as success, matching the test that decides whether the core
    // advise is installed. Values not listed become kEngineFatal.
    switch (nStatus) {
    case 0:
    case 3:
        return kEngineStartOk;
    case 9:
        return kEngineAudioLibraryMissing;
    case 10:
        return kEngineAudioLibraryBad;
    case 11:
        return kEngineAudioHardwareFailed;
    case 12:
        return kEngineAudioOutOfMemory;
    default:
        return kEngineFatal;
    }
}

LONG CeilToMultiple(LONG nValue, LONG nStep)
{
    // The remainder takes the sign of the value, hence the two cases: with step 240, 250 leaves 10
    // and gives 250 - 10 + 240 = 480, while -250 leaves -10 and gives -240.
    const LONG nRest = nValue % nStep;
    if (nRest == 0)
        return nValue;
    return nValue > 0 ? nValue - nRest + nStep : nValue - nRest;
}

// The transport on the opened driver; tracks, sequences and time servers reach the engine
// through its links while it runs.
BOOL InitializeTransport(int nArg)
{
    CEngineState& engine = Engine();
    // A transport that failed to start is still shut down by the start-up's undo.
    engine.pTransport = std::make_unique<CTransport>();
    if (!engine.pTransport->Initialize(engine.pCore, nArg))
        return FALSE;
    // The links are set only once Initialize has succeeded, so callers never reach a transport
    // that failed to start.
    SetTrackEngineLink(&GetTransportEngineLink());
    SetTimeEngineLink(&GetTransportTimeLink());
    return TRUE;
}

void ShutdownTransport()
{
    // Both links are taken away before the transport is shut down and destroyed. This also works
    // when Initialize failed and the links were never set.
    SetTimeEngineLink(nullptr);
    SetTrackEngineLink(nullptr);
    if (std::unique_ptr<CTransport>& pTransport = Engine().pTransport) {
        pTransport->Shutdown();
        pTransport.reset();
    }
}

}   // namespace

// Defaults to the real transport, driver and audio functions. The instrument-definition hooks are
// not set here; they are called only when non-null.
CEngineStartupHooks::CEngineStartupHooks()
    : pfnTransportInitialize(InitializeTransport),
      pfnTransportShutdown(ShutdownTransport),
      pfnGetSeqCore(SeqCoreGetObject),
      pfnAudInitializeKS(AudInitializeKS),
      pfnAudOpen(AudOpen),
      pfnAudGetCoreAdvise(AudGetCoreAdvise),
      pfnAudClose(AudClose)
{
}

void SetEngineStartupHooks(const CEngineStartupHooks& hooks)
{
    // Replaces the whole record. Start and stop both read it, so a change while the engine is open
    // would have the stop use other functions than the start did.
    Engine().hooks = hooks;
}

int StartSequencerEngine(EngineStartupSettings settings)
{
    CEngineState& engine = Engine();
    const CEngineStartupHooks& hooks = engine.hooks;
    // Returns before the settings are stored, so a second start leaves the running engine and its
    // record untouched.
    if (engine.bOpen)
        return kEngineAlreadyOpen;
    engine.settings = settings;

    const BOOL bKernelStreaming = hooks.pfnAudInitializeKS();
    const int nMode = ResolveDriverMode(settings.nDriverMode, bKernelStreaming);

    ISeqCore* pCore = hooks.pfnGetSeqCore();
    if (!pCore)
        return kEngineFatal;

    // Both events are auto-reset and start unsignalled. The second is made only if the first
    // exists, so testing hInputEvent alone covers both.
    engine.hPumpEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    engine.hInputEvent = engine.hPumpEvent ? CreateEvent(nullptr, FALSE, FALSE, nullptr) : nullptr;
    if (!engine.hInputEvent) {
        CloseEvents(engine);
        return kEngineFatal;
    }
    if (!pCore->Open(seq16CallbackProc, engine.hPumpEvent, engine.hInputEvent)) {
        CloseEvents(engine);
        return kEngineFatal;
    }
    engine.pCore = pCore;
    engine.nDriverMode = nMode;
    InstallDriver(pCore, nMode);
    LinkBuiltInSynth(pCore);
    SetEngineThreadEvents(engine.hPumpEvent, engine.hInputEvent, settings.bThreadsDisabled);

    // A failed audio opening does not end the start: the rest is still brought up and bOpen is
    // set. With status 11 the caller gets kEngineAudioHardwareFailed and an open engine, which
    // still needs StopSequencerEngine.
    const int nStatus = hooks.pfnAudOpen(nMode, settings.nAudArg2, settings.nAudTrackLimit,
                                         settings.nAudArg4, settings.nAudArg5);
    if (nStatus == 0 || nStatus == 3) {
        if (IUnknown* pAdvise = hooks.pfnAudGetCoreAdvise())
            pCore->SetCoreAdvise(pAdvise);
    }

    if (hooks.pfnTransportInitialize && !hooks.pfnTransportInitialize(settings.nTransportArg)) {
        // bOpen is still 0 here, so StopSequencerEngine would return at once; everything has to be
        // undone on the spot.
        StopSysx();
        DestroyInputPorts();
        CloseOutputPorts();
        if (hooks.pfnTransportShutdown)
            hooks.pfnTransportShutdown();
        // Nothing that was opened stays open.
        pCore->SetCoreAdvise(nullptr);
        hooks.pfnAudClose();
        CloseDriver(engine);
        return kEngineFatal;
    }

    InstallSeqAudBridge();
    InstallVirtualBusLookup();
    InstallSysxBankLink();
    InstallRecorder();
    SetMidiOutSoftwareFactory(MakeMidiOutSoftware);
    // Devices are listed before the ports are opened, and the software factory is in place before
    // either.
    EnumerateMidiOutDevices();
    EnumerateMidiInDevices();
    OpenInputPorts();
    OpenOutputPorts();
    InitSysxEngine();
    // The hardware-mixer systems, once the ports they talk through are open.
    InstallQrvxClassList();
    CreateQrvxSystems();
    if (hooks.pfnStartInstrumentDefinitions)
        hooks.pfnStartInstrumentDefinitions(settings.nInstrumentArg);

    engine.bOpen = 1;
    return MapAudioStatus(nStatus);
}

void StopSequencerEngine()
{
    CEngineState& engine = Engine();
    const CEngineStartupHooks& hooks = engine.hooks;
    if (!engine.bOpen)
        return;
    // Cleared first, so a nested or repeated stop returns at once. pCore stays set until
    // CloseDriver, the last step.
    engine.bOpen = 0;
    // The driver lets go of the audio engine's advise object before the audio engine is closed.
    engine.pCore->SetCoreAdvise(nullptr);
    hooks.pfnAudClose();
    ReleaseQrvxSystems();
    RevokeQrvxMidiSystemClass();
    StopSysx();
    DestroyInputPorts();
    CloseOutputPorts();
    if (hooks.pfnTransportShutdown)
        hooks.pfnTransportShutdown();
    RemoveRecorder();
    DeleteAllMidiOutDevices();
    DeleteAllMidiInDevices();
    if (hooks.pfnStopInstrumentDefinitions)
        hooks.pfnStopInstrumentDefinitions();
    SetMidiOutSoftwareFactory(nullptr);
    CloseDriver(engine);
}

BOOL IsSequencerEngineOpen()
{
    return Engine().bOpen;
}

int GetDriverMode()
{
    // Holds the resolved mode, not the requested one; it is 32 before the first start and keeps
    // its last value after a stop.
    return Engine().nDriverMode;
}

const EngineStartupSettings& GetEngineStartupSettings()
{
    return Engine().settings;
}

HANDLE GetPumpEvent()
{
    return Engine().hPumpEvent;
}

HANDLE GetInputEvent()
{
    return Engine().hInputEvent;
}

// An unknown selector and a missing driver both read as 0, so a caller cannot tell them from a
// clock standing at 0.
DWORD ReadDriverClock(int nSelector)
{
    ISeqCore* pCore = Engine().pCore;
    if (!pCore)
        return 0;
    switch (nSelector) {
    case 0:
        return pCore->ReadClock0();
    case 1:
        return pCore->ReadClock1();
    case 2:
        return pCore->ReadClock2();
    // Selector 3 is not symmetric: reading gives the quarter-frame count, while WriteDriverClock
    // passes it to WriteClock3.
    case 3:
        return pCore->GetQuarterFrames();
    default:
        return 0;
    }
}

void WriteDriverClock(int nSelector, DWORD dwValue)
{
    ISeqCore* pCore = Engine().pCore;
    if (!pCore)
        return;
    switch (nSelector) {
    case 0:
        pCore->WriteClock0(dwValue);
        break;
    case 1:
        pCore->WriteClock1(dwValue);
        break;
    case 2:
        pCore->WriteClock2(dwValue);
        break;
    case 3:
        pCore->WriteClock3(dwValue);
        break;
    default:
        break;
    }
}

DWORD GetMidiActivity()
{
    ISeqCore* pCore = Engine().pCore;
    return pCore ? pCore->GetMidiActivity() : 0;
}

HANDLE GetMidiActivityEvent()
{
    return GetSeqCoreActivityEvent();
}

void SetQuarterFrameNotify(void* hWnd, UINT uMessage)
{
    // Without a driver the request is dropped, not remembered, so it has to be made while the
    // engine is open.
    if (ISeqCore* pCore = Engine().pCore)
        pCore->SetQuarterFrameNotify(hWnd, uMessage);
}

DWORD PollMidiInputNote(LONG* pnKey)
{
    ISeqCore* pCore = Engine().pCore;
    // Without a driver pnKey is not written, so the caller must look at the result before using
    // the key.
    return pCore ? pCore->GetLastNote(pnKey) : 0;
}

DWORD seq16CallbackProc(DWORD dwMessage, DWORD_PTR a, DWORD_PTR b)
{
    // Only message 1 is handled; a and b then carry the addresses of two LONGs, the first read as
    // a frame position and both overwritten with the answer.
    if (dwMessage != 1 || !a || !b)
        return 0;
    LONG& nFrames = *reinterpret_cast<LONG*>(a);
    LONG& nTick = *reinterpret_cast<LONG*>(b);
    ITrackEngineLink* pLink = GetTrackEngineLink();
    CSeq* pSeq = pLink ? pLink->GetPlaySequence() : nullptr;
    CTempoMap* pTempo = pSeq ? pSeq->GetTempoMap() : nullptr;
    // No link, no play sequence or no tempo map all end here, and the driver gets position 0 for
    // both values.
    if (!pTempo) {
        nFrames = 0;
        nTick = 0;
        return 0;
    }
    // The tick is rounded up first and the frame then recomputed from it, so both name the same
    // boundary: a frame that falls on tick 250 comes back as tick 480 and that tick's frame.
    nTick = CeilToMultiple(pTempo->FramesToTicks(nFrames, 2), kBeatBoundaryTicks);
    nFrames = pTempo->TicksToFrames(nTick);
    return 0;
}
