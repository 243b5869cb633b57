/*
 * Derives tick and performance readings from one monotonic nanosecond source, adding a shared
 * millisecond offset scaled to each counter's unit. The test functions change only that atomic
 * offset. Sleep waits in real time and ignores it.
 */
#include "platform/base/Clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr LONGLONG kCounterFrequency = 10'000'000;

std::atomic<LONGLONG> g_nTestOffsetMs{0};

LONGLONG MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<LONGLONG>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

DWORD GetTickCount()
{
    const LONGLONG nMs = MonotonicNanoseconds() / 1'000'000 + g_nTestOffsetMs.load();
    return static_cast<DWORD>(nMs);
}

DWORD timeGetTime()
{
    return GetTickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (!lpPerformanceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One count is 1'000'000'000 / 10'000'000 = 100 ns, so one millisecond of offset is 10'000
    // counts.
    lpPerformanceCount->QuadPart = MonotonicNanoseconds() / (1'000'000'000 / kCounterFrequency)
        + g_nTestOffsetMs.load() * (kCounterFrequency / 1000);
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (!lpFrequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpFrequency->QuadPart = kCounterFrequency;
    return TRUE;
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // Taken as a plain number of milliseconds, INFINITE would end after about 49.7 days, hence the
    // endless loop.
    if (dwMilliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

void SetTickCountForTesting(DWORD dwTicks)
{
    const auto dwReal = static_cast<DWORD>(MonotonicNanoseconds() / 1'000'000);
    // Unsigned subtraction keeps the offset non-negative: with 1000 real and 400 wanted it is 2^32
    // - 600, and GetTickCount's cast to 32 bits yields 400.
    g_nTestOffsetMs.store(static_cast<DWORD>(dwTicks - dwReal));
}

void ResetClockForTesting()
{
    g_nTestOffsetMs.store(0);
}
