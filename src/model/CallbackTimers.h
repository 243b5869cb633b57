#pragma once
// One-shot callbacks that time servers arm for their clients, fired from the user-interface
// thread's idle processing: never before their due time, possibly later. One list serves the
// whole program (GetInstance); it holds a reference to each armed client until the callback
// has run or the timer is cancelled.
// Thread: user-interface thread only.
#include <vector>

#include "foundation/WComPtr.h"
#include "platform/base/Unknown.h"

struct ICallbackTimerClient;
inline constexpr IID IID_ICallbackTimerClient = {0x6B0E4C21, 0x3D7A, 0x4F52,
                                                 {0x9C, 0x1E, 0x27, 0xA4, 0x58, 0x0B, 0xD3, 0x6F}};
template <> inline constexpr IID IidOf<ICallbackTimerClient> = IID_ICallbackTimerClient;

struct ICallbackTimerClient : IUnknown
{
    // The timer armed with dwKey is due. It is no longer armed: the callback may arm it again.
    virtual void OnCallbackTimer(DWORD dwKey) = 0;

protected:
    ~ICallbackTimerClient() = default;
};

class CCallbackTimers
{
public:
    struct TimerInfo
    {
        DWORD dwDue = 0;                            // GetTickCount's millisecond count
        CWComPtr<ICallbackTimerClient> pClient;
        DWORD dwKey = 0;
        ULONGLONG nSerial = 0;                      // order of arming
    };

    // The program's list.
    static CCallbackTimers& GetInstance();

    // Arms pClient's timer dwKey to fire nDelayMs milliseconds from now, replacing the one it
    // had; a negative delay only cancels it. E_POINTER for a null client; S_OK otherwise.
    HRESULT Set(ICallbackTimerClient* pClient, DWORD dwKey, LONG nDelayMs);
    // Fires, earliest first, every timer due at dwNow (a millisecond tick count; the counter's
    // wrap is allowed for), including timers that callbacks arm due by then.
    void FireDue(DWORD dwNow);
    // Fires, earliest first, every timer armed before the call, due or not. Called at exit;
    // timers armed by the callbacks stay armed, so a client that re-arms itself ends too.
    void FireAll();
    // The idle hook: fires what is due now.
    void OnIdle();

    // Ordered by due time, latest first: the timer due first is the last.
    int GetCount() const { return static_cast<int>(m_timers.size()); }
    const TimerInfo& GetAt(int nIndex) const { return m_timers[nIndex]; }

private:
    // Takes the timer out of the list before its callback runs, so whatever the callback arms
    // or cancels is never confused with it.
    void Fire(int nIndex);

    std::vector<TimerInfo> m_timers;
    ULONGLONG m_nNextSerial = 0;
};
