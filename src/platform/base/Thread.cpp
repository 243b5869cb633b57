/*
 * Runs Win32-style threads on top of detached pthreads. CreateThread builds a CThreadObject, hands
 * the new pthread its own reference and waits until ThreadMain has recorded its kernel id;
 * ThreadMain then waits for the suspend count to reach 0, runs the start routine and marks the
 * object finished, which wakes waiters. The other calls find the object through its handle, or
 * through a thread-local pointer for the calling thread, and read or change its state under
 * KernelLock(). Threads not made by CreateThread have no object and keep their priority in a
 * thread-local variable.
 */
#include "platform/base/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>

#include "platform/base/KernelObject.h"
#include "platform/base/MessageQueue.h"

namespace {

// FIFO priority of a time-critical thread: above every normal thread, below the audio
// servers' own real-time threads, so the program cannot starve the sound system.
constexpr int kFifoPriority = 10;

// Shared by the handle and the running thread, each through its own shared_ptr, so closing the
// handle early does not pull the object from under ThreadMain.
class CThreadObject final : public CKernelObject
{
public:
    CThreadObject(LPTHREAD_START_ROUTINE pfnStart, LPVOID pParameter, DWORD nSuspendCount)
        : m_pfnStart(pfnStart), m_pParameter(pParameter), m_nSuspendCount(nSuspendCount) {}

    // Ignores which thread is asking, and m_bFinished is never reset, so a finished thread stays
    // signalled for every later wait.
    bool IsSignalledLocked(DWORD) const override { return m_bFinished; }
    // Caller holds KernelLock(). The exit code and the flag are set before the wake, so a woken
    // waiter finds both in place.
    void FinishLocked(DWORD dwExitCode)
    {
        m_dwExitCode = dwExitCode;
        m_bFinished = true;
        WakeWaitersLocked();
    }

    const LPTHREAD_START_ROUTINE m_pfnStart;
    const LPVOID m_pParameter;
    // All below guarded by KernelLock().
    DWORD m_nSuspendCount;
    // Also the id that priority calls hand to the scheduler, valid for that only until m_bFinished
    // is set.
    DWORD m_dwThreadId = 0;          // set by the thread before CreateThread returns
    bool m_bStarted = false;
    bool m_bFinished = false;
    DWORD m_dwExitCode = STILL_ACTIVE;
    int m_nPriority = THREAD_PRIORITY_NORMAL;
    // One condition serves two waits, CreateThread's and ThreadMain's, hence notify_all and a
    // predicate on each side.
    std::condition_variable m_stateChanged;   // m_bStarted set, m_nSuspendCount reached 0
};

// 0 means not asked for yet; GetCurrentThreadId fills it once per thread.
thread_local DWORD t_dwThreadId = 0;
thread_local CThreadObject* t_pSelf = nullptr;   // null on threads not made by CreateThread
thread_local int t_nForeignPriority = THREAD_PRIORITY_NORMAL;

bool IsPriorityLevel(int nPriority)
{
    // The levels have gaps (nothing between -15 and -2, or between 2 and 15), so a range check
    // would not do.
    switch (nPriority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

int NiceOf(int nPriority)
{
    switch (nPriority) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    // Covers THREAD_PRIORITY_NORMAL; callers have already turned away values that are no level.
    default: return 0;
    }
}

// Sets the nice value of thread tid; when the system refuses, goes as far towards it as
// RLIMIT_NICE allows, and otherwise leaves the thread as it is.
void SetNice(pid_t tid, int nNice)
{
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nNice) == 0)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    // RLIMIT_NICE counts upwards from nice 20: a limit of 25 gives a floor of -5, so a request for
    // -10 on a thread at 0 ends at -5. With a limit of 0 the floor is 20, never below the current
    // value, and nothing changes.
    const int nFloor = 20 - static_cast<int>(limit.rlim_cur);
    // getpriority can validly return -1, so only errno tells an error from a nice value.
    errno = 0;
    const int nCurrent = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno == 0 && nFloor > nNice && nFloor < nCurrent)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nFloor);
}

