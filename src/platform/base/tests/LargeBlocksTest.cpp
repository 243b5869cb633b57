#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/LargeBlocks.h"

// A block keeps its bytes as it grows from the heap into a mapping, grows and shrinks there
// and goes back to the heap.
TEST(LargeBlocks, KeepTheirBytesAcrossEverySizeChange)
{
    const std::vector<std::size_t> sizes = {
        1000, kLargeBlockBytes - 1, kLargeBlockBytes, 3 * kLargeBlockBytes + 5,
        9 * kLargeBlockBytes, 2 * kLargeBlockBytes, 4096, 10};
    std::size_t nSize = 0;
    auto* pBlock = static_cast<unsigned char*>(ReallocLargeBlock(nullptr, 0, sizes.front()));
    ASSERT_NE(nullptr, pBlock);
    nSize = sizes.front();
    for (std::size_t i = 0; i < nSize; ++i)
        pBlock[i] = static_cast<unsigned char>(i * 7);
    for (std::size_t nNew : sizes) {
        pBlock = static_cast<unsigned char*>(ReallocLargeBlock(pBlock, nSize, nNew));
        ASSERT_NE(nullptr, pBlock) << nNew;
        for (std::size_t i = nSize; i < nNew; ++i)
            pBlock[i] = static_cast<unsigned char>(i * 7);
        nSize = nNew;
        std::size_t nWrong = 0;
        for (std::size_t i = 0; i < nSize; ++i)
            nWrong += pBlock[i] != static_cast<unsigned char>(i * 7);
        EXPECT_EQ(0u, nWrong) << nNew;
    }
    FreeLargeBlock(pBlock, nSize);
    FreeLargeBlock(nullptr, kLargeBlockBytes);
}
