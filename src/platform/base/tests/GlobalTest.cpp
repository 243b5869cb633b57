#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/Global.h"
#include "platform/base/Stream.h"

TEST(Global, BlocksStartZeroedAndKeepTheirBytes)
{
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(nullptr, hMem);
    EXPECT_EQ(16u, GlobalSize(hMem));
    auto* pBytes = static_cast<BYTE*>(GlobalLock(hMem));
    ASSERT_NE(nullptr, pBytes);
    EXPECT_EQ(std::vector<BYTE>(16, 0), std::vector<BYTE>(pBytes, pBytes + 16));
    std::memcpy(pBytes, "abc", 3);
    EXPECT_FALSE(GlobalUnlock(hMem));
    const auto* pAgain = static_cast<const char*>(GlobalLock(hMem));
    EXPECT_EQ(0, std::memcmp(pAgain, "abc", 3));
    GlobalUnlock(hMem);
    EXPECT_EQ(nullptr, GlobalFree(hMem));
}

TEST(Global, LocksCountUntilTheLastUnlock)
{
    HGLOBAL hMem = GlobalAlloc(GHND, 4);
    GlobalLock(hMem);
    GlobalLock(hMem);
    EXPECT_TRUE(GlobalUnlock(hMem));
    EXPECT_FALSE(GlobalUnlock(hMem));
    EXPECT_FALSE(GlobalUnlock(hMem));      // not locked any more
    GlobalFree(hMem);
}

// A freed handle is refused by every call, and a later block never gets its number back.
TEST(Global, AFreedHandleIsRefused)
{
    HGLOBAL hMem = GlobalAlloc(GHND, 8);
    ASSERT_EQ(nullptr, GlobalFree(hMem));
    EXPECT_EQ(nullptr, GlobalLock(hMem));
    EXPECT_EQ(0u, GlobalSize(hMem));
    EXPECT_FALSE(GlobalUnlock(hMem));
    EXPECT_EQ(hMem, GlobalFree(hMem));
    HGLOBAL hNext = GlobalAlloc(GHND, 8);
    EXPECT_NE(hMem, hNext);
    GlobalFree(hNext);
}

// Save into a stream that keeps the block, then load from a second stream that frees it: the
// second stream reads what the first wrote.
TEST(Global, StreamsOnABlockShareItsBytes)
{
    HGLOBAL hMem = GlobalAlloc(GHND, 0);
    IStream* pSave = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(hMem, FALSE, &pSave));
    ULONG cb = 0;
    ASSERT_EQ(S_OK, pSave->Write("state", 5, &cb));
    pSave->Release();
    EXPECT_EQ(5u, GlobalSize(hMem));

    IStream* pLoad = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(hMem, TRUE, &pLoad));
    char buffer[8] = {};
    ASSERT_EQ(S_OK, pLoad->Read(buffer, sizeof buffer, &cb));
    EXPECT_EQ(5u, cb);
    EXPECT_STREQ("state", buffer);
    pLoad->Release();
    EXPECT_EQ(0u, GlobalSize(hMem));       // freed with the stream
    EXPECT_EQ(hMem, GlobalFree(hMem));
}

TEST(Global, AStreamRefusesAStaleBlock)
{
    HGLOBAL hMem = GlobalAlloc(GHND, 4);
    GlobalFree(hMem);
    IStream* pStream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(E_INVALIDARG, CreateStreamOnHGlobal(hMem, FALSE, &pStream));
    EXPECT_EQ(nullptr, pStream);
}

// A locked pointer leads back to its block, and to nothing once the block is gone.
TEST(Global, HandleFromLockedPointer)
{
    HGLOBAL hFirst = GlobalAlloc(GHND, 8);
    HGLOBAL hSecond = GlobalAlloc(GHND, 8);
    auto* pSecond = static_cast<BYTE*>(GlobalLock(hSecond));
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(hSecond, GlobalHandle(pSecond));
    EXPECT_EQ(nullptr, GlobalHandle(pSecond + 1));   // not the first byte
    GlobalUnlock(hSecond);
    EXPECT_EQ(nullptr, GlobalFree(hSecond));
    EXPECT_EQ(nullptr, GlobalHandle(pSecond));
    EXPECT_EQ(nullptr, GlobalFree(hFirst));
}