void ApplyPriority(pid_t tid, int nPriority)
{
    sched_param param{};
    if (nPriority == THREAD_PRIORITY_TIME_CRITICAL) {
        param.sched_priority = kFifoPriority;
        // If FIFO is refused, control falls through to SetNice with -20, the nearest the normal
        // policy offers.
        if (sched_setscheduler(tid, SCHED_FIFO, &param) == 0)
            return;
    } else if (sched_getscheduler(tid) != SCHED_OTHER) {
        // Leaves the real-time policy first, as a nice value has no effect under FIFO. SCHED_OTHER
        // requires a static priority of 0, which the zeroed param holds.
        sched_setscheduler(tid, SCHED_OTHER, &param);
    }
    SetNice(tid, NiceOf(nPriority));
}

void* ThreadMain(void* pStart)
{
    // Takes over the reference allocated by CreateThread and frees its heap holder; the local copy
    // keeps the object alive until this function ends.
    const std::shared_ptr<CThreadObject> pSelf = std::move(*static_cast<std::shared_ptr<CThreadObject>*>(pStart));
    delete static_cast<std::shared_ptr<CThreadObject>*>(pStart);
    t_pSelf = pSelf.get();
    const DWORD dwThreadId = GetCurrentThreadId();
    // Linux threads inherit their creator's nice value; a Win32 thread starts at normal.
    SetNice(static_cast<pid_t>(dwThreadId), 0);
    {
        std::unique_lock lock(KernelLock());
        pSelf->m_dwThreadId = dwThreadId;
        // Set only after the nice value was reset: CreateThread returns the handle after this, so
        // a priority set through it cannot be overwritten by that reset.
        pSelf->m_bStarted = true;
        pSelf->m_stateChanged.notify_all();
        // Releases the lock while suspended. The kernel thread already exists here, so its
        // priority can be set before it is resumed.
        pSelf->m_stateChanged.wait(lock, [&] { return pSelf->m_nSuspendCount == 0; });
    }
    const DWORD dwExitCode = pSelf->m_pfnStart(pSelf->m_pParameter);

    // What the thread leaves behind goes before its handle is signalled, as on Win32.
    AbandonMutexesOwnedBy(dwThreadId);
    DestroyThreadMessageQueue();
    {
        std::lock_guard guard(KernelLock());
        pSelf->FinishLocked(dwExitCode);
    }
    // Cleared before pSelf drops its reference, so code that runs later in the thread's exit does
    // not reach a destroyed object.
    t_pSelf = nullptr;
    return nullptr;
}

// Caller holds KernelLock(). A thread that has finished keeps its last priority on record.
void SetPriorityLocked(CThreadObject& thread, int nPriority)
{
    // The thread sets m_bFinished under the same lock while still alive, so an unfinished thread's
    // id is still its own. After that the kernel may give the id to another thread, which must not
    // be touched.
    if (!thread.m_bFinished)
        ApplyPriority(static_cast<pid_t>(thread.m_dwThreadId), nPriority);
    thread.m_nPriority = nPriority;
}

} // namespace

