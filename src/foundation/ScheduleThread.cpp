#include "foundation/ScheduleThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <new>
#include <vector>

#include "foundation/Dict.h"
#include "platform/base/Clock.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"

struct CScheduleThread::Timer
{
    IScheduleClient* pClient;   // not owned
    DWORD dwDue;                // tick count
    DWORD dwPeriod;             // milliseconds
};

namespace {

// A client call in progress: of which timer, on which schedule thread.
struct CClientCall
{
    int nTimerId;
    DWORD dwThreadId;
};

// Lets a condition variable release and retake a critical section that is held once.
struct CSectionLockable
{
    CCriticalSection& cs;
    void lock() { cs.Lock(); }
    void unlock() { cs.Unlock(); }
};

} // namespace

// Shared by the object and each thread it started: a thread left behind by Stop, or still
// running when the object is destroyed, keeps it alive.
struct CScheduleThread::CState
{
    ~CState() { DeleteTimersLocked(); }

    // Caller holds cs (or is the last owner).
    void DeleteTimersLocked()
    {
        for (int i = 0; i < timers.GetCount(); ++i)
            delete timers.GetAt(i);
        timers.RemoveAll();
    }
    // Caller holds cs. Whether a client of nTimerId runs on a thread other than dwThreadId.
    bool IsCalledElsewhereLocked(int nTimerId, DWORD dwThreadId) const
    {
        return std::any_of(calls.begin(), calls.end(), [&](const CClientCall& call) {
            return call.nTimerId == nTimerId && call.dwThreadId != dwThreadId;
        });
    }
    // Caller holds cs. Index of the first timer whose id is above nTimerId.
    int IndexAfterLocked(int nTimerId) const
    {
        return SortedLowerBound(timers.GetCount(), [&](int nIndex) {
            int nId = 0;
            Timer* pTimer = nullptr;
            timers.GetEntryAt(nIndex, nId, pTimer);
            return nId <= nTimerId;
        });
    }

    // Guards everything below; held for dictionary work only, never across a client call or
    // a wait for the thread.
    CCriticalSection cs;
    std::condition_variable_any callEnded;   // an entry of calls has gone
    BOOL bIdle = TRUE;                       // the thread waits without time-out
    int nLastTimerId = 0;
    CDict<int, Timer*> timers{16};           // owned records by id, iterated in id order
    std::vector<CClientCall> calls;          // at most one per schedule thread
};

// What one started thread needs besides the shared state; it lives as long as the thread.
struct CScheduleThread::CRun
{
    CRun(std::shared_ptr<CState> pStateIn, HANDLE hWakeIn)
        : pState(std::move(pStateIn)), hWake(hWakeIn) {}
    ~CRun() { CloseHandle(hWake); }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    const std::shared_ptr<CState> pState;
    const HANDLE hWake;                // auto-reset
    std::atomic<bool> bStop{false};
};

bool IsScheduleDue(DWORD dwDue, DWORD dwNow)
{
    return static_cast<std::int32_t>(dwNow - dwDue) >= 0;
}

CScheduleThread::CScheduleThread(DWORD dwStopWaitMs)
    : m_pState(std::make_shared<CState>()), m_dwStopWaitMs(dwStopWaitMs)
{
}

CScheduleThread::~CScheduleThread()
{
    Stop();
}

BOOL CScheduleThread::Start(int nPriority)
{
    CState& state = *m_pState;
    CSingleLock lock(&state.cs, TRUE);
    if (m_hThread)
        return FALSE;
    HANDLE hWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!hWake)
        return FALSE;
    auto pRun = std::make_shared<CRun>(m_pState, hWake);
    auto* pThreadRef = new std::shared_ptr<CRun>(pRun);
    HANDLE hThread = CreateThread(nullptr, 0, ThreadProc, pThreadRef, CREATE_SUSPENDED, nullptr);
    if (!hThread) {
        delete pThreadRef;
        return FALSE;
    }
    SetThreadPriority(hThread, IsProcessRealTime() ? THREAD_PRIORITY_IDLE : nPriority);
    state.bIdle = state.timers.GetCount() == 0 ? TRUE : FALSE;
    m_hThread = hThread;
    m_pRun = std::move(pRun);
    ResumeThread(hThread);
    return TRUE;
}

void CScheduleThread::Stop()
{
    CState& state = *m_pState;
    std::shared_ptr<CRun> pRun;
    HANDLE hThread = nullptr;
    {
        // Taking the run marks the stop as under way: a second Stop returns at once, and Start
        // refuses until the handle is closed below.
        CSingleLock lock(&state.cs, TRUE);
        if (!m_pRun)
            return;
        pRun = std::move(m_pRun);
        hThread = m_hThread;
        // Under the lock the thread takes before each call: once Stop has it, no new call
        // starts, even from a thread that gets to run only after the wait below gave up.
        pRun->bStop = true;
    }
    SetEvent(pRun->hWake);
    WaitForSingleObject(hThread, m_dwStopWaitMs);

    CSingleLock lock(&state.cs, TRUE);
    state.DeleteTimersLocked();
    CloseHandle(hThread);
    m_hThread = nullptr;
}

