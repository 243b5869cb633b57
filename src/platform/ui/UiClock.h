#pragma once
// The one clock behind the window layer's timers (SetTimer) and message times
// (GetMessageTime). It is the tick counter, unless a CTestClock lives: then time stands still
// until the test moves it, and each move fires the timers that fall due on the way, each at
// its own time, without waiting.
// Thread: user-interface thread.
#include "platform/base/Types.h"

// The layer's time in milliseconds, on the tick counter's scale.
DWORD GetUiTime();

// While it lives, the layer's clock is this one. Starts at the tick counter's reading and
// moves the tick counter along with it, so both agree. One at a time.
class CTestClock
{
public:
    CTestClock();
    ~CTestClock();
    CTestClock(const CTestClock&) = delete;
    CTestClock& operator=(const CTestClock&) = delete;

    DWORD Now() const { return m_dwNow; }
    // Moves time forward by dwMs. Every timer due on the way fires at its due time, in order
    // of due time and then of setting; a timer due again within the step fires again.
    void Advance(DWORD dwMs);

private:
    friend DWORD GetUiTime();
    DWORD m_dwNow = 0;
};

// Waits dwMs on the layer's clock: the thread sleeps, or a living CTestClock moves forward by
// dwMs at once (firing the timers due on the way).
void SleepOnUiClock(DWORD dwMs);
