#include "plugins/tests/FxDragBlockFuzzInput.h"

#include <cstring>
#include <memory>

#include "plugins/FxDragBlock.h"

bool RunFxDragBlockFuzzInput(const uint8_t* pData, size_t nSize)
{
    // A copy of exactly the bytes, so that a read past them is an overflow.
    const auto pCopy = std::make_unique<BYTE[]>(nSize ? nSize : 1);
    if (nSize)
        std::memcpy(pCopy.get(), pData, nSize);
    FxDragBlock::CContents contents;
    const bool bRead = FxDragBlock::Read(pCopy.get(), nSize, &contents);
    if (nSize < FxDragBlock::kBytes)
        return !bRead;
    if (!bRead)
        return contents.nIndex == -1 && (pData[3] & 0x80) != 0;
    GetFxInfoName(contents.info);
    const auto again = FxDragBlock::Write(contents.nIndex, contents.nChainId, contents.info);
    return std::memcmp(again.data(), pData, again.size()) == 0;
}
