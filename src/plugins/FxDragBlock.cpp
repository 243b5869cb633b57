/*
 * Packs one dragged effect into a fixed little-endian block and reads it back, and converts the
 * record's name between its ANSI field and UTF-8 text. Write and Read step through the same fields
 * in the same order, so a change to one needs the same change in the other. Going field by field
 * keeps struct padding and the host's byte order out of the block.
 */
#include "plugins/FxDragBlock.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Guid.h"

namespace {

DWORD ReadU32(const BYTE* p)
{
    // Bytes 78 56 34 12 give 0x12345678. The top byte is cast first because it would otherwise be
    // shifted as a signed int, into the sign bit from 0x80 up.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// Returns the position after the four bytes, so that calls can be chained.
BYTE* WriteU32(BYTE* p, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<BYTE>(n >> (8 * i));
    return p;
}

}  // namespace

namespace FxDragBlock {

std::array<BYTE, kBytes> Write(int nIndex, DWORD nChainId, const CFxInfo& info)
{
    std::array<BYTE, kBytes> bytes{};
    BYTE* p = WriteU32(bytes.data(), static_cast<DWORD>(nIndex));
    p = WriteU32(p, nChainId);
    p = WriteU32(p, info.dwVersion);
    GuidToBytes(info.clsid, p);
    p += GUID_BYTES;
    std::memcpy(p, info.szName, sizeof info.szName);
    p += sizeof info.szName;
    p = WriteU32(p, info.dwFlag1);
    p = WriteU32(p, info.dwFlag2);
    p = WriteU32(p, info.bBypassed);
    // The last field starts at byte 168, and its 16 bytes end exactly at kBytes, 184.
    GuidToBytes(info.instanceId, p);
    return bytes;
}

bool Read(const BYTE* pData, std::size_t nSize, CContents* pContents)
{
    if (!pData || nSize < kBytes)
        return false;
    // Filled locally first, so *pContents is untouched when the index turns out negative. Bytes
    // beyond kBytes are ignored.
    CContents contents;
    contents.nIndex = static_cast<int>(ReadU32(pData));
    if (contents.nIndex < 0)
        return false;
    contents.nChainId = ReadU32(pData + 4);
    const BYTE* p = pData + 8;
    contents.info.dwVersion = ReadU32(p);
    contents.info.clsid = GuidFromBytes(p + 4);
    p += 4 + GUID_BYTES;
    std::memcpy(contents.info.szName, p, sizeof contents.info.szName);
    p += sizeof contents.info.szName;
    contents.info.dwFlag1 = ReadU32(p);
    contents.info.dwFlag2 = ReadU32(p + 4);
    contents.info.bBypassed = ReadU32(p + 8);
    contents.info.instanceId = GuidFromBytes(p + 12);
    *pContents = contents;
    return true;
}

}   // namespace FxDragBlock

CString GetFxInfoName(const CFxInfo& info)
{
    const char* pName = info.szName;
    // A name of exactly 128 characters has no terminator in its field.
    const auto nLength = static_cast<std::size_t>(std::find(pName, pName + sizeof info.szName, '\0') - pName);
    return CString(AnsiToUtf8(std::string_view(pName, nLength)).c_str());
}

void SetFxInfoName(CFxInfo* pInfo, const CString& strName)
{
    // Cut one short of the field, so that readers that expect a terminator find one.
    std::string ansi = Utf8ToAnsi(std::string_view(strName.c_str(), static_cast<std::size_t>(strName.GetLength())));
    ansi.resize(std::min(ansi.size(), sizeof pInfo->szName - 1));
    // Clears the whole field, so no tail of a longer earlier name travels along when Write copies
    // all 128 bytes.
    std::memset(pInfo->szName, 0, sizeof pInfo->szName);
    std::memcpy(pInfo->szName, ansi.data(), ansi.size());
}

void InitEffectSlotInfo(CFxInfo* pInfo)
{
    pInfo->dwVersion = 2;
    pInfo->clsid = GUID_NULL;
    pInfo->dwFlag1 = 0;
    pInfo->dwFlag2 = 0;
    pInfo->bBypassed = 0;
    pInfo->instanceId = GUID_NULL;
}