BOOL CScheduleThread::AddTimer(IScheduleClient* pClient, DWORD dwPeriod, int& nTimerId)
{
    Timer* pTimer = pClient ? new (std::nothrow) Timer{pClient, GetTickCount() + dwPeriod, dwPeriod}
                            : nullptr;
    CState& state = *m_pState;
    CSingleLock lock(&state.cs, TRUE);
    const int nId = state.nLastTimerId + 1;
    if (!pTimer || !state.timers.Insert(nId, pTimer)) {
        lock.Unlock();
        delete pTimer;
        nTimerId = 0;
        return FALSE;
    }
    state.nLastTimerId = nId;
    if (state.bIdle)
        Resume();
    else if (m_pRun)
        SetEvent(m_pRun->hWake);   // it may fall due before the thread's current wait ends
    nTimerId = nId;
    return TRUE;
}

BOOL CScheduleThread::RemoveTimer(int nTimerId)
{
    CState& state = *m_pState;
    Timer* pTimer = nullptr;
    {
        CSingleLock lock(&state.cs, TRUE);
        if (state.timers.Lookup(nTimerId, &pTimer)) {
            state.timers.RemoveKey(nTimerId);
            if (state.timers.GetCount() == 0)
                Pause();
        }
        // Also when the record has gone already: Stop may have deleted it while a thread it
        // left behind still calls the client.
        const DWORD dwSelf = GetCurrentThreadId();
        CSectionLockable relock{state.cs};
        state.callEnded.wait(relock, [&] {
            return !state.IsCalledElsewhereLocked(nTimerId, dwSelf);
        });
    }
    delete pTimer;
    return pTimer ? TRUE : FALSE;
}

void CScheduleThread::Resume()
{
    CSingleLock lock(&m_pState->cs, TRUE);
    if (!m_pState->bIdle)
        return;
    m_pState->bIdle = FALSE;
    if (m_pRun)
        SetEvent(m_pRun->hWake);
}

void CScheduleThread::Pause()
{
    CSingleLock lock(&m_pState->cs, TRUE);
    if (m_pState->bIdle)
        return;
    m_pState->bIdle = TRUE;
    if (m_pRun)
        SetEvent(m_pRun->hWake);
}

DWORD CScheduleThread::ThreadProc(LPVOID pRun)
{
    auto* pThreadRef = static_cast<std::shared_ptr<CRun>*>(pRun);
    const std::shared_ptr<CRun> pSelf = std::move(*pThreadRef);
    delete pThreadRef;
    Run(*pSelf);
    return 0;
}

// Touches only run and its state, never the object: the object may be gone.
void CScheduleThread::Run(CRun& run)
{
    CState& state = *run.pState;
    const DWORD dwSelf = GetCurrentThreadId();
    while (!run.bStop) {
        DWORD dwWait = INFINITE;
        {
            CSingleLock lock(&state.cs, TRUE);
            bool bAnyTimer = false;
            DWORD dwEarliest = 0;
            if (!state.bIdle) {
                const DWORD dwNow = GetTickCount();
                for (int nIndex = 0; nIndex < state.timers.GetCount();) {
                    int nId = 0;
                    Timer* pTimer = nullptr;
                    state.timers.GetEntryAt(nIndex, nId, pTimer);
                    if (IsScheduleDue(pTimer->dwDue, dwNow)) {
                        if (run.bStop)
                            return;
                        IScheduleClient* pClient = pTimer->pClient;
                        state.calls.push_back({nId, dwSelf});
                        lock.Unlock();
                        pClient->OnScheduleTimer(nId);
                        lock.Lock();
                        std::erase_if(state.calls, [&](const CClientCall& call) {
                            return call.dwThreadId == dwSelf;
                        });
                        state.callEnded.notify_all();
                        if (run.bStop)
                            return;
                        // While unlocked, timers may have come and gone, this one included.
                        nIndex = state.IndexAfterLocked(nId);
                        if (!state.timers.Lookup(nId, &pTimer))
                            continue;
                        pTimer->dwDue = dwNow + pTimer->dwPeriod;
                    } else {
                        ++nIndex;
                    }
                    if (!bAnyTimer || static_cast<std::int32_t>(pTimer->dwDue - dwEarliest) < 0)
                        dwEarliest = pTimer->dwDue;
                    bAnyTimer = true;
                }
            }
            if (!state.bIdle) {
                const auto nLeft = static_cast<std::int32_t>(dwEarliest - GetTickCount());
                dwWait = bAnyTimer && nLeft > static_cast<std::int32_t>(kMinWaitMs)
                    ? static_cast<DWORD>(nLeft) : kMinWaitMs;
            }
        }
        WaitForSingleObject(run.hWake, dwWait);
    }
}

CScheduleThread& GetScheduleThread()
{
    static CScheduleThread s_scheduleThread;
    return s_scheduleThread;
}
