#pragma once
// The block a hardware insert list drags under the "FXINFO" format (36 bytes, little-endian):
// the index of the insert in its list (u32), the source list as the window layer's
// process-local id (u32), then the insert's record: class id (16 bytes), two string fields
// written as 0 (names never travel as pointers: the target reads them from the source list) and
// the fixed flag (u32). The effects bins' block under the same format has another size, so
// neither reads the other's.
// Thread: plain functions.
#include <array>
#include <cstddef>

#include "platform/base/Types.h"

namespace QrvxInsertDrag {

constexpr std::size_t kBytes = 36;

struct CContents
{
    int nIndex = 0;
    DWORD nListId = 0;
    CLSID clsid = {};
    DWORD bFixed = 0;
};

std::array<BYTE, kBytes> Write(const CContents& contents);
// False, *pContents untouched, unless nSize is exactly kBytes and the index is not negative.
bool Read(const BYTE* pBytes, std::size_t nSize, CContents* pContents);

}   // namespace QrvxInsertDrag
