#pragma once
// Storage for arrays that grow large (a song's events, a file held in memory). A block of
// kLargeBlockBytes or more is a memory mapping of its own, advised to be backed by large
// pages and grown by remapping: a fresh process takes a large song's memory with a few hundred
// page faults instead of hundreds of thousands, and growth moves no bytes. Smaller blocks come
// from the heap. A mapping spans whole large pages (2 MiB), so a block takes at most twice its
// size. The caller keeps each block's size and hands it back on every call.
// Thread: any; a block is its holder's.
#include <cstddef>

constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

// realloc's contract with sizes: a new block when pBlock is null (nOldBytes 0); the contents
// up to the smaller size kept; null when memory fails, pBlock then untouched.
void* ReallocLargeBlock(void* pBlock, std::size_t nOldBytes, std::size_t nNewBytes);
// Releases a block of nBytes that ReallocLargeBlock made; nothing for null.
void FreeLargeBlock(void* pBlock, std::size_t nBytes);
