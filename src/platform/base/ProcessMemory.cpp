#include "platform/base/ProcessMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The largest threshold the C library accepts on 64-bit machines: blocks above it (a single
// stream of millions of events, a long audio buffer) are still mapped on their own.
constexpr int kMapThresholdBytes = 32 << 20;
constexpr int kTrimThresholdBytes = 128 << 20;

}

bool KeepFreedMemoryInProcess()
{
    // Setting either threshold also stops the library from moving them on its own.
    return mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes) == 1 &&
           mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
}

bool BackHeapWithLargePages()
{
    // The heap grows by blocks the library takes from it (below the map threshold), whose span
    // is advised while they are held; freed, they join the free memory at the heap's top that
    // later allocations are cut from.
    constexpr std::size_t kBlockBytes = kMapThresholdBytes / 2;
    constexpr int kBlocks = kLargePageHeapBytes / kBlockBytes;
    void* blocks[kBlocks] = {};
    for (void*& pBlock : blocks)
        pBlock = std::malloc(kBlockBytes);
    const std::uintptr_t nPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(blocks[0]);
    const auto last = reinterpret_cast<std::uintptr_t>(blocks[kBlocks - 1]);
    // One stretch only when the blocks follow each other (a sanitizer maps each on its own).
    const bool bStretch = first != 0 && last > first && last - first < kLargePageHeapBytes;
    const std::uintptr_t nFrom = (first + nPage - 1) / nPage * nPage;
    const std::uintptr_t nTo = (last + kBlockBytes) / nPage * nPage;
    const bool bAdvised =
        bStretch && madvise(reinterpret_cast<void*>(nFrom), nTo - nFrom, MADV_HUGEPAGE) == 0;
    for (void* pBlock : blocks)
        std::free(pBlock);
    return bAdvised;
}
