/*
 * Pins down the Win32 basics by value: packing macros, result codes, the per-thread last error and
 * MulDiv.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "platform/base/Types.h"

TEST(Types, WordAndColourPackingFollowWin32)
{
    // The low part comes first: 0x34 and 0x12 give 0x1234.
    EXPECT_EQ(0x1234, MAKEWORD(0x34, 0x12));
    EXPECT_EQ(0x00020001, MAKELONG(1, 2));
    EXPECT_EQ(0x5678, LOWORD(0x12345678));
    EXPECT_EQ(0x1234, HIWORD(0x12345678));
    EXPECT_EQ(0x00332211u, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(0x22, GetGValue(RGB(0x11, 0x22, 0x33)));
    // The failure bit and facility 7 form the upper half, 0x8007; the error code 2 is the lower.
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Types, LastErrorBelongsToTheCallingThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts as non-zero so that the success code must have been read by the other thread.
    DWORD seenByOther = 1;
    std::thread([&] { seenByOther = GetLastError(); }).join();
    EXPECT_EQ(ERROR_SUCCESS, seenByOther);
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
}

// The rounding product-quotient that dialog units, slide amounts and fitted tempos share.
TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesWhatDoesNotFit)
{
    // 3*1/2 is 1.5 and gives 2, and -1.5 gives -2. A zero divisor or a result beyond 32 bits gives
    // -1, yet INT32_MAX*2/2 fits because only the result has to.
    const struct { int a, b, c, nResult; } kCases[] = {
        {12000, 960, 1000, 11520}, {3, 1, 2, 2},     {-3, 1, 2, -2},    {3, -1, 2, -2},
        {-3, -1, -2, -2},          {5, 1, 4, 1},     {960, 960, 120, 7680}, {1, 960, 640, 2},
        {7, 3, 0, -1},             {INT32_MAX, 4, 2, -1}, {INT32_MAX, 2, 2, INT32_MAX},
        {INT32_MIN, 1, 1, INT32_MIN},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        EXPECT_EQ(c.nResult, MulDiv(c.a, c.b, c.c));
    }
}
