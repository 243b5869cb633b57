#include <gtest/gtest.h>

#include <thread>

#include "platform/base/Types.h"

TEST(Types, WordAndColourPackingFollowWin32)
{
    EXPECT_EQ(0x1234, MAKEWORD(0x34, 0x12));
    EXPECT_EQ(0x00020001, MAKELONG(1, 2));
    EXPECT_EQ(0x5678, LOWORD(0x12345678));
    EXPECT_EQ(0x1234, HIWORD(0x12345678));
    EXPECT_EQ(0x00332211u, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(0x22, GetGValue(RGB(0x11, 0x22, 0x33)));
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Types, LastErrorBelongsToTheCallingThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seenByOther = 1;
    std::thread([&] { seenByOther = GetLastError(); }).join();
    EXPECT_EQ(ERROR_SUCCESS, seenByOther);
    EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
}
