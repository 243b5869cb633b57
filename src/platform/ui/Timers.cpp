#include "platform/ui/Timers.h"

#include <QTimer>

#include <algorithm>
#include <cassert>
#include <list>

#include "platform/base/Clock.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiLoop.h"

namespace {

// The shortest period, as on Win32: a shorter one would starve the queue.
constexpr UINT kMinElapse = 10;
// Thread timers get ids from here, clear of the small ids windows use.
constexpr UINT_PTR kFirstThreadTimerId = 0x7F00;

CTestClock* g_pTestClock = nullptr;

struct CTimer
{
    HWND hWnd;
    UINT_PTR nID;
    UINT nElapse;
    DWORD dwDue;
    TIMERPROC pfnProc;
    unsigned long long nSequence;   // setting order, the tie-break for equal due times
};

// Signed distance, so that the tick counter's wrap keeps the order.
bool DueBy(DWORD dwDue, DWORD dwNow) { return static_cast<LONG>(dwDue - dwNow) <= 0; }

class CTimerService
{
public:
    UINT_PTR Set(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC pfnProc)
    {
        if (!hWnd) {
            nIDEvent = m_nNextThreadId++;
        } else {
            m_timers.remove_if([&](const CTimer& t) { return t.hWnd == hWnd && t.nID == nIDEvent; });
        }
        const UINT nElapse = std::max(uElapse, kMinElapse);
        m_timers.push_back({hWnd, nIDEvent, nElapse, GetUiTime() + nElapse, pfnProc, m_nSequence++});
        Reschedule();
        return nIDEvent;
    }
    BOOL Kill(HWND hWnd, UINT_PTR nIDEvent)
    {
        const auto nBefore = m_timers.size();
        m_timers.remove_if([&](const CTimer& t) { return t.hWnd == hWnd && t.nID == nIDEvent; });
        return m_timers.size() != nBefore;
    }
    void KillAll(HWND hWnd)
    {
        m_timers.remove_if([&](const CTimer& t) { return t.hWnd == hWnd; });
    }

    // The timer due first at or before dwUntil, or null.
    CTimer* NextDue(DWORD dwUntil)
    {
        CTimer* pNext = nullptr;
        for (CTimer& t : m_timers) {
            if (!DueBy(t.dwDue, dwUntil))
                continue;
            if (!pNext || static_cast<LONG>(t.dwDue - pNext->dwDue) < 0
                || (t.dwDue == pNext->dwDue && t.nSequence < pNext->nSequence))
                pNext = &t;
        }
        return pNext;
    }

    // Sends WM_TIMER for one due timer and sets its next due time from dwNow: periods missed
    // while the thread was busy are not made up, as on Win32.
    void Fire(CTimer& timer, DWORD dwNow)
    {
        timer.dwDue = dwNow + timer.nElapse;
        timer.nSequence = m_nSequence++;
        MSG msg;
        msg.hwnd = timer.hWnd;
        msg.message = WM_TIMER;
        msg.wParam = timer.nID;
        msg.lParam = reinterpret_cast<LPARAM>(timer.pfnProc);
        msg.time = dwNow;
        DeliverQueuedMessage(msg);
    }

    void Reschedule()
    {
        if (!m_pWake) {
            m_pWake = new QTimer;
            m_pWake->setSingleShot(true);
            QObject::connect(m_pWake, &QTimer::timeout, [this] { OnWake(); });
        }
        m_pWake->stop();
        if (g_pTestClock || m_timers.empty())
            return;
        const DWORD dwNow = GetUiTime();
        LONG nWait = static_cast<LONG>(m_timers.front().dwDue - dwNow);
        for (const CTimer& t : m_timers)
            nWait = std::min(nWait, static_cast<LONG>(t.dwDue - dwNow));
        m_pWake->start(std::max<LONG>(nWait, 0));
    }

private:
    void OnWake()
    {
        const DWORD dwNow = GetUiTime();
        // Each timer due now fires once; one set again by a handler waits for its next turn.
        const unsigned long long nLimit = m_nSequence;
        while (CTimer* pTimer = NextDue(dwNow)) {
            if (pTimer->nSequence >= nLimit)
                break;
            Fire(*pTimer, dwNow);
        }
        Reschedule();
    }

    std::list<CTimer> m_timers;     // stable addresses while a handler sets or kills others
    QTimer* m_pWake = nullptr;      // lives as long as the process's event loop
    UINT_PTR m_nNextThreadId = kFirstThreadTimerId;
    unsigned long long m_nSequence = 0;
};

// Keeps the tick counter level with the test clock; it can only be moved forward.
void MoveTickCountTo(DWORD dwNow)
{
    if (static_cast<LONG>(dwNow - GetTickCount()) > 0)
        SetTickCountForTesting(dwNow);
}

CTimerService& Service()
{
    static auto* pService = new CTimerService;
    return *pService;
}

} // namespace

DWORD GetUiTime()
{
    return g_pTestClock ? g_pTestClock->m_dwNow : GetTickCount();
}

UINT_PTR SetUiTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    assert(IsUiThread());
    return Service().Set(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL KillUiTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    assert(IsUiThread());
    return Service().Kill(hWnd, nIDEvent);
}

void KillWindowTimers(HWND hWnd)
{
    Service().KillAll(hWnd);
}

namespace {

// Fires, in order, every timer due at or before dwUntil, stepping the test clock to each due
// time.
void FireTimersUntil(DWORD dwUntil, DWORD& rdwNow)
{
    CTimerService& service = Service();
    while (CTimer* pTimer = service.NextDue(dwUntil)) {
        rdwNow = pTimer->dwDue;
        MoveTickCountTo(rdwNow);
        service.Fire(*pTimer, rdwNow);
    }
}

// Re-arms the real-clock wake-up after the clock source changed.
void RescheduleTimers()
{
    Service().Reschedule();
}

} // namespace

CTestClock::CTestClock()
    : m_dwNow(GetTickCount())
{
    assert(!g_pTestClock);
    g_pTestClock = this;
    RescheduleTimers();
}

CTestClock::~CTestClock()
{
    g_pTestClock = nullptr;
    RescheduleTimers();
}

void CTestClock::Advance(DWORD dwMs)
{
    const DWORD dwUntil = m_dwNow + dwMs;
    FireTimersUntil(dwUntil, m_dwNow);
    m_dwNow = dwUntil;
    MoveTickCountTo(m_dwNow);
}

void SleepOnUiClock(DWORD dwMs)
{
    if (g_pTestClock)
        g_pTestClock->Advance(dwMs);
    else
        Sleep(dwMs);
}
