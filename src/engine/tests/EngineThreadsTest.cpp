/*
 * Tests the engine's play and input threads, and the input pass that drains the MIDI input ring.
 * In the thread tests a latched clock and a counting client stand in for the transport: the
 * threads call into them, and the tests wait on their condition variables rather than on time
 * wherever something is expected to happen. Events and client have to be set before a thread
 * starts, and both threads must have ended before either is taken away. The pass tests call
 * ProcessMidiInputRing directly on their own ring, without a thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ClockSource.h"
#include "engine/EngineThreads.h"
#include "engine/MidiDataQueue.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

// A clock source whose service can be held until the test lets it go.
class CLatchedClock final : public CTimerManager
{
public:
    BOOL IsExternalSync() override { return 0; }
    BOOL CanLoop() override { return 1; }
    BOOL CanCountIn() override { return 1; }
    BOOL PreRollAfterSync() override { return 1; }
    BOOL IsFinished() override { return 0; }
    DWORD Attach() override { return 0; }
    void Run(int) override {}
    // Announces that it has begun, then waits as long as bHold is set. The wait gives up the
    // mutex, so a test can look at the fields and clear bHold meanwhile; it must notify
    // afterwards, or the service sleeps on.
    int Service() override
    {
        std::unique_lock lock(m);
        ++nServices;
        bInService = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !bHold; });
        bInService = false;
        return nResult;
    }

    std::mutex m;
    std::condition_variable changed;
    int nServices = 0;
    bool bInService = false;
    bool bHold = false;
    // What Service reports: 1 for success, 0 for the failure that sets the engine fault.
    int nResult = 1;
};

// The transport as the threads see it; counts the passes of both threads.
class CThreadClient final : public IEngineThreadClient
{
public:
    CTimerManager* GetServiceClock() override { return pClock; }
    // The play thread asks for this on each pass, paused or not, which makes it the place to count
    // passes.
    int GetPumpDataMsec() override
    {
        std::lock_guard lock(m);
        ++nPlayPasses;
        changed.notify_all();
        return 100000;   // the tests wake the thread themselves
    }
    void ProcessMidiInput(InputRing& r) override
    {
        // Only the echo is connected, and the playing and recording flags keep their defaults, so
        // these tests watch just what is echoed.
        CMidiInputContext context;
        context.echoInput = [this](CMidiDataQueue* pData, LONG nBase) { EchoInput(pData, nBase); };
        ProcessMidiInputRing(r, context);
    }
    InputRing* GetInputRing() override { return &ring; }
    void EchoInput(CMidiDataQueue* pData, LONG nBaseTick) override
    {
        // The count is taken during the call, so nothing here refers to the queue once the call
        // has returned.
        int nCount = 0;
        pData->GetCount(&nCount);
        std::lock_guard lock(m);
        echoes.push_back({nBaseTick, nCount});
        changed.notify_all();
    }

    template <class Pred>
    void WaitFor(Pred pred)
    {
        // The predicate runs with the mutex held. It can read the client's fields directly, but
        // must not lock the mutex again.
        std::unique_lock lock(m);
        changed.wait(lock, pred);
    }

    CTimerManager* pClock = nullptr;
    // Starts zeroed: equal read and write offsets mean an empty ring.
    InputRing ring{};
    std::mutex m;
    std::condition_variable changed;
    int nPlayPasses = 0;
    struct CEcho { LONG nBase; int nCount; };
    std::vector<CEcho> echoes;
};

class EngineThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both events reset themselves, so one SetEvent releases one wait. Two signals before the
        // thread wakes count as one.
        m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        // The last argument, 0, leaves the play thread enabled; 1 would start it without a real
        // thread.
        SetEngineThreadEvents(m_hPump, m_hInput, 0);
        m_client.pClock = &m_clock;
        SetEngineThreadClient(&m_client);
    }
    void TearDown() override
    {
        // The threads end first, because they use the client and, through it, the clock, both of
        // which are members of this fixture.
        StopPlayThread();
        StopInputThread();
        SetEngineThreadClient(nullptr);
        SetEngineThreadEvents(nullptr, nullptr, 0);
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }
    // Plays the driver's part: the entry is written before the new write offset is stored, so the
    // input thread cannot see a slot that is not filled yet. The offset wraps to 0 after the last
    // entry. It sets no event; waking the thread is up to the test.
    void Inject(DWORD dwTime, DWORD dwMessage)
    {
        const WORD wWrite = SharedLoad<WORD>(&m_client.ring, kRingWriteOffset);
        m_client.ring.entries[wWrite] = {dwTime, dwMessage};
        SharedStore<WORD>(&m_client.ring, kRingWriteOffset,
                          static_cast<WORD>((wWrite + 1) % kInputRingEntries));
    }

    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    CLatchedClock m_clock;
    CThreadClient m_client;
};

TEST_F(EngineThreadsTest, PauseWaitsForTheServiceAndNoServiceRunsUntilResumed)
{
    ASSERT_TRUE(StartPlayThread());
    EXPECT_FALSE(StartPlayThread());   // created already

    {
        // Set before the thread is resumed, so that its first service is sure to be held.
        std::lock_guard lock(m_clock.m);
        m_clock.bHold = true;
    }
    m_client.WaitFor([&] { return m_client.nPlayPasses >= 1; });   // its first, paused pass
    ResumePlayThread();
    SetEvent(m_hPump);
    {
        // From here on the thread is known to be inside the service, so the pause below really
        // meets a service in progress.
        std::unique_lock lock(m_clock.m);
        m_clock.changed.wait(lock, [&] { return m_clock.bInService; });
    }

    std::atomic<bool> bPauseReturned{false};
    // PausePlayThread blocks until the service is over, so it needs a thread of its own; the
    // test's thread has to stay free to release the clock.
    std::thread pauser([&] {
        PausePlayThread();
        bPauseReturned = true;
    });
    // The pause cannot end while the service holds the thread's lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bPauseReturned);
    {
        std::lock_guard lock(m_clock.m);
        m_clock.bHold = false;
        m_clock.changed.notify_all();
    }
    pauser.join();
    EXPECT_TRUE(bPauseReturned);

    // Paused: the thread wakes for the pump event but services nothing.
    int nPasses = 0;
    {
        std::lock_guard lock(m_client.m);
        nPasses = m_client.nPlayPasses;
    }
    // Each round waits for its pass before it signals again, since signals sent in quick
    // succession would merge into one wake-up and the count would fall short.
    for (int i = 0; i < 3; ++i) {
        SetEvent(m_hPump);
        m_client.WaitFor([&] { return m_client.nPlayPasses > nPasses + i; });
    }
    {
        std::lock_guard lock(m_clock.m);
        // Still the one service from before the pause, although the thread has been woken three
        // times since.
        EXPECT_EQ(1, m_clock.nServices);
    }

    ResumePlayThread();
    SetEvent(m_hPump);
    std::unique_lock lock(m_clock.m);
    m_clock.changed.wait(lock, [&] { return m_clock.nServices == 2; });
}

// A service that returns 0 raises a fault that stays until it is cleared. The test waits for a
// second pass because the first may have gone by while the thread was still paused, with no
// service in it.
TEST_F(EngineThreadsTest, AFailedServiceSetsTheEngineFaultUntilCleared)
{
    m_clock.nResult = 0;
    ASSERT_TRUE(StartPlayThread());
    ResumePlayThread();
    SetEvent(m_hPump);
    m_client.WaitFor([&] { return m_client.nPlayPasses >= 2; });
    EXPECT_TRUE(IsPlayServiceFailed());
    ClearPlayServiceFailed();
    EXPECT_FALSE(IsPlayServiceFailed());
}

// Starting succeeds only if no thread exists, so each further start proves that the stop before it
// ended the thread. The input thread started last is left to TearDown.
TEST_F(EngineThreadsTest, StopEndsTheThreadSoItCanStartAgain)
{
    StopPlayThread();   // none: nothing happens
    ASSERT_TRUE(StartPlayThread());
    ResumePlayThread();
    StopPlayThread();
    ASSERT_TRUE(StartPlayThread());
    StopPlayThread();
    ASSERT_TRUE(StartInputThread());
    StopInputThread();
    EXPECT_TRUE(StartInputThread());
}

// The engine closes the driver's events at shut-down even when a thread has not ended yet: the
// thread goes on waiting on its own handle instead of failing every wait and spinning.
TEST_F(EngineThreadsTest, ThreadKeepsWaitingAfterTheEngineClosesItsEvent)
{
    ASSERT_TRUE(StartPlayThread());
    m_client.WaitFor([&] { return m_client.nPlayPasses >= 1; });
    ASSERT_TRUE(CloseHandle(m_hPump));
    // Cleared so that TearDown does not close the same handle a second time.
    m_hPump = nullptr;
    // Time enough for a thread whose waits fail to run up many passes; a thread that is still
    // waiting stays at one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard lock(m_client.m);
    EXPECT_EQ(1, m_client.nPlayPasses);
}

// With the play thread disabled, starting reports success each time, where an enabled one would
// refuse the second start. Resume, pause and stop must accept that there is no thread.
TEST_F(EngineThreadsTest, DisabledPlayThreadStartsWithoutAThread)
{
    SetEngineThreadEvents(m_hPump, m_hInput, 1);
    EXPECT_TRUE(StartPlayThread());
    EXPECT_TRUE(StartPlayThread());
    ResumePlayThread();
    PausePlayThread();
    StopPlayThread();
    std::lock_guard lock(m_clock.m);
    EXPECT_EQ(0, m_clock.nServices);
}

// Either one missing is enough to refuse: first there are events but no client, then a client but
// no events.
TEST_F(EngineThreadsTest, NoClientOrEventMeansNoThread)
{
    SetEngineThreadClient(nullptr);
    EXPECT_FALSE(StartPlayThread());
    SetEngineThreadClient(&m_client);
    SetEngineThreadEvents(nullptr, nullptr, 0);
    EXPECT_FALSE(StartInputThread());
}

TEST_F(EngineThreadsTest, InputThreadDrainsTheRingOnlyWhileResumed)
{
    ASSERT_TRUE(StartInputThread());
    // The low byte is the status, then come key and velocity: 0x403C90 is a note-on for key 0x3C
    // with velocity 0x40, and 0x003C80 is its note-off.
    Inject(10, 0x403C90);
    Inject(12, 0x003C80);
    SetEvent(m_hInput);   // paused: the entries stay
    EXPECT_EQ(2, SharedLoad<WORD>(&m_client.ring, kRingWriteOffset));
    EXPECT_EQ(0, SharedLoad<WORD>(&m_client.ring, kRingReadOffset));

    ResumeInputThread();   // wakes it for what waited
    m_client.WaitFor([&] { return !m_client.echoes.empty(); });
    std::lock_guard lock(m_client.m);
    ASSERT_EQ(1u, m_client.echoes.size());
    // Both entries arrive in one echo, and its base is the time of the first, 10.
    EXPECT_EQ(10, m_client.echoes[0].nBase);
    EXPECT_EQ(2, m_client.echoes[0].nCount);
    EXPECT_EQ(2, SharedLoad<WORD>(&m_client.ring, kRingReadOffset));
}

// The ring is empty, so the echo can only come from the request: it carries no messages and has
// base 0.
TEST_F(EngineThreadsTest, AnInputTickRequestEchoesAnEmptyQueueAtOnce)
{
    EXPECT_EQ(500, GetInputTickInterval());
    ASSERT_TRUE(StartInputThread());
    ResumeInputThread();
    RequestInputTick();
    m_client.WaitFor([&] { return !m_client.echoes.empty(); });
    ReleaseInputTick();
    std::lock_guard lock(m_client.m);
    EXPECT_EQ(0, m_client.echoes[0].nBase);
    EXPECT_EQ(0, m_client.echoes[0].nCount);
}

// Real-time mode gives idle priority whatever the setting. Otherwise 1 and 2 mean the same for
// both threads, but an unlisted setting differs: -1 makes the play thread time critical and the
// input thread only highest, which needs 3 for time critical.
TEST(EngineThreadPriorityTest, RunningPriorityFollowsTheSetting)
{
    struct Case
    {
        bool bPlay;
        int nSetting;
        BOOL bRealTime;
        int nExpected;
    };
    const Case cases[] = {
        {true, 1, 0, THREAD_PRIORITY_ABOVE_NORMAL},
        {true, 2, 0, THREAD_PRIORITY_HIGHEST},
        {true, 0, 0, THREAD_PRIORITY_TIME_CRITICAL},
        {true, -1, 0, THREAD_PRIORITY_TIME_CRITICAL},
        {true, 2, 1, THREAD_PRIORITY_IDLE},
        {false, 1, 0, THREAD_PRIORITY_ABOVE_NORMAL},
        {false, 3, 0, THREAD_PRIORITY_TIME_CRITICAL},
        {false, 2, 0, THREAD_PRIORITY_HIGHEST},
        {false, -1, 0, THREAD_PRIORITY_HIGHEST},
        {false, 3, 1, THREAD_PRIORITY_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bPlay ? "play " : "input ") << c.nSetting
                                        << (c.bRealTime ? " real-time" : ""));
        EXPECT_EQ(c.nExpected, EngineThreadRunningPriority(c.bPlay, c.nSetting, c.bRealTime));
    }
}

// One input pass over a ring, with what it handed on.
class CInputPass : public CMidiInputMonitor::CObserver
{
public:
    // The monitor's observer list is shared by the whole process, so each pass object signs on for
    // its own lifetime and must sign off before it goes.
    CInputPass() { CMidiInputMonitor::AddObserver(this); }
    ~CInputPass() override { CMidiInputMonitor::RemoveObserver(this); }
    void OnShortMsg(DWORD dwMessage) override { monitored.push_back(dwMessage); }
    void OnLongMsg(const BYTE*, DWORD) override {}

    void Add(DWORD dwTime, DWORD dwMessage)
    {
        // No thread reads this ring, so the offset can be written directly, without the shared
        // store that the thread tests need.
        const WORD wWrite = ring.wWrite;
        ring.entries[wWrite] = {dwTime, dwMessage};
        ring.wWrite = static_cast<WORD>((wWrite + 1) % kInputRingEntries);
    }
    // Takes the context by value and replaces its four callbacks with collectors, so a test sets
    // only flags and ranges and can pass a temporary.
    void Run(CMidiInputContext context)
    {
        context.nextTake = [this](LONG nTick) { takes.push_back(nTick); };
        context.recordShortMsg = [this](LONG nTick, DWORD) { recorded.push_back(nTick); };
        context.receiveSysx = [this](LONG nTick) { sysx.push_back(nTick); };
        context.echoInput = [this](CMidiDataQueue* pData, LONG nBase) {
            int nCount = 0;
            pData->GetCount(&nCount);
            // The messages are copied out within the call, so the tests can compare them after the
            // pass is over.
            for (int i = 0; i < nCount; ++i) {
                MidiDataItem item;
                pData->GetAt(i, &item);
                echoed.push_back(item.dwMsg);
            }
            echoBases.push_back(nBase);
        };
        ProcessMidiInputRing(ring, context);
    }

    InputRing ring{};
    std::vector<LONG> takes, recorded, sysx, echoBases;
    std::vector<DWORD> monitored, echoed;
};

CMidiInputContext Recording()
{
    CMidiInputContext context;
    context.bPlaying = 1;
    context.bRecording = 1;
    return context;
}

// Ticks 100 and 200 themselves are recorded, 99 and 201 are not. The punch range limits recording
// alone: all five messages are still monitored and echoed, with the first entry's tick, 99, as the
// base.
TEST(MidiInputPassTest, PunchRangeIsInclusive)
{
    CInputPass pass;
    for (DWORD dwTick : {99u, 100u, 150u, 200u, 201u})
        pass.Add(dwTick, 0x403C90);
    CMidiInputContext context = Recording();
    context.bPunch = 1;
    context.nPunchIn = 100;
    context.nPunchOut = 200;
    pass.Run(context);
    EXPECT_EQ((std::vector<LONG>{100, 150, 200}), pass.recorded);
    EXPECT_EQ(5u, pass.monitored.size());
    EXPECT_EQ(5u, pass.echoed.size());
    EXPECT_EQ((std::vector<LONG>{99}), pass.echoBases);
}

// Recording needs both flags. A controller on the thru channel is left out, as 0x7F07B3 is with
// thru channel 3, while a note on that channel is kept; -1 matches no channel. In every case the
// message is still monitored and echoed.
TEST(MidiInputPassTest, WhatIsRecordedDependsOnState)
{
    struct Case
    {
        const char* pszName;
        BOOL bPlaying;
        BOOL bRecording;
        int nThruChannel;
        DWORD dwMessage;
        bool bRecorded;
    };
    const Case cases[] = {
        {"note while recording", 1, 1, -1, 0x403C93, true},
        {"stopped", 0, 1, -1, 0x403C93, false},
        {"not recording", 1, 0, -1, 0x403C93, false},
        {"controller on the thru channel", 1, 1, 3, 0x7F07B3, false},
        {"controller on another channel", 1, 1, 2, 0x7F07B3, true},
        {"note on the thru channel", 1, 1, 3, 0x403C93, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CInputPass pass;
        pass.Add(5, c.dwMessage);
        CMidiInputContext context;
        context.bPlaying = c.bPlaying;
        context.bRecording = c.bRecording;
        context.nThruChannel = c.nThruChannel;
        pass.Run(context);
        EXPECT_EQ(c.bRecorded ? 1u : 0u, pass.recorded.size());
        EXPECT_EQ((std::vector<DWORD>{c.dwMessage}), pass.monitored);
        EXPECT_EQ((std::vector<DWORD>{c.dwMessage}), pass.echoed);
    }
}

TEST(MidiInputPassTest, LoopPassesAndSysxAreHandedOnNotEchoed)
{
    // The count is global and goes on from pass to pass, so it is reset for the exact values
    // below.
    ResetLoopPassCount();
    CInputPass pass;
    // The top four bits of the message word hold the kind of entry, hence the shift by 28.
    pass.Add(480, kRingLoopPass << 28);
    pass.Add(500, kRingSysx << 28);
    pass.Add(960, kRingLoopPass << 28);
    pass.Run(Recording());
    EXPECT_EQ((std::vector<LONG>{480, 960}), pass.takes);
    EXPECT_EQ((std::vector<LONG>{500}), pass.sysx);
    EXPECT_EQ(2, GetLoopPassCount());
    EXPECT_TRUE(pass.echoed.empty());
    EXPECT_TRUE(pass.echoBases.empty());
    EXPECT_TRUE(pass.monitored.empty());

    CInputPass idle;
    idle.Add(10, kRingLoopPass << 28);
    idle.Run(CMidiInputContext());
    EXPECT_TRUE(idle.takes.empty());   // a pass is counted, no take begins
    EXPECT_EQ(3, GetLoopPassCount());
}

// Starts on the last slot: the first Add fills it and wraps the write index to 0, the second fills
// slot 0 and leaves 1. The pass must follow over the same edge and keep the order.
TEST(MidiInputPassTest, ReadIndexWrapsAfterTheLastEntry)
{
    CInputPass pass;
    pass.ring.wRead = kInputRingEntries - 1;
    pass.ring.wWrite = kInputRingEntries - 1;
    pass.Add(7, 0x403C90);
    pass.Add(8, 0x003C80);
    EXPECT_EQ(1, pass.ring.wWrite);
    pass.Run(CMidiInputContext());
    EXPECT_EQ(1, pass.ring.wRead);
    EXPECT_EQ((std::vector<DWORD>{0x403C90, 0x003C80}), pass.echoed);
}

TEST(MidiInputPassTest, DisabledInputLeavesTheRing)
{
    CInputPass pass;
    pass.Add(7, 0x403C90);
    // Disabled input does not discard anything: the entry waits in the ring and is recorded by the
    // next pass after enabling. The switch is global, so it must be on again when the test ends.
    SetMidiInputEnabled(0);
    pass.Run(Recording());
    EXPECT_EQ(0, pass.ring.wRead);
    SetMidiInputEnabled(1);
    pass.Run(Recording());
    EXPECT_EQ(1, pass.ring.wRead);
    EXPECT_EQ(1u, pass.recorded.size());
}

TEST(MidiInputMonitorTest, ObserversComeAndGo)
{
    struct CCount final : CMidiInputMonitor::CObserver
    {
        void OnShortMsg(DWORD) override { ++nShort; }
        // Adds up lengths rather than calls, so the single 3-byte message shows as 3.
        void OnLongMsg(const BYTE*, DWORD dwLength) override { nLong += static_cast<int>(dwLength); }
        int nShort = 0;
        int nLong = 0;
    } a, b;
    EXPECT_TRUE(CMidiInputMonitor::AddObserver(&a));
    EXPECT_TRUE(CMidiInputMonitor::AddObserver(&b));
    const BYTE sysx[] = {0xF0, 0x7E, 0xF7};
    CMidiInputMonitor::NotifyShortMsg(0x90);
    CMidiInputMonitor::NotifyLongMsg(sysx, 3);
    EXPECT_TRUE(CMidiInputMonitor::RemoveObserver(&a));
    // Removing an observer that is no longer listed changes nothing and reports FALSE.
    EXPECT_FALSE(CMidiInputMonitor::RemoveObserver(&a));
    CMidiInputMonitor::NotifyShortMsg(0x90);
    EXPECT_EQ(1, a.nShort);
    EXPECT_EQ(3, a.nLong);
    EXPECT_EQ(2, b.nShort);
    // The observers are locals, so both must be off the shared list before the test returns.
    EXPECT_TRUE(CMidiInputMonitor::RemoveObserver(&b));
}

}   // namespace
