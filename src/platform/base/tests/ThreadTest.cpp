/*
 * Exercises the Win32-style thread calls against the POSIX scheduler underneath them. A test
 * starts a thread, often held back by an event or by suspension, inspects it through its handle,
 * lets it go and waits for it before reading what it recorded. Results travel through structs on
 * the test's own stack, so the wait has to come before the struct is read or goes out of scope.
 * Priorities are checked twice over: as the level the calls report and, in some tests, as the nice
 * value or policy the system reports.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

namespace {

// The pointer is narrowed to a DWORD and becomes the exit code. The tests that use it pass null,
// so it ends at once with 0.
DWORD ReturnParameter(LPVOID pParameter)
{
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pParameter));
}

// Keeps the thread alive until the test sets the event, so the state of a running thread can be
// inspected without a race. A test must set the event before waiting INFINITE on the thread, or
// both block for good.
DWORD WaitForEventThenReturn7(LPVOID pEvent)
{
    WaitForSingleObject(static_cast<HANDLE>(pEvent), INFINITE);
    return 7;
}

// Filled in by the new thread and read by its creator. bRan is atomic because it is also read
// before the thread is known to have ended; the plain fields are read after the wait.
struct CRunRecord
{
    std::atomic<bool> bRan{false};
    DWORD dwThreadId = 0;
    int nNice = 0;
};

DWORD RecordRun(LPVOID pRecord)
{
    auto* pRun = static_cast<CRunRecord*>(pRecord);
    // bRan is stored last, so a reader that sees it true also sees the id and the nice value.
    pRun->dwThreadId = GetCurrentThreadId();
    // On Linux nice values belong to threads, and 0 names the caller, so this is the thread's own
    // value.
    pRun->nNice = getpriority(PRIO_PROCESS, 0);
    pRun->bRan = true;
    return 0;
}

} // namespace

TEST(Thread, ExitCodeIsStillActiveUntilTheFunctionReturns)
{
    // Manual reset and unset at the start: the thread blocks until SetEvent, and the event then
    // stays set.
    HANDLE hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = CreateThread(nullptr, 0, WaitForEventThenReturn7, hGo, 0, nullptr);
    ASSERT_NE(nullptr, hThread);

    DWORD dwCode = 0;
    ASSERT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(STILL_ACTIVE, dwCode);
    // The timed wait must run out, as the thread is still blocked on hGo.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThread, 20));

    SetEvent(hGo);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    ASSERT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(7u, dwCode);
    // A finished thread stays signalled.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 0));
    CloseHandle(hThread);
    CloseHandle(hGo);
}

TEST(Thread, SuspendedThreadRunsOnlyOnceResumed)
{
    CRunRecord run;
    DWORD dwThreadId = 0;
    HANDLE hThread = CreateThread(nullptr, 0, RecordRun, &run, CREATE_SUSPENDED, &dwThreadId);
    ASSERT_NE(nullptr, hThread);

    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThread, 20));
    EXPECT_FALSE(run.bRan);

    // The result is the suspend count before the call: 1 for a thread created suspended, and 0
    // below, once it has nothing left to resume.
    EXPECT_EQ(1u, ResumeThread(hThread));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    EXPECT_TRUE(run.bRan);
    EXPECT_EQ(0u, ResumeThread(hThread));
    // The id handed out at creation is the one the thread sees, and not the creator's.
    EXPECT_EQ(dwThreadId, run.dwThreadId);
    EXPECT_NE(GetCurrentThreadId(), dwThreadId);
    CloseHandle(hThread);
}

TEST(Thread, ClosingTheHandleLeavesTheThreadRunning)
{
    HANDLE hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hFinished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The thread reads args for the last time when it signals hFinished, so waiting for that event
    // keeps the struct alive long enough.
    struct CArgs { HANDLE hGo; HANDLE hFinished; } args{hGo, hFinished};
    HANDLE hThread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        auto* pArgs = static_cast<CArgs*>(p);
        WaitForSingleObject(pArgs->hGo, INFINITE);
        SetEvent(pArgs->hFinished);
        return 0;
    }, &args, 0, nullptr);
    // hGo is still unset here, so the thread cannot have ended before its handle is closed. From
    // now on hFinished is the one sign that it went on running.
    ASSERT_TRUE(CloseHandle(hThread));

    SetEvent(hGo);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hFinished, INFINITE));
    CloseHandle(hGo);
    CloseHandle(hFinished);
}

TEST(Thread, EveryLevelIsAcceptedAndReported)
{
    // NORMAL comes again at the end so that the way back down from TIME_CRITICAL is tried too.
    const int kLevels[] = {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST,
                           THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                           THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                           THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_NORMAL};
    // The thread is held for the whole loop, so the levels are set on a live thread.
    HANDLE hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = CreateThread(nullptr, 0, WaitForEventThenReturn7, hGo, 0, nullptr);
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(hThread));
    for (int nLevel : kLevels) {
        SCOPED_TRACE(nLevel);
        // Where the system refuses a raise, the call still succeeds.
        EXPECT_TRUE(SetThreadPriority(hThread, nLevel));
        EXPECT_EQ(nLevel, GetThreadPriority(hThread));
    }
    SetEvent(hGo);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    CloseHandle(hGo);
}

TEST(Thread, ValueThatIsNoLevelIsRefusedAndChangesNothing)
{
    HANDLE hThread = CreateThread(nullptr, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, nullptr);
    // Starting from a level other than the default shows that a refused value neither takes effect
    // nor resets the thread to NORMAL.
    ASSERT_TRUE(SetThreadPriority(hThread, THREAD_PRIORITY_HIGHEST));
    // 3 lies between HIGHEST (2) and TIME_CRITICAL (15) and names no level.
    EXPECT_FALSE(SetThreadPriority(hThread, 3));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(hThread));
    // A suspended thread does not end by itself; without this the INFINITE wait would hang.
    ResumeThread(hThread);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
}

// Lowering is always allowed, so the idle level must reach the system's scheduler, and a
// priority given while suspended must hold when the thread runs.
TEST(Thread, IdlePriorityGivenWhileSuspendedIsTheLowestNiceValue)
{
    CRunRecord run;
    HANDLE hThread = CreateThread(nullptr, 0, RecordRun, &run, CREATE_SUSPENDED, nullptr);
    ASSERT_TRUE(SetThreadPriority(hThread, THREAD_PRIORITY_IDLE));
    ResumeThread(hThread);
    WaitForSingleObject(hThread, INFINITE);
    // 19 is the top of the nice scale, so the exact value holds even when the process itself runs
    // niced.
    EXPECT_EQ(19, run.nNice);
    CloseHandle(hThread);
}

TEST(Thread, PseudoHandleActsOnTheCallingThread)
{
    struct CSeen { int nBefore = 0; int nAfter = 0; BOOL bSet = FALSE; int nNice = 0; } seen;
    HANDLE hThread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        auto* pSeen = static_cast<CSeen*>(p);
        pSeen->nBefore = GetThreadPriority(GetCurrentThread());
        pSeen->bSet = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
        pSeen->nAfter = GetThreadPriority(GetCurrentThread());
        pSeen->nNice = getpriority(PRIO_PROCESS, 0);
        return 0;
    }, &seen, 0, nullptr);
    WaitForSingleObject(hThread, INFINITE);
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, seen.nBefore);
    EXPECT_TRUE(seen.bSet);
    EXPECT_EQ(THREAD_PRIORITY_LOWEST, seen.nAfter);
    EXPECT_GE(seen.nNice, 10);   // lowered at least that far (the process may run niced)
    // The creator reads the level the thread gave itself through its handle.
    EXPECT_EQ(THREAD_PRIORITY_LOWEST, GetThreadPriority(hThread));
    CloseHandle(hThread);
    // Closing the pseudo handle reports success although there is nothing to close.
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
}

TEST(Thread, ClosedOrForeignHandlesAreRefused)
{
    HANDLE hThread = CreateThread(nullptr, 0, ReturnParameter, nullptr, 0, nullptr);
    WaitForSingleObject(hThread, INFINITE);
    ASSERT_TRUE(CloseHandle(hThread));

    // Cleared first, so the code read below must come from the failed CloseHandle.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(hThread));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    // The stale value is tried on the other calls before a new handle is created, since a new one
    // might be given the same value.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(hThread, 0));
    DWORD dwCode = 0;
    EXPECT_FALSE(GetExitCodeThread(hThread, &dwCode));
    // All bits set is the failure result; 0 would be a valid suspend count.
    EXPECT_EQ(0xFFFFFFFFu, ResumeThread(hThread));
    EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, GetThreadPriority(hThread));

    // An event is no thread.
    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(SetThreadPriority(hEvent, THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    CloseHandle(hEvent);

    // Without a function to run, no thread is made and the handle is null.
    EXPECT_EQ(nullptr, CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr));
}

// The process's policy is its main thread's: a thread that raised itself to time critical (FIFO
// where the system allows it) still answers for the process, not for itself.
TEST(Thread, RealTimeIsThePolicyOfTheProcessNotOfTheCallingThread)
{
    // On Linux the process id is also the main thread's id, so this asks for the main thread's
    // policy. The reset-on-fork flag can be mixed into the result and has to be masked off before
    // comparing.
    const int nMainPolicy = sched_getscheduler(getpid()) & ~SCHED_RESET_ON_FORK;
    const BOOL bMainRealTime =
        (nMainPolicy == SCHED_FIFO || nMainPolicy == SCHED_RR) ? TRUE : FALSE;
    EXPECT_EQ(bMainRealTime, IsProcessRealTime());

    // Both start at -1, which is neither a policy nor TRUE or FALSE, so a field the thread did not
    // write fails the checks below.
    struct CSeen { int nPolicy = -1; BOOL bRealTime = -1; } seen;
    HANDLE hThread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        auto* pSeen = static_cast<CSeen*>(p);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        // 0 means the calling thread here, unlike the getpid() query above. A failed query gives
        // -1.
        pSeen->nPolicy = sched_getscheduler(0);
        pSeen->bRealTime = IsProcessRealTime();
        return 0;
    }, &seen, 0, nullptr);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    EXPECT_NE(-1, seen.nPolicy);
    EXPECT_EQ(bMainRealTime, seen.bRealTime);
}
