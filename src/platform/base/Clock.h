#pragma once
// The millisecond tick counter (GetTickCount, timeGetTime: 32 bits, wrapping after 49.7 days)
// and the high-resolution counter, both read from one monotonic clock that counts from the
// system's start, as on Win32, so their readings agree. Tests can move both forward together,
// for instance to just before the tick counter's wrap.
// Thread: every function may be called from any thread.
#include "platform/base/Types.h"

DWORD GetTickCount();
DWORD timeGetTime();
// Counts in 100 ns units (a frequency of 10 MHz), so scaling a reading by 1000 stays far from
// 64-bit overflow.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
// Sleep(0) gives up the rest of the time slice; Sleep(INFINITE) never returns.
void Sleep(DWORD dwMilliseconds);

// From now on GetTickCount reads dwTicks (and counts on from there) and the high-resolution
// counter is moved by the same amount. Both only ever move forward from the real clock.
void SetTickCountForTesting(DWORD dwTicks);
// Back to the real clock.
void ResetClockForTesting();
