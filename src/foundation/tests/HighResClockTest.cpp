#include <gtest/gtest.h>

#include "foundation/HighResClock.h"
#include "platform/base/Clock.h"

// Moving the shared clock a known number of milliseconds shows the scale: the reading moves by
// that much (plus the little real time the test takes), and never back.
TEST(HighResClock, CountsMillisecondsOfTheSharedClock)
{
    constexpr LONGLONG kJumpMs = 5'000'000;
    const LONGLONG nBefore = GetHighResMsec();
    SetTickCountForTesting(GetTickCount() + static_cast<DWORD>(kJumpMs));
    const LONGLONG nAfter = GetHighResMsec();
    ResetClockForTesting();
    EXPECT_GE(nAfter - nBefore, kJumpMs);
    EXPECT_LT(nAfter - nBefore, kJumpMs + 1000);
    EXPECT_GE(GetHighResMsec(), nBefore);
}
