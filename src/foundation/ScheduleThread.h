#pragma once
// One process-wide worker thread that calls registered clients at their periods, so that views
// refresh meters and animations without window timers. It sleeps without time-out while no
// timer exists and never wakes more often than every 20 ms.
// Thread: every member may be called from any thread; AddTimer and RemoveTimer also from a
// client's own callback. Clients are called on the schedule thread with no lock of this class
// held, one at a time.
// Owns its timer records; clients are not owned. What the thread uses is shared with it, so an
// object that is stopped or destroyed while its thread still runs leaves that thread sound.
#include <memory>

#include "platform/base/Types.h"

class IScheduleClient
{
public:
    // On the schedule thread, each time the timer nTimerId falls due.
    virtual void OnScheduleTimer(int nTimerId) = 0;

protected:
    ~IScheduleClient() = default;
};

// True when a timer due at dwDue has fallen due at dwNow (it is not after now). Tick counts
// wrap every 49.7 days, so the two are compared by their signed difference: this holds across
// the wrap for due times less than 2^31 ms (about 24 days) away from now.
bool IsScheduleDue(DWORD dwDue, DWORD dwNow);

class CScheduleThread
{
public:
    static constexpr DWORD kStopWaitMs = 3000;
    // Never waits less: an overdue timer makes the thread poll at this interval.
    static constexpr DWORD kMinWaitMs = 20;

    // dwStopWaitMs: how long Stop waits for the thread to end (tests shorten it).
    explicit CScheduleThread(DWORD dwStopWaitMs = kStopWaitMs);
    // Stops the thread and deletes the timers left.
    ~CScheduleThread();
    CScheduleThread(const CScheduleThread&) = delete;
    CScheduleThread& operator=(const CScheduleThread&) = delete;

    // Starts the thread at nPriority, or at idle priority when the process runs real-time.
    // 0 when it runs already or the thread cannot be made. Timers added before are served.
    BOOL Start(int nPriority);
    // Asks the thread to end and waits for it at most the stop wait, then deletes every timer.
    // A thread that does not end in time is left to end at its next look at its stop flag; it
    // keeps what it uses. Nothing when not running.
    void Stop();

    // A timer whose first call comes dwPeriod ms from now and every dwPeriod ms after the
    // previous call (a late call delays the next ones). Ids count up from 1. On failure stores 0
    // in nTimerId and returns 0.
    BOOL AddTimer(IScheduleClient* pClient, DWORD dwPeriod, int& nTimerId);
    // 1 when the timer was removed, 0 for an unknown id (nothing changes). When its client is
    // being called on the schedule thread, waits until that call has ended, so the client may
    // be destroyed at once; from the schedule thread itself (a client's callback) it never
    // waits. Do not call it while holding a lock that the client's callback takes.
    BOOL RemoveTimer(int nTimerId);

    // Leaves the idle state, in which the thread waits without time-out.
    void Resume();
    // Enters the idle state.
    void Pause();

private:
    struct Timer;
    struct CState;
    struct CRun;

    static DWORD ThreadProc(LPVOID pRun);
    static void Run(CRun& run);

    // All guarded by m_pState's lock.
    HANDLE m_hThread = nullptr;             // null when not running
    std::shared_ptr<CRun> m_pRun;           // the running thread's wake event and stop flag
    const std::shared_ptr<CState> m_pState; // lock, idle flag, timers: shared with the thread
    const DWORD m_dwStopWaitMs;
};

// The process's one schedule thread; stopped, when running, at process exit.
CScheduleThread& GetScheduleThread();
