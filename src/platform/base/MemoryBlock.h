#pragma once
// Private to platform/base: the bytes of a global memory block, shared by the block's handle
// and the streams over it. cs guards bytes; it is held for one call's copy at most.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Global.h"

struct CMemoryBlock
{
    std::mutex cs;
    std::vector<BYTE> bytes;
};

// The bytes behind hMem, or null for a stale handle. They outlive GlobalFree while held.
std::shared_ptr<CMemoryBlock> GlobalBlockOf(HGLOBAL hMem);