HANDLE CreateThread(LPVOID, std::size_t dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, DWORD* lpThreadId)
{
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pThread = std::make_shared<CThreadObject>(
        lpStartAddress, lpParameter, (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins these threads; completion is reported through the object, so the pthread frees
    // its own resources.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Not the creator's policy: a thread made by a time-critical one starts normal.
    sched_param param{};
    // Without explicit scheduling the policy set below would be ignored in favour of the
    // creator's.
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_OTHER);
    pthread_attr_setschedparam(&attr, &param);
    std::size_t nDefaultStack = 0;
    pthread_attr_getstacksize(&attr, &nDefaultStack);
    if (dwStackSize > nDefaultStack)
        pthread_attr_setstacksize(&attr, dwStackSize);

    // A successful pthread_create passes ownership of this holder to ThreadMain; on failure it is
    // still ours and is deleted below.
    auto* pStart = new std::shared_ptr<CThreadObject>(pThread);
    pthread_t thread;
    const int nError = pthread_create(&thread, &attr, ThreadMain, pStart);
    pthread_attr_destroy(&attr);
    if (nError != 0) {
        delete pStart;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DWORD dwThreadId = 0;
    {
        std::unique_lock lock(KernelLock());
        // Happens for suspended threads too, since ThreadMain sets m_bStarted before it looks at
        // the suspend count. KernelLock() must not be held by the caller, or the new thread could
        // not get this far.
        pThread->m_stateChanged.wait(lock, [&] { return pThread->m_bStarted; });
        dwThreadId = pThread->m_dwThreadId;
    }
    if (lpThreadId)
        *lpThreadId = dwThreadId;
    return NewHandle(std::move(pThread));
}

DWORD ResumeThread(HANDLE hThread)
{
    const std::shared_ptr<CThreadObject> pThread = ObjectFromHandleAs<CThreadObject>(hThread);
    if (!pThread)
        return 0xFFFFFFFF;
    std::lock_guard guard(KernelLock());
    const DWORD nPrevious = pThread->m_nSuspendCount;
    // A count of 0 stays 0, so resuming a running thread is harmless and returns 0. A thread
    // created suspended goes from 1 to 0, and the call returns 1.
    if (nPrevious > 0 && --pThread->m_nSuspendCount == 0)
        pThread->m_stateChanged.notify_all();
    return nPrevious;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    if (!IsPriorityLevel(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No CThreadObject exists for this thread, so its level lives in a thread-local that needs no
    // lock.
    if (hThread == GetCurrentThread() && !t_pSelf) {
        ApplyPriority(static_cast<pid_t>(GetCurrentThreadId()), nPriority);
        t_nForeignPriority = nPriority;
        return TRUE;
    }
    std::shared_ptr<CThreadObject> pThread;
    CThreadObject* pTarget = t_pSelf;   // alive while this thread runs
    if (hThread != GetCurrentThread()) {
        // The shared_ptr keeps the target alive through the call even if its handle is closed
        // meanwhile.
        pThread = ObjectFromHandleAs<CThreadObject>(hThread);
        if (!pThread)
            return FALSE;
        pTarget = pThread.get();
    }
    std::lock_guard guard(KernelLock());
    SetPriorityLocked(*pTarget, nPriority);
    return TRUE;
}

int GetThreadPriority(HANDLE hThread)
{
    if (hThread == GetCurrentThread() && !t_pSelf)
        return t_nForeignPriority;
    std::shared_ptr<CThreadObject> pThread;
    CThreadObject* pTarget = t_pSelf;
    if (hThread != GetCurrentThread()) {
        pThread = ObjectFromHandleAs<CThreadObject>(hThread);
        if (!pThread)
            return THREAD_PRIORITY_ERROR_RETURN;
        pTarget = pThread.get();
    }
    std::lock_guard guard(KernelLock());
    return pTarget->m_nPriority;
}

BOOL GetExitCodeThread(HANDLE hThread, DWORD* lpExitCode)
{
    const std::shared_ptr<CThreadObject> pThread = ObjectFromHandleAs<CThreadObject>(hThread);
    if (!pThread)
        return FALSE;
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(KernelLock());
    *lpExitCode = pThread->m_dwExitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Cached so that later calls avoid a system call; kernel thread ids are never 0, so 0 can mark
    // the empty cache.
    if (t_dwThreadId == 0)
        t_dwThreadId = static_cast<DWORD>(gettid());
    return t_dwThreadId;
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2));
}

BOOL IsProcessRealTime()
{
    // The process id is also the main thread's kernel id, so this reads the main thread's policy
    // whichever thread asks.
    const int nPolicy = sched_getscheduler(getpid());
    if (nPolicy == -1)
        return FALSE;
    // The kernel may report the reset-on-fork flag together with the policy; it is masked out so
    // that the comparison still matches.
    const int nBase = nPolicy & ~SCHED_RESET_ON_FORK;
    return (nBase == SCHED_FIFO || nBase == SCHED_RR) ? TRUE : FALSE;
}
