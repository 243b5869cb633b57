/*
 * Packs an insert's place and record into a fixed block and unpacks it. Numbers are moved byte by
 * byte, so their layout does not depend on the processor's byte order.
 */
#include "console/QrvxInsertDrag.h"

#include "platform/base/Guid.h"

namespace QrvxInsertDrag {
namespace {

void PutU32(BYTE* p, DWORD dw)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(dw >> (8 * i));
}

DWORD GetU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}   // namespace

std::array<BYTE, kBytes> Write(const CContents& contents)
{
    // Starts zeroed, because bytes 24 to 31, the two string fields, are not written below.
    std::array<BYTE, kBytes> block{};
    PutU32(&block[0], static_cast<DWORD>(contents.nIndex));
    PutU32(&block[4], contents.nListId);
    GuidToBytes(contents.clsid, &block[8]);
    PutU32(&block[32], contents.bFixed);
    return block;
}

bool Read(const BYTE* pBytes, std::size_t nSize, CContents* pContents)
{
    if (!pBytes || !pContents || nSize != kBytes)
        return false;
    // Checked before anything is stored; 0xFFFFFFFF becomes -1 and is refused.
    const auto nIndex = static_cast<int>(GetU32(pBytes));
    if (nIndex < 0)
        return false;
    pContents->nIndex = nIndex;
    pContents->nListId = GetU32(pBytes + 4);
    pContents->clsid = GuidFromBytes(pBytes + 8);
    pContents->bFixed = GetU32(pBytes + 32);
    return true;
}

}   // namespace QrvxInsertDrag
