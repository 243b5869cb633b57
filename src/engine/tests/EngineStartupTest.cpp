/*
 * Runs StartSequencerEngine and StopSequencerEngine against hooks that write each step to a log,
 * then compares the log, the results and the engine's global state. The fixture makes a fresh
 * world per test, points g_pWorld at it and installs the hooks before the engine starts; the stop
 * must come before that pointer is cleared. One test puts the real transport hooks back and plays
 * a song on the stepped clock, and one calls seq16CallbackProc with no engine started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineIni.h"
#include "engine/EngineStartup.h"
#include "engine/EngineThreads.h"
#include "engine/MidiDriver.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "engine/TimeEngineLink.h"
#include "engine/Transport.h"
#include "engine/TransportLink.h"
#include "engine/tests/PlayTestKit.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/SysxBankLink.h"
#include "model/TempoMap.h"
#include "model/ITimeEngineLink.h"
#include "model/TrackEngineLink.h"
#include "model/VirtualBusLink.h"
#include "model/tests/FakePlayLink.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/SeqShared.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

namespace {

// The engine's world: the driver with one virtual output and input on a stepped clock, and
// stand-ins for the audio engine, the transport and the instrument definitions that log what
// they were asked and what the engine looked like at that moment.
struct CWorld
{
    CSeqCore core{SteppedVirtualDriverOptions()};
    std::vector<std::string> log;
    // Status the audio open hook returns; the start-up turns it into its own result.
    int nAudStatus = 0;
    BOOL bKernelStreaming = 0;
    // When FALSE, the transport hook fails after logging and before it starts a thread.
    BOOL bTransportOk = TRUE;
    bool bNoDriver = false;
    // Counts requests for the audio core's advise object, which are not logged, so the expected
    // logs stay free of them.
    int nAdviseAsked = 0;
};

// The hooks capture nothing, so this pointer is their only way to the current test's world. It
// must be set whenever a hook can run, the stop in TearDown included.
CWorld* g_pWorld = nullptr;

void Log(const std::string& str)
{
    g_pWorld->log.push_back(str);
}

// Puts the global device list, port count and driver into words, so that a log line shows how far
// a start or stop had come when the hook was called.
std::string EngineState()
{
    return "out devices " + std::to_string(GetOutDevList().GetCount()) + ", out ports " +
           std::to_string(GetHardwareOutPortCount()) + ", driver " +
           (GetMidiDriver().pCore ? "installed" : "none");
}

// The transport's part: it starts and stops both engine threads, as the real one does.
class CTransportThreads final : public IEngineThreadClient
{
public:
    // With neither a clock nor a ring to offer, this client lets both threads run without giving
    // them work.
    CTimerManager* GetServiceClock() override { return nullptr; }
    int GetPumpDataMsec() override { return 500; }
    void ProcessMidiInput(InputRing&) override {}
    InputRing* GetInputRing() override { return nullptr; }
    void EchoInput(CMidiDataQueue*, LONG) override {}
} g_transportThreads;

CEngineStartupHooks WorldHooks()
{
    CEngineStartupHooks hooks;
    hooks.pfnGetSeqCore = []() -> ISeqCore* {
        return g_pWorld->bNoDriver ? nullptr : &g_pWorld->core;
    };
    hooks.pfnAudInitializeKS = [] { return g_pWorld->bKernelStreaming; };
    // Only the mode and the track limit reach the log; the other arguments are ignored.
    hooks.pfnAudOpen = [](int nMode, int, int nTrackLimit, int, int) {
        Log("aud open " + std::to_string(nMode) + " " + std::to_string(nTrackLimit));
        return g_pWorld->nAudStatus;
    };
    hooks.pfnAudGetCoreAdvise = []() -> IUnknown* {
        ++g_pWorld->nAdviseAsked;
        return nullptr;
    };
    hooks.pfnAudClose = [] { Log("aud close"); };
    hooks.pfnTransportInitialize = [](int) {
        // The ", events" ending proves that the pump event was already made when the transport was
        // initialized, which the threads started below depend on.
        Log("transport init: " + EngineState() + (GetPumpEvent() ? ", events" : ""));
        if (!g_pWorld->bTransportOk)
            return FALSE;
        // The client has to be in place first: without one, StartPlayThread refuses to start.
        SetEngineThreadClient(&g_transportThreads);
        return static_cast<BOOL>(StartPlayThread() && StartInputThread());
    };
    hooks.pfnTransportShutdown = [] {
        // Logged before the threads stop, so the line shows the state that the shutdown step was
        // handed.
        Log("transport shutdown: " + EngineState());
        StopPlayThread();
        StopInputThread();
        // Taken away only after both threads have ended, as they call through it while they run.
        SetEngineThreadClient(nullptr);
    };
    hooks.pfnStartInstrumentDefinitions = [](int) {
        Log("instruments start: " + EngineState());
        return 1;
    };
    hooks.pfnStopInstrumentDefinitions = [] {
        Log("instruments stop: " + EngineState());
        return 1;
    };
    return hooks;
}

class EngineStartupTest : public ::testing::Test
{
protected:
    // The world and its pointer come first, then the hooks that use them. The replaced MIDI driver
    // reports one output and no inputs, so the results do not depend on the machine's devices.
    void SetUp() override
    {
        m_pWorld = std::make_unique<CWorld>();
        g_pWorld = m_pWorld.get();
        SetEngineStartupHooks(WorldHooks());
        CMidiDriver driver;
        driver.pfnOutGetNumDevs = [] { return 1u; };
        driver.pfnOutGetDevCaps = [](UINT_PTR uId, MIDIOUTCAPS* pCaps, UINT) -> MMRESULT {
            if (uId != 0)
                return MMSYSERR_BADDEVICEID;
            *pCaps = MIDIOUTCAPS();
            // std::string::copy writes no terminator. The structure was zeroed just before and at
            // most MAXPNAMELEN - 1 characters are copied, so the name stays terminated.
            std::string("Virtual MIDI Out 1").copy(pCaps->szPname, MAXPNAMELEN - 1);
            return MMSYSERR_NOERROR;
        };
        driver.pfnInGetNumDevs = [] { return 0u; };
        SetMidiDriver(driver);
        // The same name as the device caps give, so the start-up finds the configured output and
        // opens one port.
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", kEngineIniFile);
    }
    void TearDown() override
    {
        // First, while the hooks and g_pWorld still stand, because stopping an open engine logs
        // through them. Tests that have stopped the engine themselves come through here as well.
        StopSequencerEngine();
        // What the start-up installed for the model stays after a stop; the next test in the
        // process starts without it, and without this test's device lists.
        SetSeqAudBridgeFactory(nullptr);
        SetPortToVirtualBusLookup(nullptr);
        SetSysxBankLink(nullptr);
        SetMidiDriver(CMidiDriver());
        SetEngineStartupHooks(CEngineStartupHooks());
        g_pWorld = nullptr;
    }

    std::unique_ptr<CWorld> m_pWorld;
};

// The log shows the order by its counts. The transport is initialized before the device list is
// filled, and the instruments start once device and port are there. On the way down the ports are
// closed before the transport, the device list is empty before the instruments stop, and the
// driver goes last.
TEST_F(EngineStartupTest, StartUpRunsItsStepsInOrderAndShutDownUndoesThem)
{
    ASSERT_EQ(kEngineStartOk, StartSequencerEngine(EngineStartupSettings()));
    EXPECT_TRUE(IsSequencerEngineOpen());
    EXPECT_EQ(32, GetDriverMode());
    EXPECT_EQ(&m_pWorld->core, GetMidiDriver().pCore);
    EXPECT_EQ(1, GetHardwareOutPortCount());
    // A second start is turned away without running a step: the log below holds one set of start
    // lines.
    EXPECT_EQ(kEngineAlreadyOpen, StartSequencerEngine(EngineStartupSettings()));

    StopSequencerEngine();
    EXPECT_FALSE(IsSequencerEngineOpen());
    EXPECT_EQ(nullptr, GetPumpEvent());
    EXPECT_EQ(nullptr, GetMidiDriver().pCore);
    EXPECT_EQ(0, GetOutDevList().GetCount());
    const std::vector<std::string> expected = {
        "aud open 32 2147483647",
        "transport init: out devices 0, out ports 0, driver installed, events",
        "instruments start: out devices 1, out ports 1, driver installed",
        "aud close",
        "transport shutdown: out devices 1, out ports 0, driver installed",
        "instruments stop: out devices 0, out ports 0, driver installed",
    };
    EXPECT_EQ(expected, m_pWorld->log);
}

// Status 3 counts as success just like 0. Only the successful statuses lead to a request for the
// advise object. A failed audio open still leaves the engine open, even with kEngineFatal, so it
// has to be stopped like any other.
TEST_F(EngineStartupTest, AudioStatusesMapToResults)
{
    struct Case
    {
        int nStatus;
        int nResult;
        int nAdviseAsked;
    };
    const Case cases[] = {
        {0, kEngineStartOk, 1},
        {3, kEngineStartOk, 1},
        {9, kEngineAudioLibraryMissing, 0},
        {10, kEngineAudioLibraryBad, 0},
        {11, kEngineAudioHardwareFailed, 0},
        {12, kEngineAudioOutOfMemory, 0},
        {7, kEngineFatal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStatus);
        m_pWorld->nAudStatus = c.nStatus;
        // The world outlives each case, so the count starts again from zero.
        m_pWorld->nAdviseAsked = 0;
        EXPECT_EQ(c.nResult, StartSequencerEngine(EngineStartupSettings()));
        // Every one of these leaves the engine started.
        EXPECT_TRUE(IsSequencerEngineOpen());
        EXPECT_EQ(c.nAdviseAsked, m_pWorld->nAdviseAsked);
        StopSequencerEngine();
    }
}

// Unlike an audio failure, a failed transport undoes the start. The transport's shutdown hook runs
// although its initialization failed, so it must cope with threads that never started, and here it
// comes before the audio close. The instruments are neither started nor stopped.
TEST_F(EngineStartupTest, AFailedTransportClosesWhatWasOpened)
{
    m_pWorld->bTransportOk = FALSE;
    EXPECT_EQ(kEngineFatal, StartSequencerEngine(EngineStartupSettings()));
    EXPECT_FALSE(IsSequencerEngineOpen());
    EXPECT_EQ(nullptr, GetPumpEvent());
    EXPECT_EQ(nullptr, GetInputEvent());
    EXPECT_EQ(nullptr, GetMidiDriver().pCore);
    const std::vector<std::string> expected = {
        "aud open 32 2147483647",
        "transport init: out devices 0, out ports 0, driver installed, events",
        "transport shutdown: out devices 0, out ports 0, driver installed",
        "aud close",
    };
    EXPECT_EQ(expected, m_pWorld->log);

    // The failed start may leave nothing behind that would make the next one report an engine
    // already open or fail.
    m_pWorld->bTransportOk = TRUE;
    EXPECT_EQ(kEngineStartOk, StartSequencerEngine(EngineStartupSettings()));
}

// The empty log means that the driver is asked for before audio and transport are touched, so
// there is nothing to undo.
TEST_F(EngineStartupTest, NoDriverObjectIsFatal)
{
    m_pWorld->bNoDriver = true;
    EXPECT_EQ(kEngineFatal, StartSequencerEngine(EngineStartupSettings()));
    EXPECT_FALSE(IsSequencerEngineOpen());
    EXPECT_TRUE(m_pWorld->log.empty());
}

// Mode 0 lets the engine choose: 32 normally, 2000 with kernel streaming. A request for 16 becomes
// 32 either way, while 32 and 2000 are kept as asked.
TEST_F(EngineStartupTest, DriverModeIsResolved)
{
    struct Case
    {
        int nRequested;
        BOOL bKernelStreaming;
        int nMode;
    };
    const Case cases[] = {
        {0, 0, 32}, {16, 0, 32}, {16, 1, 32}, {32, 1, 32}, {2000, 0, 2000}, {0, 1, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nRequested << (c.bKernelStreaming ? " ks" : ""));
        // The case that ends in kernel streaming mode by itself can bring up a notice, so a script
        // is in place for the message boxes.
        CMessageBoxScript script;
        m_pWorld->bKernelStreaming = c.bKernelStreaming;
        EngineStartupSettings settings;
        settings.nDriverMode = c.nRequested;
        ASSERT_EQ(kEngineStartOk, StartSequencerEngine(settings));
        EXPECT_EQ(c.nMode, GetDriverMode());
        StopSequencerEngine();
    }
}

TEST_F(EngineStartupTest, KernelStreamingNoticeIsShownOnce)
{
    m_pWorld->bKernelStreaming = TRUE;
    // The flag is kept in the ini file and may be set from an earlier test. Cleared here, it makes
    // the notice due at the first start; that start sets it to 1, so the second one stays silent.
    WriteEngineIniInt("AskedCore", 0);
    CMessageBoxScript script;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kEngineStartOk, StartSequencerEngine(EngineStartupSettings()));
        EXPECT_EQ(kKernelStreamingDriverMode, GetDriverMode());
        StopSequencerEngine();
    }
    const std::vector<CMessageBoxCall> calls = script.GetCalls();
    ASSERT_EQ(1u, calls.size());
    // Position 0 means that the text begins with these words, not merely that it contains them.
    EXPECT_EQ(0u, calls[0].strText.find("WDM audio drivers have been detected"));
    EXPECT_EQ(1u, ReadEngineIniInt("AskedCore", 0));
}

TEST_F(EngineStartupTest, DriverQueriesReachTheDriver)
{
    EXPECT_EQ(0u, ReadDriverClock(0));   // closed: no driver
    ASSERT_EQ(kEngineStartOk, StartSequencerEngine(EngineStartupSettings()));
    EXPECT_EQ(m_pWorld->core.ReadClock1(), ReadDriverClock(1));
    EXPECT_EQ(m_pWorld->core.ReadClock2(), ReadDriverClock(2));
    // Clocks 1 and 2 are passed on to the driver; a number such as 4 reads as 0.
    EXPECT_EQ(0u, ReadDriverClock(4));
    // Reading the activity also clears it, which is why the same call gives 2 and then 0.
    EXPECT_EQ(2u, GetMidiActivity());   // local control went out as the outputs opened
    EXPECT_EQ(0u, GetMidiActivity());
    LONG nKey = -1;
    EXPECT_EQ(0u, PollMidiInputNote(&nKey));
}

// A sixteenth is 240 ticks here. A frame position on such a boundary stays; one frame after tick
// 960 moves on to 1200. The callback overwrites the frames it was given with those of the chosen
// tick.
TEST(EngineCallbackTest, FramesGoToTheNextSixteenthNote)
{
    CFakePlayLink link;
    SetTrackEngineLink(&link);
    // Start values other than 0 show that the callback really writes both results when there is no
    // play sequence.
    LONG nFrames = 7;
    LONG nTick = 9;
    EXPECT_EQ(0u, seq16CallbackProc(1, reinterpret_cast<DWORD_PTR>(&nFrames),
                                    reinterpret_cast<DWORD_PTR>(&nTick)));
    EXPECT_EQ(0, nFrames);   // no play sequence
    EXPECT_EQ(0, nTick);

    CSeq* pSeq = CSeq::Create();
    link.pPlaySeq = pSeq;
    CTempoMap& map = *pSeq->GetTempoMap();
    map.SetSmpteFormat(CTempoMap::kSmpte30);
    struct Case
    {
        LONG nFrames;
        LONG nTick;
    };
    const LONG nOnBoundary = map.TicksToFrames(960);
    const Case cases[] = {
        {nOnBoundary, 960},       // on a sixteenth: kept
        {nOnBoundary + 1, 1200},  // past it: the next one
        {map.TicksToFrames(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFrames);
        nFrames = c.nFrames;
        seq16CallbackProc(1, reinterpret_cast<DWORD_PTR>(&nFrames), reinterpret_cast<DWORD_PTR>(&nTick));
        EXPECT_EQ(c.nTick, nTick);
        EXPECT_EQ(map.TicksToFrames(c.nTick), nFrames);
    }
    nFrames = 5;
    EXPECT_EQ(0u, seq16CallbackProc(0, reinterpret_cast<DWORD_PTR>(&nFrames), 0));
    EXPECT_EQ(5, nFrames);   // other messages change nothing
    // The link holds the sequence's pointer, so it is withdrawn before the sequence is destroyed.
    SetTrackEngineLink(nullptr);
    CSeq::Destroy(pSeq);
}

}   // namespace

namespace {

// Gives the keys in the order sent. A note-on with velocity 0 is a note-off in MIDI and is left
// out, as is everything on channel index 9, so the list can be compared directly with the song's
// own keys.
std::vector<BYTE> SentNoteOnKeys(CSeqCore& core)
{
    std::vector<BYTE> keys;
    for (const CVirtualMidiMessage& m : core.GetVirtual().GetSent(0))
        if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0 && (m.bytes[0] & 0x0F) != 9)
            keys.push_back(m.bytes[1]);
    return keys;
}

TEST_F(EngineStartupTest, TheRealTransportPlaysASongThroughThePlayThread)
{
    // The virtual driver on the stepped clock, the engine's own play thread servicing it.
    static CSeqCore* s_pCore = nullptr;
    CSeqCore core(SteppedVirtualDriverOptions());
    s_pCore = &core;
    // Audio and instruments keep the logging hooks; only the driver and the two transport hooks
    // are exchanged before the start.
    CEngineStartupHooks hooks = WorldHooks();
    const CEngineStartupHooks defaults;
    hooks.pfnGetSeqCore = []() -> ISeqCore* { return s_pCore; };
    hooks.pfnTransportInitialize = defaults.pfnTransportInitialize;
    hooks.pfnTransportShutdown = defaults.pfnTransportShutdown;
    SetEngineStartupHooks(hooks);
    // The play buffers reach 20 ms ahead, so the start fills them with the first note only.
    ASSERT_TRUE(WriteEngineIniInt("PumpDataMsec", 20));
    ASSERT_EQ(kEngineStartOk, StartSequencerEngine(EngineStartupSettings()));
    EXPECT_EQ(&core, CTransport::GetSeqCore());
    EXPECT_EQ(&GetTransportEngineLink(), GetTrackEngineLink());
    EXPECT_EQ(&GetTransportTimeLink(), GetTimeEngineLink());
    // Both threads run already, so neither starts again.
    EXPECT_FALSE(StartPlayThread());
    EXPECT_FALSE(StartInputThread());

    // An eighth note apart (250 ms at the default tempo): the later notes reach the driver only
    // when the play thread services the clock.
    CPlaySong song;
    const std::vector<BYTE> keys = {60, 62, 64};
    for (size_t i = 0; i < keys.size(); ++i)
        song.Note(1, static_cast<int>(i) * 480, 0, keys[i], 100, 120);
    ASSERT_EQ(1, CTransport::SetPlaySequence(song.Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    // The idle loop until the idle check sees the end; the idle check moves the now tick.
    int nResult = 0;
    // The limit is in stepped time, not real time. The last note begins at tick 960, which is 500
    // ms, so 20000 ms only ends the loop if the end of play is never reported.
    for (int ms = 0; ms < 20000 && nResult == 0; ms += kDriverStepMs) {
        AdvanceDriverAndPlayThread(core, GetPumpEvent(), kDriverStepMs);
        nResult = CTransport::CheckEndOfPlay();
    }
    EXPECT_EQ(1, nResult);
    EXPECT_EQ(keys, SentNoteOnKeys(core));
    // The last note starts at 2 * 480 = 960 ticks, so the now tick must have moved beyond it.
    EXPECT_GT(song.Seq()->GetNowTicks(), 2 * 480);
    EXPECT_EQ(1, CTransport::SetPlaySequence(nullptr, 0));

    // This cannot be left to TearDown: the core is a local of this test and would be gone by then,
    // with the engine still using it.
    StopSequencerEngine();
    // The engine's transport went with it.
    EXPECT_EQ(nullptr, CTransport::GetSeqCore());
    EXPECT_EQ(nullptr, CTransport::GetTrackQueues());
    EXPECT_EQ(nullptr, GetTrackEngineLink());
    EXPECT_EQ(nullptr, GetTimeEngineLink());
}

} // namespace
