/*
 * Checks a scheduler that calls its clients from a thread of its own: when calls come, how timers
 * are added and removed, and how the thread starts and stops. Two kinds of client stand in for
 * real ones, one counting its calls and one blocking until it is released. The tests run against
 * the real thread, so they wait on events and counters instead of relying on exact timing. A
 * client must stay alive until its timer is removed or the thread has stopped, which governs the
 * order of declarations and calls in the tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/ScheduleThread.h"
#include "platform/base/Clock.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

namespace {

// Long enough for any pass of a loaded machine; only reached when a test fails.
constexpr DWORD kPatienceMs = 5000;

// Counts its calls; hCalled is signalled after each. OnCall, when set, runs first.
class CCountingClient : public IScheduleClient
{
public:
    // The event resets itself when a wait succeeds, so several quick calls can merge into a single
    // signal.
    CCountingClient() : m_hCalled(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}
    ~CCountingClient() { CloseHandle(m_hCalled); }

    void OnScheduleTimer(int nTimerId) override
    {
        if (m_nCalls == 0)
            m_dwFirstCallTick = GetTickCount();
        m_nLastTimerId = nTimerId;
        m_dwThreadId = GetCurrentThreadId();
        // The hook runs before the count goes up, so a test that has waited for the call also sees
        // what the hook did.
        if (m_onCall)
            m_onCall(nTimerId);
        ++m_nCalls;
        SetEvent(m_hCalled);
    }

    // The count decides, not the signal: after two calls with one merged signal the loop ends
    // without waiting again. The time limit applies to each wait, not to the whole loop.
    bool WaitForCalls(int nCalls)
    {
        while (m_nCalls < nCalls) {
            if (WaitForSingleObject(m_hCalled, kPatienceMs) != WAIT_OBJECT_0)
                return false;
        }
        return true;
    }

    // Not atomic, unlike the counters, so it has to be set before the timer is added.
    std::function<void(int nTimerId)> m_onCall;
    std::atomic<int> m_nCalls{0};
    std::atomic<DWORD> m_dwFirstCallTick{0};
    std::atomic<int> m_nLastTimerId{0};
    std::atomic<DWORD> m_dwThreadId{0};

private:
    HANDLE m_hCalled;
};

// A client whose call signals hEntered and then blocks until hRelease is set.
class CBlockingClient : public IScheduleClient
{
public:
    // Both events stay set once signalled, so after Release later calls pass straight through.
    CBlockingClient()
        : m_hEntered(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
          m_hRelease(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~CBlockingClient()
    {
        CloseHandle(m_hEntered);
        CloseHandle(m_hRelease);
    }

    void OnScheduleTimer(int) override
    {
        ++m_nCalls;
        m_dwThreadId = GetCurrentThreadId();
        SetEvent(m_hEntered);
        WaitForSingleObject(m_hRelease, INFINITE);
        // Set after the wait, so it is true only once the call is on its way out.
        m_bReturning = true;
    }

    bool WaitUntilEntered()
    {
        return WaitForSingleObject(m_hEntered, kPatienceMs) == WAIT_OBJECT_0;
    }
    void Release() { SetEvent(m_hRelease); }

    std::atomic<int> m_nCalls{0};
    std::atomic<DWORD> m_dwThreadId{0};
    std::atomic<bool> m_bReturning{false};

private:
    HANDLE m_hEntered;
    HANDLE m_hRelease;
};

// On Linux a thread has a directory here for as long as it runs. This needs the ID from
// GetCurrentThreadId to be the kernel's thread ID.
bool ThreadHasEnded(DWORD dwThreadId)
{
    return !std::filesystem::exists("/proc/self/task/" + std::to_string(dwThreadId));
}

} // namespace

TEST(ScheduleDue, ComparesAcrossTheTickCounterWrap)
{
    struct CCase { const char* szName; DWORD dwDue; DWORD dwNow; bool bDue; };
    // The difference now minus due decides, taken modulo 2^32. Due 0xFFFFFFF0 and now 0x10 differ
    // by 0x20, so the timer is due; swapped, the difference is 0xFFFFFFE0, more than half the
    // range, which counts as early. A plain comparison of the two ticks would get both wrong.
    const CCase kCases[] = {
        {"due now", 500, 500, true},
        {"one before", 501, 500, false},
        {"one after", 499, 500, true},
        {"due before the wrap, now after it", 0xFFFFFFF0, 0x10, true},
        {"due after the wrap, now before it", 0x10, 0xFFFFFFF0, false},
        {"due at the last tick before the wrap", 0xFFFFFFFF, 0, true},
        {"due at the wrap", 0, 0xFFFFFFFF, false},
        {"almost half the range late", 0, 0x7FFFFFFF, true},
        {"almost half the range early", 0x7FFFFFFF, 0, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bDue, IsScheduleDue(c.dwDue, c.dwNow));
    }
}

// Only a lower bound: the first call never comes before its period has passed, also when the
// due time lies past the tick counter's wrap.
TEST(ScheduleThread, FirstCallComesNoEarlierThanOnePeriod)
{
    struct CCase { const char* szName; bool bNearWrap; };
    for (const CCase& c : {CCase{"plain", false}, CCase{"across the wrap", true}}) {
        SCOPED_TRACE(c.szName);
        // The counter wraps to 0 after 31 more ticks, so a period of 100 added at once falls due
        // at about tick 69.
        if (c.bNearWrap)
            SetTickCountForTesting(0xFFFFFFFF - 30);
        CScheduleThread scheduler;
        ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
        CCountingClient client;
        // Read before the timer is added, so the measured time cannot come out shorter than the
        // period the scheduler counted.
        const DWORD dwAdded = GetTickCount();
        int nTimerId = 0;
        ASSERT_TRUE(scheduler.AddTimer(&client, 100, nTimerId));
        ASSERT_TRUE(client.WaitForCalls(1));
        // Unsigned subtraction gives the right distance across the wrap as well.
        EXPECT_GE(client.m_dwFirstCallTick - dwAdded, 100u);
        EXPECT_EQ(nTimerId, client.m_nLastTimerId);
        EXPECT_TRUE(scheduler.RemoveTimer(nTimerId));
        scheduler.Stop();
        // The clock is put back only after Stop, so the running scheduler does not see the time
        // jump.
        ResetClockForTesting();
    }
}

TEST(ScheduleThread, PeriodZeroFiresOnEveryPass)
{
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    CCountingClient client;
    int nTimerId = 0;
    ASSERT_TRUE(scheduler.AddTimer(&client, 0, nTimerId));
    EXPECT_TRUE(client.WaitForCalls(3));
    EXPECT_NE(GetCurrentThreadId(), client.m_dwThreadId);
    // The client is declared after the scheduler and so destroyed before it. Without this removal
    // the thread could call a dead object.
    EXPECT_TRUE(scheduler.RemoveTimer(nTimerId));
}

TEST(ScheduleThread, IdsCountUpFromOneAndUnknownIdsAreNotRemoved)
{
    // The thread is never started: handing out and removing IDs works without it.
    CScheduleThread scheduler;
    CCountingClient client;
    int nFirst = -1;
    int nSecond = -1;
    ASSERT_TRUE(scheduler.AddTimer(&client, 1000, nFirst));
    ASSERT_TRUE(scheduler.AddTimer(&client, 1000, nSecond));
    EXPECT_EQ(1, nFirst);
    EXPECT_EQ(2, nSecond);

    // 3 would be the next ID but has not been handed out yet.
    for (int nUnknown : {0, 3, -1}) {
        SCOPED_TRACE(nUnknown);
        EXPECT_FALSE(scheduler.RemoveTimer(nUnknown));
    }
    EXPECT_TRUE(scheduler.RemoveTimer(nFirst));
    EXPECT_FALSE(scheduler.RemoveTimer(nFirst));
    EXPECT_TRUE(scheduler.RemoveTimer(nSecond));

    int nRefused = -1;
    EXPECT_FALSE(scheduler.AddTimer(nullptr, 10, nRefused));
    // A refused add sets the ID to 0, which is not a valid one, instead of leaving the old value.
    EXPECT_EQ(0, nRefused);
}

// The client is destroyed as soon as RemoveTimer returns, so the removal must wait for the
// call that runs at that moment.
TEST(ScheduleThread, RemoveTimerWaitsForTheRunningCall)
{
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    auto pClient = std::make_unique<CBlockingClient>();
    int nTimerId = 0;
    ASSERT_TRUE(scheduler.AddTimer(pClient.get(), 0, nTimerId));
    ASSERT_TRUE(pClient->WaitUntilEntered());

    HANDLE hRemoved = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    BOOL bRemoved = FALSE;
    bool bClientReturnedFirst = false;
    std::thread remover([&] {
        bRemoved = scheduler.RemoveTimer(nTimerId);
        // Read directly after RemoveTimer returns, as a later look could not tell which of the two
        // finished first.
        bClientReturnedFirst = pClient->m_bReturning;
        SetEvent(hRemoved);
    });
    // The removal must still be waiting while the client blocks.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hRemoved, 50));
    pClient->Release();
    remover.join();
    EXPECT_TRUE(bRemoved);
    EXPECT_TRUE(bClientReturnedFirst);
    // The period is zero, so a timer still listed after the release would have been called again.
    EXPECT_EQ(1, pClient->m_nCalls);
    pClient.reset();
    CloseHandle(hRemoved);
}

TEST(ScheduleThread, RemoveTimerFromItsOwnCallbackReturnsAtOnce)
{
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    CCountingClient client;
    std::atomic<BOOL> bRemoved{FALSE};
    // The call comes from the scheduler's own thread. Waiting for the running call to end, as
    // other threads do, would here mean waiting for itself forever.
    client.m_onCall = [&](int nTimerId) { bRemoved = scheduler.RemoveTimer(nTimerId); };
    int nTimerId = 0;
    ASSERT_TRUE(scheduler.AddTimer(&client, 0, nTimerId));
    ASSERT_TRUE(client.WaitForCalls(1));
    EXPECT_TRUE(bRemoved);
    // The removal inside the callback was complete, so the ID is already unknown.
    EXPECT_FALSE(scheduler.RemoveTimer(nTimerId));
    EXPECT_EQ(1, client.m_nCalls);
}

// A client that will not return makes Stop give up on the thread. The scheduler is destroyed
// while the thread still runs; once released, the thread must still find everything it uses.
TEST(ScheduleThread, StopLeavesWhatABlockedThreadStillUsesAlive)
{
    CBlockingClient client;
    auto pScheduler = std::make_unique<CScheduleThread>(30);
    ASSERT_TRUE(pScheduler->Start(THREAD_PRIORITY_NORMAL));
    int nTimerId = 0;
    ASSERT_TRUE(pScheduler->AddTimer(&client, 0, nTimerId));
    ASSERT_TRUE(client.WaitUntilEntered());

    // The timer is not removed first, because RemoveTimer would wait for the blocked call.
    pScheduler->Stop();
    pScheduler.reset();

    client.Release();
    const DWORD dwStart = GetTickCount();
    // With the scheduler gone there is nothing left to join, so the thread's end is polled. The
    // client lives on this stack and must not go before the thread does.
    while (!ThreadHasEnded(client.m_dwThreadId) && GetTickCount() - dwStart < kPatienceMs)
        Sleep(1);
    EXPECT_TRUE(ThreadHasEnded(client.m_dwThreadId));
    // Once released, the thread has to end without another pass, although the timer has period
    // zero.
    EXPECT_EQ(1, client.m_nCalls);
}

TEST(ScheduleThread, StartTwiceFailsTheSecondTime)
{
    CScheduleThread scheduler;
    EXPECT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    scheduler.Stop();
    // Stop returns the scheduler to a state from which it can start again.
    EXPECT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
}

TEST(ScheduleThread, StopIsIdempotentAndDeletesTheTimers)
{
    CScheduleThread scheduler;
    // Stopping a scheduler that was never started must do no harm.
    scheduler.Stop();
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    CCountingClient client;
    int nTimerId = 0;
    ASSERT_TRUE(scheduler.AddTimer(&client, 1000, nTimerId));
    scheduler.Stop();
    scheduler.Stop();
    // The ID is unknown now because Stop dropped the timer along with the thread.
    EXPECT_FALSE(scheduler.RemoveTimer(nTimerId));
    EXPECT_EQ(0, client.m_nCalls);
}

TEST(ScheduleThread, StartServesTimersAddedBeforeIt)
{
    // The client outlives the scheduler, whose thread may be calling it as the test ends.
    CCountingClient client;
    CScheduleThread scheduler;
    int nTimerId = 0;
    ASSERT_TRUE(scheduler.AddTimer(&client, 0, nTimerId));
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    EXPECT_TRUE(client.WaitForCalls(1));
}

// A shorter timer added while the thread waits for a longer one is not held up by that wait.
TEST(ScheduleThread, NewTimerIsServedWhileALongerOneWaits)
{
    // Both clients are declared before the scheduler, so they are destroyed after it and no timer
    // has to be removed here.
    CCountingClient slow;
    CCountingClient fast;
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_NORMAL));
    int nSlowId = 0;
    int nFastId = 0;
    // The wait for this timer is far longer than kPatienceMs. If adding the second timer did not
    // interrupt it, WaitForCalls would time out.
    ASSERT_TRUE(scheduler.AddTimer(&slow, 60'000, nSlowId));
    ASSERT_TRUE(scheduler.AddTimer(&fast, 0, nFastId));
    EXPECT_TRUE(fast.WaitForCalls(1));
    EXPECT_EQ(0, slow.m_nCalls);
}

TEST(ScheduleThread, ThreadRunsAtTheRequestedPriority)
{
    // Starts as the value for a failed query, so a hook that never ran cannot pass for a real
    // priority. It is declared before the scheduler because the hook may write to it until the
    // thread ends.
    std::atomic<int> nPriority{THREAD_PRIORITY_ERROR_RETURN};
    CCountingClient client;
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(THREAD_PRIORITY_BELOW_NORMAL));
    client.m_onCall = [&](int) { nPriority = GetThreadPriority(GetCurrentThread()); };
    int nTimerId = 0;
    ASSERT_TRUE(scheduler.AddTimer(&client, 0, nTimerId));
    ASSERT_TRUE(client.WaitForCalls(1));
    // In a real-time process the requested priority gives way to idle, so the expected value
    // depends on how the test process runs.
    EXPECT_EQ(IsProcessRealTime() ? THREAD_PRIORITY_IDLE : THREAD_PRIORITY_BELOW_NORMAL, nPriority);
}
