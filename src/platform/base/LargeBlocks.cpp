/*
 * Hands out blocks from malloc or from anonymous mappings, choosing by byte count alone. Nothing
 * in a block records where it came from, so resizing and freeing work that out again from the size
 * the caller passes back. A size that differs from the one last asked for could send a mapping to
 * free or a heap pointer to munmap.
 */
#include "platform/base/LargeBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

bool IsMapped(std::size_t nBytes)
{
    return nBytes >= kLargeBlockBytes;
}

// Mappings are whole large pages long: a part page at the end would take small pages.
std::size_t MappedLength(std::size_t nBytes)
{
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    // Rounds up: 1 MiB becomes 2 MiB, 2 MiB stays, 3 MiB becomes 4 MiB.
    return (nBytes + kLargePage - 1) / kLargePage * kLargePage;
}

void* Map(std::size_t nBytes)
{
    nBytes = MappedLength(nBytes);
    void* pBlock = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pBlock == MAP_FAILED)
        return nullptr;
    // Only advice: without large pages the block works the same.
    madvise(pBlock, nBytes, MADV_HUGEPAGE);
    return pBlock;
}

}   // namespace

void* ReallocLargeBlock(void* pBlock, std::size_t nOldBytes, std::size_t nNewBytes)
{
    if (!pBlock)
        return IsMapped(nNewBytes) ? Map(nNewBytes) : std::malloc(nNewBytes);
    if (!IsMapped(nOldBytes) && !IsMapped(nNewBytes))
        return std::realloc(pBlock, nNewBytes);
    if (IsMapped(nOldBytes) && IsMapped(nNewBytes)) {
        const std::size_t nOldLength = MappedLength(nOldBytes);
        const std::size_t nNewLength = MappedLength(nNewBytes);
        // Growth within the last large page needs no system call: from 3 MiB to 4 MiB the mapping
        // is 4 MiB long both times.
        if (nNewLength == nOldLength)
            return pBlock;
        void* pMoved = mremap(pBlock, nOldLength, nNewLength, MREMAP_MAYMOVE);
        if (pMoved == MAP_FAILED)
            return nullptr;
        madvise(pMoved, nNewLength, MADV_HUGEPAGE);
        return pMoved;
    }
    // Between the heap and a mapping: a copy.
    void* pNew = ReallocLargeBlock(nullptr, 0, nNewBytes);
    // The old block is released only after the copy, so a failure here leaves the caller's data
    // intact.
    if (!pNew)
        return nullptr;
    std::memcpy(pNew, pBlock, std::min(nOldBytes, nNewBytes));
    FreeLargeBlock(pBlock, nOldBytes);
    return pNew;
}

void FreeLargeBlock(void* pBlock, std::size_t nBytes)
{
    if (!pBlock)
        return;
    if (IsMapped(nBytes))
        munmap(pBlock, MappedLength(nBytes));
    else
        std::free(pBlock);
}
