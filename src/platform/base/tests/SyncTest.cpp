/*
 * Checks events, mutexes, critical sections and interlocked operations against the rules of the
 * Win32 calls they carry. Most tests put an object into a known state, let another thread (in one
 * case another process) act on it, and read the outcome after a join or a wait on the thread's
 * handle, so results need no locking of their own. Waits of zero only poll the state, though on an
 * auto-reset event or a mutex a successful poll also takes it. Short time-outs show that something
 * stays blocked.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/base/CriticalSection.h"
#include "platform/base/Interlocked.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

namespace {

// Closes the handles of a test whatever it asserts.
struct CHandles
{
    // Every handle here is closed once by the destructor, so a handle that a test closes itself
    // must not be added.
    std::vector<HANDLE> handles;
    ~CHandles()
    {
        for (HANDLE h : handles)
            CloseHandle(h);
    }
    // Returns the handle it was given, so a create call can be wrapped where it stands.
    HANDLE Add(HANDLE h)
    {
        handles.push_back(h);
        return h;
    }
    // An unnamed event, registered for closing. With false for bManualReset, one successful wait
    // takes the signal.
    HANDLE Event(bool bManualReset, bool bSignalled = false)
    {
        return Add(CreateEvent(nullptr, bManualReset, bSignalled, nullptr));
    }
};

} // namespace

// The set may come before the thread has begun to wait. The event then stays signalled until the
// wait takes it, so the test does not depend on timing.
TEST(Event, SetWakesAThreadWaitingWithoutTimeOut)
{
    CHandles h;
    HANDLE hEvent = h.Event(false);
    // Starts as a value that the wait must replace, so a wait that never answered cannot pass for
    // success.
    DWORD dwResult = WAIT_FAILED;
    std::thread waiter([&] { dwResult = WaitForSingleObject(hEvent, INFINITE); });
    ASSERT_TRUE(SetEvent(hEvent));
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, dwResult);
}

// A poll and a real time-out, for one object and for several, both as wait-any and as wait-all.
TEST(Event, UnsignalledWaitTimesOut)
{
    CHandles h;
    HANDLE hEvent = h.Event(true);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 20));
    HANDLE hBoth[] = {hEvent, h.Event(false)};
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, hBoth, FALSE, 20));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, hBoth, TRUE, 20));
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    CHandles h;
    HANDLE hEvent = h.Event(true, true);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvent, 0));
    // The same wait again: the first must not have used up the signal.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvent, 0));
    ASSERT_TRUE(ResetEvent(hEvent));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 0));
}

TEST(Event, ManualResetReleasesEveryWaiter)
{
    CHandles h;
    HANDLE hEvent = h.Event(true);
    std::vector<DWORD> results(4, WAIT_FAILED);
    std::vector<std::thread> waiters;
    // The lambda holds a reference to its own element of results. The vector has its full size
    // before the first thread starts and never grows, so these references stay valid.
    for (DWORD& dwResult : results)
        waiters.emplace_back([&] { dwResult = WaitForSingleObject(hEvent, INFINITE); });
    // Some threads may not have reached their wait yet. A manual-reset event stays signalled, so
    // late ones pass as well.
    SetEvent(hEvent);
    for (std::thread& waiter : waiters)
        waiter.join();
    for (DWORD dwResult : results)
        EXPECT_EQ(WAIT_OBJECT_0, dwResult);
}

// Whether the waiters block before or after the set, one set lets exactly one of them through.
TEST(Event, AutoResetIsConsumedByOneWaitOnly)
{
    CHandles h;
    HANDLE hEvent = h.Event(false);
    std::atomic<int> nWoken{0};
    // Captures nothing so that it can serve as a plain thread function; the event and the counter
    // travel through the pointer. The pair behind it must outlive both threads, which the wait-all
    // near the end ensures.
    auto wait = [](LPVOID p) -> DWORD {
        auto* pArgs = static_cast<std::pair<HANDLE, std::atomic<int>*>*>(p);
        if (WaitForSingleObject(pArgs->first, INFINITE) == WAIT_OBJECT_0)
            ++*pArgs->second;
        return 0;
    };
    std::pair<HANDLE, std::atomic<int>*> args{hEvent, &nWoken};
    HANDLE hThreads[] = {h.Add(CreateThread(nullptr, 0, wait, &args, 0, nullptr)),
                         h.Add(CreateThread(nullptr, 0, wait, &args, 0, nullptr))};
    SetEvent(hEvent);
    const DWORD dwFirst = WaitForMultipleObjects(2, hThreads, FALSE, INFINITE);
    // Also guards the index below: dwFirst is 0 or 1, and 1 - dwFirst is the other thread.
    ASSERT_LT(dwFirst, WAIT_OBJECT_0 + 2);
    // The counter is raised before the thread returns, so it is up to date once the thread's
    // handle is signalled.
    EXPECT_EQ(1, nWoken.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThreads[1 - dwFirst], 30));

    SetEvent(hEvent);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, hThreads, TRUE, INFINITE));
    EXPECT_EQ(2, nWoken.load());
    // Two sets and two waits: nothing is left over.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 0));
}

// Event 2 is set before event 1, yet index 1 is answered first: position in the array decides, not
// the order of the sets. Each wait takes one event, so the answers are 1, then 2, then a time-out.
TEST(Event, WaitAnyAnswersTheLowestSignalledIndexAndTakesOnlyIt)
{
    CHandles h;
    HANDLE hEvents[] = {h.Event(false), h.Event(false), h.Event(false)};
    SetEvent(hEvents[2]);
    SetEvent(hEvents[1]);
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(3, hEvents, FALSE, 0));
    EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(3, hEvents, FALSE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(3, hEvents, FALSE, 0));
}

// The event is never set, so only the end of the thread, whose handle then becomes signalled, can
// end the wait.
TEST(Event, WaitAnyWakesOnAnyObjectKind)
{
    CHandles h;
    HANDLE hObjects[] = {h.Event(true), h.Add(CreateThread(nullptr, 0, [](LPVOID) -> DWORD {
        return 0;
    }, nullptr, 0, nullptr))};
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, hObjects, FALSE, INFINITE));
}

TEST(Event, WaitAllTakesNothingUntilAllAreSignalled)
{
    CHandles h;
    HANDLE hEvents[] = {h.Event(false), h.Event(false)};
    SetEvent(hEvents[0]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, hEvents, TRUE, 20));
    // The first auto-reset event is still signalled: the failed wait took nothing.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvents[0], 0));

    // Set again because the single wait just above took it.
    SetEvent(hEvents[0]);
    SetEvent(hEvents[1]);
    // Success takes both auto-reset events at once, as the two polls below confirm.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, hEvents, TRUE, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvents[0], 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvents[1], 0));
}

// While a wait-all blocks, a single wait on one of its events may take that event away; the
// wait-all must then go on waiting instead of taking half.
TEST(Event, BlockedWaitAllLeavesItsSignalledEventsToOthers)
{
    CHandles h;
    HANDLE hEvents[] = {h.Event(false), h.Event(true)};
    DWORD dwResult = WAIT_FAILED;
    // Can finish only when both events are signalled at the same moment, wherever the thread has
    // got to by then.
    std::thread waiter([&] { dwResult = WaitForMultipleObjects(2, hEvents, TRUE, INFINITE); });
    SetEvent(hEvents[0]);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvents[0], INFINITE));
    // Event 0 has already been taken, so this leaves the wait-all with the other half only and it
    // must go on waiting.
    SetEvent(hEvents[1]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvents[0], 0));
    // Now both are signalled. The wait-all consumes the auto-reset event and leaves the
    // manual-reset one set, which the last two polls check.
    SetEvent(hEvents[0]);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, dwResult);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvents[0], 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvents[1], 0));
}

// A duplicate is the same event, and it outlives the handle it was made from.
TEST(Event, DuplicateKeepsTheEventAfterTheOriginalCloses)
{
    CHandles h;
    // Not added to h, because the test closes this handle itself.
    HANDLE hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hDuplicate = h.Add(DuplicateHandle(hEvent));
    ASSERT_NE(nullptr, hDuplicate);
    ASSERT_NE(hEvent, hDuplicate);
    ASSERT_TRUE(SetEvent(hEvent));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hDuplicate, 0));
    ASSERT_TRUE(CloseHandle(hEvent));
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(hEvent, 0));
    ASSERT_TRUE(SetEvent(hDuplicate));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hDuplicate, 0));
    // Clears the code left by the failed wait above, so the error checked below comes from
    // DuplicateHandle.
    SetLastError(0);
    EXPECT_EQ(nullptr, DuplicateHandle(hEvent));
    EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
}

// The events are signalled from the start, so a call that wrongly accepted its arguments would
// succeed and not just time out.
TEST(Event, BadWaitArgumentsFail)
{
    CHandles h;
    HANDLE hEvent = h.Event(true, true);
    HANDLE hSecond = h.Add(CreateEvent(nullptr, TRUE, TRUE, "SyncTest.twice"));
    // A second handle to the same named event. The wait-all check must therefore compare the
    // objects, not only the handle values.
    HANDLE hSame = h.Add(CreateEvent(nullptr, TRUE, TRUE, "SyncTest.twice"));
    std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, hEvent);
    struct CCase { const char* szName; DWORD nCount; const HANDLE* pHandles; BOOL bWaitAll; DWORD dwError; };
    const HANDLE hTwiceByHandle[] = {hEvent, hEvent};
    const HANDLE hTwiceByObject[] = {hSecond, hSame};
    const HANDLE hWithBad[] = {hEvent, reinterpret_cast<HANDLE>(0x7ff0)};
    const CCase kCases[] = {
        {"no handles", 0, tooMany.data(), FALSE, ERROR_INVALID_PARAMETER},
        {"null array", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
        {"too many", MAXIMUM_WAIT_OBJECTS + 1, tooMany.data(), FALSE, ERROR_INVALID_PARAMETER},
        {"same handle, wait all", 2, hTwiceByHandle, TRUE, ERROR_INVALID_PARAMETER},
        {"same object, wait all", 2, hTwiceByObject, TRUE, ERROR_INVALID_PARAMETER},
        {"a bad handle", 2, hWithBad, FALSE, ERROR_INVALID_HANDLE},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Reset for each case, so that an error left by the one before cannot satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(c.nCount, c.pHandles, c.bWaitAll, 0));
        EXPECT_EQ(c.dwError, GetLastError());
    }
    // Wait-any accepts the same object twice.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, hTwiceByHandle, FALSE, 0));
}

TEST(Event, NamedEventIsSharedWithinTheProcess)
{
    CHandles h;
    HANDLE hFirst = h.Add(CreateEvent(nullptr, TRUE, FALSE, "SyncTest.shared"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    HANDLE hSecond = h.Add(CreateEvent(nullptr, FALSE, TRUE, "SyncTest.shared"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    ASSERT_NE(hFirst, hSecond);
    // The second creation's arguments were ignored: not signalled, manual reset.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hSecond, 0));
    SetEvent(hFirst);
    // A set through one handle is seen through the other. The second wait succeeds too, which
    // shows that the event kept its manual reset.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hSecond, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hSecond, 0));

    // A mutex cannot take a name an event has.
    EXPECT_EQ(nullptr, CreateMutex(nullptr, FALSE, "SyncTest.shared"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    // The handle is valid but belongs to an event, so releasing it as a mutex fails.
    EXPECT_FALSE(ReleaseMutex(hFirst));
}

// Created as owned, the mutex is held once, and the wait makes it twice. It takes two releases to
// free it, and a third fails because the thread is no longer the owner.
TEST(Mutex, OwnerReentersAndOthersWaitUntilFullyReleased)
{
    CHandles h;
    HANDLE hMutex = h.Add(CreateMutex(nullptr, TRUE, nullptr));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hMutex, 0));

    DWORD dwOther = WAIT_FAILED;
    BOOL bOtherRelease = TRUE;
    // Joined at once, so dwOther and bOtherRelease are final when read. This thread can neither
    // take the mutex nor release it for its owner.
    std::thread([&] {
        dwOther = WaitForSingleObject(hMutex, 0);
        bOtherRelease = ReleaseMutex(hMutex);
    }).join();
    EXPECT_EQ(WAIT_TIMEOUT, dwOther);
    EXPECT_FALSE(bOtherRelease);

    ASSERT_TRUE(ReleaseMutex(hMutex));
    std::thread([&] { dwOther = WaitForSingleObject(hMutex, 0); }).join();
    EXPECT_EQ(WAIT_TIMEOUT, dwOther);   // still held once

    ASSERT_TRUE(ReleaseMutex(hMutex));
    EXPECT_FALSE(ReleaseMutex(hMutex));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
}

// An owner that ends without releasing leaves the mutex to the next waiter, who does own it but is
// told by WAIT_ABANDONED that the last owner never finished.
TEST(Mutex, IsAbandonedWhenItsOwnerEnds)
{
    CHandles h;
    HANDLE hMutex = h.Add(CreateMutex(nullptr, FALSE, nullptr));
    // Threads of either kind leave it abandoned.
    std::thread([&] { WaitForSingleObject(hMutex, 0); }).join();
    EXPECT_EQ(WAIT_ABANDONED, WaitForSingleObject(hMutex, 0));
    // Succeeds because the abandoned wait gave ownership. Without this release the next thread
    // could not take the mutex.
    ASSERT_TRUE(ReleaseMutex(hMutex));

    // The wait's result becomes the thread's exit code, which shows below that the thread did get
    // the mutex before it ended.
    HANDLE hThread = h.Add(CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        return WaitForSingleObject(static_cast<HANDLE>(p), 0);
    }, hMutex, 0, nullptr));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    DWORD dwTaken = WAIT_FAILED;
    GetExitCodeThread(hThread, &dwTaken);
    EXPECT_EQ(WAIT_OBJECT_0, dwTaken);
    // Already abandoned when the thread's handle is signalled.
    HANDLE hObjects[] = {h.Event(false), hMutex};
    // The answer carries the index as well: the mutex is at position 1.
    EXPECT_EQ(WAIT_ABANDONED_0 + 1, WaitForMultipleObjects(2, hObjects, FALSE, 0));
    // Taken once, the abandonment is over.
    ASSERT_TRUE(ReleaseMutex(hMutex));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hMutex, 0));
    ReleaseMutex(hMutex);
}

TEST(Mutex, WaitingThreadGetsItWhenReleased)
{
    CHandles h;
    HANDLE hMutex = h.Add(CreateMutex(nullptr, TRUE, nullptr));
    DWORD dwResult = WAIT_FAILED;
    std::thread waiter([&] {
        dwResult = WaitForSingleObject(hMutex, INFINITE);
        ReleaseMutex(hMutex);
    });
    // Works whether or not the waiter is already blocked; if it is late, it finds the mutex free.
    ReleaseMutex(hMutex);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, dwResult);
}

// The name exists as long as some handle to it is open, whichever was opened first. After the last
// one closes, opening fails and creating starts afresh.
TEST(Mutex, NamedMutexIsSeenBySecondHolderUntilAllHandlesClose)
{
    const char* szName = "Tonvale SyncTest 1.0";
    HANDLE hFirst = CreateMutex(nullptr, FALSE, szName);
    ASSERT_NE(nullptr, hFirst);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    // The name appears in a lock file with its spaces written as %20. The variable for the
    // configuration folder must be set when the test runs.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::getenv("TONVALE_CONFIG_DIR"))
                                        / "mutex-Tonvale%20SyncTest%201.0.lock"));

    HANDLE hSecond = CreateMutex(nullptr, TRUE, szName);
    ASSERT_NE(nullptr, hSecond);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // bInitialOwner of an opened mutex is ignored.
    DWORD dwOther = WAIT_FAILED;
    // Another thread can take the mutex, which it could not if the second create call had made
    // this thread the owner.
    std::thread([&] {
        dwOther = WaitForSingleObject(hFirst, 0);
        ReleaseMutex(hFirst);
    }).join();
    EXPECT_EQ(WAIT_OBJECT_0, dwOther);

    HANDLE hOpened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, szName);
    EXPECT_NE(nullptr, hOpened);
    CloseHandle(hOpened);
    CloseHandle(hFirst);
    HANDLE hThird = CreateMutex(nullptr, FALSE, szName);   // hSecond still holds the name
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    CloseHandle(hThird);
    CloseHandle(hSecond);

    EXPECT_EQ(nullptr, OpenMutex(MUTEX_ALL_ACCESS, FALSE, szName));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    HANDLE hAgain = CreateMutex(nullptr, FALSE, szName);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    CloseHandle(hAgain);
}

// Another process holds the name: this one sees it exist until that process ends.
TEST(Mutex, NamedMutexIsSeenAcrossProcesses)
{
    const char* szName = "Tonvale SyncTest cross";
    // One pipe tells the parent that the child has the mutex; the other keeps the child alive
    // until the parent closes its end.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(0, pipe(toParent));
    ASSERT_EQ(0, pipe(toChild));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must close its own copy of the toChild write end, or its read below would
        // never see the end of the pipe.
        close(toParent[0]);
        close(toChild[1]);
        HANDLE hMutex = CreateMutex(nullptr, FALSE, szName);
        const char chState = hMutex && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
        // _exit ends the child without running the exit handlers it inherited from the test
        // program.
        if (write(toParent[1], &chState, 1) != 1)
            _exit(1);
        char chIgnored;
        while (read(toChild[0], &chIgnored, 1) > 0) {
        }
        _exit(0);   // the lock goes with the process, handle still open
    }
    close(toParent[1]);
    close(toChild[0]);
    char chState = 0;
    // Blocks until the child has tried to create the mutex, so the checks below cannot run too
    // early.
    ASSERT_EQ(1, read(toParent[0], &chState, 1));
    EXPECT_EQ('y', chState);

    HANDLE hOpened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, szName);
    EXPECT_NE(nullptr, hOpened);
    HANDLE hCreated = CreateMutex(nullptr, TRUE, szName);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    CloseHandle(hOpened);
    CloseHandle(hCreated);

    // Ends the child's read loop. Waiting for the process afterwards makes sure it is gone before
    // the name is looked up again.
    close(toChild[1]);
    int nStatus = 0;
    ASSERT_EQ(child, waitpid(child, &nStatus, 0));
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    close(toParent[0]);

    EXPECT_EQ(nullptr, OpenMutex(MUTEX_ALL_ACCESS, FALSE, szName));
    HANDLE hMine = CreateMutex(nullptr, FALSE, szName);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    CloseHandle(hMine);
}

// The probes run on other threads, since the owning thread would get in every time. Two entries
// need two leaves before anyone else can enter.
TEST(CriticalSection, WinApiSectionIsRecursiveAndExcludesOthers)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    BOOL bOther = TRUE;
    std::thread([&] { bOther = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(bOther);

    LeaveCriticalSection(&cs);
    std::thread([&] { bOther = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(bOther);   // still entered once

    LeaveCriticalSection(&cs);
    std::thread([&] {
        bOther = TryEnterCriticalSection(&cs);
        // This probe succeeds and must leave on its own thread, so that the section is free when
        // it is deleted.
        if (bOther)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(bOther);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSection, SingleLockHoldsForItsScope)
{
    CCriticalSection cs;
    // Tries once, without waiting, from a fresh thread and gives the lock back if it got it, so it
    // can be called repeatedly without changing the state.
    auto otherGets = [&] {
        BOOL bGot = FALSE;
        std::thread([&] {
            bGot = cs.Lock(0);
            if (bGot)
                cs.Unlock();
        }).join();
        return bGot;
    };
    {
        CSingleLock lock(&cs, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        {
            // Without the second argument the constructor only ties the object to the section and
            // takes nothing.
            CSingleLock inner(&cs);
            EXPECT_FALSE(inner.IsLocked());
            EXPECT_TRUE(inner.Lock());   // the same thread enters again
            EXPECT_TRUE(inner.Lock());   // no second count from one lock object
        }
        EXPECT_FALSE(otherGets());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.Unlock());
        // Free after a single Unlock of the outer lock, which shows that the inner one gave back
        // everything it took, despite its two Lock calls.
        EXPECT_TRUE(otherGets());
        // Locked again so that leaving the scope has something to release, which the last check
        // confirms.
        EXPECT_TRUE(lock.Lock(20));
    }
    EXPECT_TRUE(otherGets());
}

TEST(CriticalSection, TimedLockGivesUpWhileAnotherThreadHoldsIt)
{
    CCriticalSection cs;
    HANDLE hHeld = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        CSingleLock lock(&cs, TRUE);
        SetEvent(hHeld);
        WaitForSingleObject(hDone, INFINITE);
    });
    // Without this the test could take the section before the holder does, and the timed lock
    // would succeed.
    WaitForSingleObject(hHeld, INFINITE);
    CSingleLock lock(&cs);
    EXPECT_FALSE(lock.Lock(20));
    EXPECT_FALSE(lock.IsLocked());
    SetEvent(hDone);
    // The holder's lock is released when its function ends, so after the join a lock without
    // waiting must succeed.
    holder.join();
    EXPECT_TRUE(lock.Lock(0));
    CloseHandle(hHeld);
    CloseHandle(hDone);
}

// Increment and decrement answer the new value; the exchanges answer the old one. Adding -7 to 5
// answers 5 and leaves -2. The compare-exchange takes the new value before the expected one:
// expecting 39 changes nothing, expecting 40 stores 1.
TEST(Interlocked, OperationsAnswerAsWin32)
{
    volatile LONG nValue = 5;
    EXPECT_EQ(6, InterlockedIncrement(&nValue));
    EXPECT_EQ(5, InterlockedDecrement(&nValue));
    EXPECT_EQ(5, InterlockedExchangeAdd(&nValue, -7));
    EXPECT_EQ(-2, nValue);
    EXPECT_EQ(-2, InterlockedExchange(&nValue, 40));
    EXPECT_EQ(40, InterlockedCompareExchange(&nValue, 1, 39));
    EXPECT_EQ(40, nValue);
    EXPECT_EQ(40, InterlockedCompareExchange(&nValue, 1, 40));
    EXPECT_EQ(1, nValue);
    // The largest positive value wraps round to the most negative one.
    LONG nTop = 0x7FFFFFFF;
    EXPECT_EQ(static_cast<LONG>(0x80000000), InterlockedIncrement(&nTop));
}

TEST(Interlocked, CountersStayExactUnderContention)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    volatile LONG nCount = 0;
    volatile LONG nSum = 0;
    volatile LONG nSpin = 0;   // a lock made of compare-exchange
    // A plain variable, raised only while nSpin is held. It comes out exact only if the
    // compare-exchange lets in one thread at a time and the exchange makes its write visible to
    // the next.
    LONG nGuarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Up, down and up again: each round adds one to nCount.
                InterlockedIncrement(&nCount);
                InterlockedExchangeAdd(&nSum, 3);
                InterlockedDecrement(&nCount);
                InterlockedIncrement(&nCount);
                while (InterlockedCompareExchange(&nSpin, 1, 0) != 0) {
                }
                ++nGuarded;
                InterlockedExchange(&nSpin, 0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 8 threads of 20000 rounds give 160000, and 480000 for the sum raised by 3; a single lost
    // update would show.
    EXPECT_EQ(kThreads * kRounds, nCount);
    EXPECT_EQ(3 * kThreads * kRounds, nSum);
    EXPECT_EQ(kThreads * kRounds, nGuarded);
}
