#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <vector>

#include "platform/base/ProcessMemory.h"

namespace {

// Sanitizers bring their own allocator, which the C library's settings do not reach.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(ProcessMemoryTest, LargeFreedBlocksStayWithTheProcess)
{
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator ignores the C library's settings";
    ASSERT_TRUE(KeepFreedMemoryInProcess());
    // Blocks of a size the library would otherwise map on their own and unmap when freed.
    constexpr std::size_t kBlockBytes = 2 << 20;
    std::vector<void*> blocks(16);
    for (void*& pBlock : blocks) {
        pBlock = std::malloc(kBlockBytes);
        ASSERT_NE(pBlock, nullptr);
    }
    EXPECT_EQ(mallinfo2().hblkhd, 0u);
    for (void* pBlock : blocks)
        std::free(pBlock);
    EXPECT_GE(mallinfo2().arena, blocks.size() * kBlockBytes);
}

}
