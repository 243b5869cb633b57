#include "foundation/HighResClock.h"

#include "platform/base/Clock.h"

LONGLONG GetHighResMsec()
{
    // The divisor is the frequency's low 32 bits; the counter's frequency is far below 2^32.
    static const DWORD s_dwFrequency = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<DWORD>(frequency.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000 / s_dwFrequency;
}
