#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

// The flags (VmFlags of /proc/self/smaps) of the mapping that holds pAddress; empty when none does.
std::string MappingFlagsAt(const void* pAddress)
{
    const auto nAddress = reinterpret_cast<std::uintptr_t>(pAddress);
    std::ifstream smaps("/proc/self/smaps");
    bool bInside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t nFrom = 0;
        std::uintptr_t nTo = 0;
        char cDash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> nFrom >> cDash >> nTo && cDash == '-')
            bInside = nFrom <= nAddress && nAddress < nTo;
        else if (bInside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8);
    }
    return {};
}

// What a start allocates next, track after track, lies in memory advised for large pages.
TEST(ProcessMemoryTest, TheHeapsNextStretchIsAdvisedForLargePages)
{
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
    ASSERT_TRUE(KeepFreedMemoryInProcess());
    if (!BackHeapWithLargePages())
        GTEST_SKIP() << "the system takes no large-page advice";
    std::vector<void*> objects(1000);
    for (void*& pObject : objects)
        pObject = std::malloc(4096);
    // The first may reuse memory freed earlier; the last comes from the heap's new stretch.
    EXPECT_NE(MappingFlagsAt(objects.back()).find(" hg"), std::string::npos);
    for (void* pObject : objects)
        std::free(pObject);
}

}
