#pragma once
// The bytes a test writes into a memory file, taken out of it.
#include <cstdlib>
#include <vector>

#include "platform/base/CMemFile.h"

using Bytes = std::vector<BYTE>;

template <class Write>
Bytes WrittenBytes(Write write)
{
    CMemFile file;
    write(file);
    const ULONGLONG nLength = file.GetLength();
    BYTE* pData = file.Detach();
    Bytes bytes(pData, pData + nLength);
    std::free(pData);
    return bytes;
}
