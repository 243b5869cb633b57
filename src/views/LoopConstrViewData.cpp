/*
 * Writes the loop construction view's settings as the current, longest record and reads them from
 * that or either older length. LoopViewDataBytesOf maps a kind id to the length that FromBytes
 * expects as cbKind. Both directions use the same offsets, and GetSnapResolution turns the two
 * stored snap numbers into one.
 */
#include "views/LoopConstrViewData.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/XTime.h"

// The fields are copied as the machine holds them.
static_assert(std::endian::native == std::endian::little);

const GUID kLoopConstrViewGuid{0xA66AA8E9, 0x09E9, 0x4950, {0xA1, 0x29, 0x5E, 0x46, 0xE3, 0x95, 0x78, 0xED}};
const GUID kOlderLoopConstrViewGuid{0x7BEE8200, 0xCC52, 0x11D4, {0x9C, 0xD4, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
const GUID kOldestLoopConstrViewGuid{0x0659C890, 0x3F83, 0x11D4, {0x91, 0xC4, 0x00, 0x50, 0xDA, 0xC3, 0x0E, 0xF6}};

namespace {

// The offsets leave two gaps, bytes 48 to 51 and 68 to 71. ToBytes leaves them zero through the
// initialised array, and FromBytes passes over them.
constexpr size_t kRulerFormatAt = kWindowPlacementBytes;   // 44
constexpr size_t kZoomAt = 52;
constexpr size_t kSnapTicksAt = 56;
constexpr size_t kSnapBeatAt = 60;
constexpr size_t kSnapFlagsAt = 64;
// The last field that all three lengths hold: it ends at byte 76, exactly where the oldest record
// ends.
constexpr size_t kKeptAt = 72;
constexpr size_t kZeroAt = 76;
constexpr size_t kNoneAt = 80;   // two -1
constexpr size_t kBusAt = 88;

template <typename T> void Put(BYTE* pBytes, size_t nAt, T value)
{
    // The offsets are laid out for four-byte fields; a wider type would run into the next field,
    // so it does not compile.
    static_assert(sizeof(T) == 4);
    std::memcpy(pBytes + nAt, &value, sizeof value);
}

template <typename T> T Get(const BYTE* pBytes, size_t nAt)
{
    static_assert(sizeof(T) == 4);
    T value;
    std::memcpy(&value, pBytes + nAt, sizeof value);
    return value;
}

} // namespace

size_t LoopViewDataBytesOf(REFGUID kindId)
{
    if (kindId == kLoopConstrViewGuid)
        return kLoopViewDataBytes;
    if (kindId == kOlderLoopConstrViewGuid)
        return kOlderLoopViewDataBytes;
    if (kindId == kOldestLoopConstrViewGuid)
        return kOldestLoopViewDataBytes;
    // FromBytes refuses 0 as a kind length, so an unknown id cannot lead to a read.
    return 0;
}

std::array<BYTE, kLoopViewDataBytes> CLoopConstrViewData::ToBytes() const
{
    std::array<BYTE, kLoopViewDataBytes> bytes{};
    const auto placementBytes = WindowPlacementToBytes(placement);
    std::copy(placementBytes.begin(), placementBytes.end(), bytes.begin());
    Put<int32_t>(bytes.data(), kRulerFormatAt, nRulerFormat);
    Put<float>(bytes.data(), kZoomAt, fZoom);
    Put<int32_t>(bytes.data(), kSnapTicksAt, nSnapTicks);
    Put<int32_t>(bytes.data(), kSnapBeatAt, nSnapTicksPerBeat);
    Put<uint32_t>(bytes.data(), kSnapFlagsAt, dwSnapFlags);
    Put<uint32_t>(bytes.data(), kKeptAt, dwKept);
    Put<int32_t>(bytes.data(), kZeroAt, 0);
    // These two numbers and the zero before them are written as constants and not read back.
    Put<int32_t>(bytes.data(), kNoneAt, -1);
    Put<int32_t>(bytes.data(), kNoneAt + 4, -1);
    Put<uint32_t>(bytes.data(), kBusAt, dwPreviewBus);
    return bytes;
}

bool CLoopConstrViewData::FromBytes(const BYTE* pBytes, size_t cb, size_t cbKind, CLoopConstrViewData& data)
{
    // Admitting only the three lengths guarantees at least 76 bytes, so the reads up to dwKept
    // need no checks of their own.
    const bool bKnownLength =
        cbKind == kLoopViewDataBytes || cbKind == kOlderLoopViewDataBytes || cbKind == kOldestLoopViewDataBytes;
    if (!pBytes || !bKnownLength || cb != cbKind)
        return false;
    CLoopConstrViewData read;
    if (!WindowPlacementFromBytes(pBytes, cb, read.placement))
        return false;
    read.nRulerFormat = Get<int32_t>(pBytes, kRulerFormatAt);
    read.fZoom = Get<float>(pBytes, kZoomAt);
    read.nSnapTicks = Get<int32_t>(pBytes, kSnapTicksAt);
    read.nSnapTicksPerBeat = Get<int32_t>(pBytes, kSnapBeatAt);
    read.dwSnapFlags = Get<uint32_t>(pBytes, kSnapFlagsAt);
    read.dwKept = Get<uint32_t>(pBytes, kKeptAt);
    // The bus occupies bytes 88 to 91, so an 88-byte record ends just before it and the default of
    // 0 stays.
    if (cb >= kLoopViewDataBytes)
        read.dwPreviewBus = Get<uint32_t>(pBytes, kBusAt);
    data = read;
    return true;
}

int CLoopConstrViewData::GetSnapResolution() const
{
    if (nSnapTicksPerBeat <= 0)
        return -1;
    // Multiplying first, in 64 bits, keeps fractions of a beat: 240 ticks at 480 per beat give 960
    // * 240 / 480 = 480, whereas 240 / 480 alone would be 0.
    return static_cast<int>(static_cast<LONGLONG>(CXTime::kTicksPerQuarter) * nSnapTicks / nSnapTicksPerBeat);
}
