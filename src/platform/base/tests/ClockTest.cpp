/*
 * Checks that the tick count, timeGetTime and the performance counter agree on one clock whose
 * tick value tests can shift. Differences between ticks are taken as unsigned 32-bit values, so
 * they stay right across the wrap.
 */
#include <gtest/gtest.h>

#include "platform/base/Clock.h"

namespace {

struct ClockTest : testing::Test
{
    // A destructor runs even when an assertion ends the test early, so a shifted clock never
    // reaches the next test.
    ~ClockTest() override { ResetClockForTesting(); }
};

LONGLONG CounterMs()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    // Dividing the frequency first gives counts per millisecond, 10,000 at 10 MHz, and avoids
    // multiplying a large counter.
    return counter.QuadPart / (frequency.QuadPart / 1000);
}

} // namespace

TEST_F(ClockTest, TickCountWrapsAfterItsLastValue)
{
    SetTickCountForTesting(0xFFFFFFFF - 99);   // 100 ms before the wrap
    const DWORD dwBefore = GetTickCount();
    EXPECT_GE(dwBefore, 0xFFFFFFFF - 99);
    Sleep(120);
    const DWORD dwAfter = GetTickCount();
    EXPECT_LT(dwAfter, dwBefore);              // it wrapped...
    EXPECT_GE(dwAfter - dwBefore, 120u);       // ...and the unsigned difference still counts
    EXPECT_LT(dwAfter - dwBefore, 10000u);
}

TEST_F(ClockTest, BothCountersReadOneClockAndMoveTogether)
{
    for (DWORD dwStart : {0u, 0x80000000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(dwStart);
        const LONGLONG nCounterBefore = CounterMs();
        SetTickCountForTesting(dwStart);
        const DWORD dwTicks = GetTickCount();
        const LONGLONG nCounter = CounterMs();
        EXPECT_LT(static_cast<DWORD>(dwTicks - dwStart), 50u);
        // The counter's milliseconds are cut to 32 bits to match the ticks.
        EXPECT_LT(static_cast<DWORD>(static_cast<DWORD>(nCounter) - dwTicks), 50u);
        EXPECT_LT(timeGetTime() - dwTicks, 50u);
        // A shift never takes the high-resolution counter backwards.
        EXPECT_GE(nCounter, nCounterBefore);
        ResetClockForTesting();
    }
}

TEST_F(ClockTest, FrequencyIsTenMegahertzAndCounterAdvances)
{
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(10'000'000, frequency.QuadPart);

    LARGE_INTEGER before;
    LARGE_INTEGER after;
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // At 10 MHz a millisecond is 10,000 counts, so 20 ms is at least 200,000.
    EXPECT_GE(after.QuadPart - before.QuadPart, 20 * 10'000);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}
