#pragma once
// The driver's time in microseconds: either the system's monotonic clock or a clock that only
// moves when a test steps it, so that playback can be checked to the microsecond.
// Thread: Now may be called from any thread; Set only by the one thread that steps the clock.
#include <atomic>

#include "platform/base/Types.h"

class CSeqClock
{
public:
    explicit CSeqClock(bool bStepped);
    bool IsStepped() const { return m_bStepped; }
    // Microseconds since the clock was made.
    LONGLONG Now() const;
    // Stepped clock only; never moves it backwards.
    void Set(LONGLONG llMicroseconds);
    // The monotonic clock's reading (in the steady clock's epoch) of a time of this clock.
    LONGLONG ToSteadyMicroseconds(LONGLONG llMicroseconds) const;

private:
    bool m_bStepped;
    LONGLONG m_llSteadyOrigin;          // steady-clock microseconds at construction
    std::atomic<LONGLONG> m_llStepped{0};
};
