/*
 * Turns the explorer's view settings into a fixed-size record and back. ToBytes and FromBytes
 * share one table of offsets and one pair of four-byte copy helpers, so changing an offset moves
 * the field in both directions. FromBytes fills a local object and assigns it to the caller's only
 * as the last step.
 */
#include "views/ExplorerViewData.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/CodePage.h"

// The fields are copied as the machine holds them.
static_assert(std::endian::native == std::endian::little);

const GUID kExplorerViewGuid{0xC33ECE40, 0xC56C, 0x11D4, {0x9B, 0x01, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};

namespace {

// ToBytes stores zero in this field and FromBytes skips it.
constexpr size_t kExplorerUnusedAt = kWindowPlacementBytes;   // 44
constexpr size_t kExplorerFoldersHiddenAt = 48;
constexpr size_t kExplorerListStyleAt = 52;
constexpr size_t kExplorerAutoPreviewAt = 56;
constexpr size_t kExplorerBusAt = 60;
constexpr size_t kExplorerColumnWidthAt = 64;
constexpr size_t kExplorerFolderAt = 68;
// The folder is the last field and must end the record exactly: 68 + 260 = 328.
static_assert(kExplorerFolderAt + kExplorerFolderBytes == kExplorerViewDataBytes);

void PutExplorerField(BYTE* pBytes, size_t nAt, std::int32_t nValue)
{
    // memcpy works at whatever alignment the byte buffer has, which a cast to an int pointer would
    // not.
    std::memcpy(pBytes + nAt, &nValue, sizeof nValue);
}

std::int32_t GetExplorerField(const BYTE* pBytes, size_t nAt)
{
    std::int32_t nValue;
    std::memcpy(&nValue, pBytes + nAt, sizeof nValue);
    return nValue;
}

} // namespace

std::array<BYTE, kExplorerViewDataBytes> CExplorerViewData::ToBytes() const
{
    std::array<BYTE, kExplorerViewDataBytes> bytes{};
    const auto placementBytes = WindowPlacementToBytes(placement);
    std::copy(placementBytes.begin(), placementBytes.end(), bytes.begin());
    PutExplorerField(bytes.data(), kExplorerUnusedAt, 0);
    PutExplorerField(bytes.data(), kExplorerFoldersHiddenAt, bFoldersHidden ? 1 : 0);
    PutExplorerField(bytes.data(), kExplorerListStyleAt, nListStyle);
    PutExplorerField(bytes.data(), kExplorerAutoPreviewAt, bAutoPreview ? 1 : 0);
    PutExplorerField(bytes.data(), kExplorerBusAt, static_cast<std::int32_t>(dwPreviewBus));
    PutExplorerField(bytes.data(), kExplorerColumnWidthAt, nColumnWidth);
    BOOL bLost = FALSE;
    const std::string strAnsi = Utf8ToAnsi(strFolder.str(), &bLost);
    // The size must stay below 260: a folder of 259 bytes still leaves one byte of the zeroed
    // array as its terminator, while one of 260 would leave none.
    if (!bLost && strAnsi.size() < kExplorerFolderBytes)
        std::copy(strAnsi.begin(), strAnsi.end(), bytes.begin() + kExplorerFolderAt);
    return bytes;
}

bool CExplorerViewData::FromBytes(const BYTE* pBytes, size_t cb, CExplorerViewData& data)
{
    if (!pBytes || cb != kExplorerViewDataBytes)
        return false;
    CExplorerViewData read;
    if (!WindowPlacementFromBytes(pBytes, kWindowPlacementBytes, read.placement))
        return false;
    // A stored number other than 0 reads as true, although ToBytes writes exactly 1.
    read.bFoldersHidden = GetExplorerField(pBytes, kExplorerFoldersHiddenAt) != 0;
    read.nListStyle = GetExplorerField(pBytes, kExplorerListStyleAt);
    read.bAutoPreview = GetExplorerField(pBytes, kExplorerAutoPreviewAt) != 0;
    read.dwPreviewBus = static_cast<DWORD>(GetExplorerField(pBytes, kExplorerBusAt));
    read.nColumnWidth = GetExplorerField(pBytes, kExplorerColumnWidthAt);
    const char* pszFolder = reinterpret_cast<const char*>(pBytes + kExplorerFolderAt);
    const size_t nLength = strnlen(pszFolder, kExplorerFolderBytes);
    read.strFolder = CString(AnsiToUtf8(std::string_view(pszFolder, nLength)));
    data = read;
    return true;
}
