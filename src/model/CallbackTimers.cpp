/*
 * Keeps the armed timers sorted by due time, latest first, so that firing takes them from the end
 * of the vector. Set inserts, replaces and cancels, OnIdle and FireDue run what is due, and
 * FireAll uses the arming serials to leave out what callbacks arm.
 */
#include "model/CallbackTimers.h"

#include <utility>

#include "platform/base/Clock.h"

namespace {

// a - b as a signed 32-bit difference, so the order survives the counter's wrap.
LONG TickDifference(DWORD a, DWORD b)
{
    return static_cast<LONG>(a - b);
}

}   // namespace

CCallbackTimers& CCallbackTimers::GetInstance()
{
    static CCallbackTimers s_timers;
    return s_timers;
}

HRESULT CCallbackTimers::Set(ICallbackTimerClient* pClient, DWORD dwKey, LONG nDelayMs)
{
    if (!pClient)
        return E_POINTER;
    const DWORD dwDue = GetTickCount() + static_cast<DWORD>(nDelayMs);
    int nInsert = 0;
    int nOld = -1;
    for (int i = GetCount() - 1; i >= 0; --i) {
        const TimerInfo& timer = m_timers[i];
        // The scan starts at the earliest timer and stops looking at the first later one, so a new
        // timer lands before its equals in the vector, and timers due together fire in order of
        // arming.
        if (nInsert == 0 && TickDifference(timer.dwDue, dwDue) > 0)
            nInsert = i + 1;
        if (nOld < 0 && timer.pClient == pClient && timer.dwKey == dwKey)
            nOld = i;
    }
    if (nDelayMs >= 0) {
        TimerInfo timer;
        timer.dwDue = dwDue;
        timer.pClient = pClient;
        timer.dwKey = dwKey;
        timer.nSerial = m_nNextSerial++;
        m_timers.insert(m_timers.begin() + nInsert, std::move(timer));
        // The insertion has moved the old entry up one place.
        if (nOld >= nInsert)
            ++nOld;
    }
    if (nOld >= 0)
        m_timers.erase(m_timers.begin() + nOld);
    return S_OK;
}

void CCallbackTimers::Fire(int nIndex)
{
    // The local holds the client's reference until the callback has returned.
    TimerInfo timer = std::move(m_timers[nIndex]);
    m_timers.erase(m_timers.begin() + nIndex);
    timer.pClient->OnCallbackTimer(timer.dwKey);
}

void CCallbackTimers::FireDue(DWORD dwNow)
{
    while (!m_timers.empty() && TickDifference(m_timers.back().dwDue, dwNow) < 1)
        Fire(GetCount() - 1);
}

void CCallbackTimers::FireAll()
{
    const ULONGLONG nArmedBefore = m_nNextSerial;
    for (;;) {
        int nNext = GetCount() - 1;
        while (nNext >= 0 && m_timers[nNext].nSerial >= nArmedBefore)
            --nNext;
        if (nNext < 0)
            break;
        Fire(nNext);
    }
}

void CCallbackTimers::OnIdle()
{
    if (!m_timers.empty())
        FireDue(GetTickCount());
}
