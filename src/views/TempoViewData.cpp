/*
 * Converts the tempo view's settings to and from a flat record: the window placement, then 32-bit
 * integers at fixed offsets. ToBytes and FromBytes share those offsets, so moving one changes the
 * stored layout for both. Reading checks the size and placement first and brings the zooms into
 * range.
 */
#include "views/TempoViewData.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "views/TempoGraphModel.h"

// The fields are copied as the machine holds them.
static_assert(std::endian::native == std::endian::little);

namespace {

// Offsets after the placement.
constexpr size_t kRulerZoomAt = kWindowPlacementBytes;
constexpr size_t kVertZoomAt = kRulerZoomAt + 4;
constexpr size_t kGraphWidthAt = kVertZoomAt + 8;   // after a 32-bit 0
constexpr size_t kListWidthAt = kGraphWidthAt + 4;

void PutInt(BYTE* pBytes, size_t nAt, int nValue)
{
    const int32_t value = nValue;
    // Copying bytes avoids any alignment requirement on the offset.
    std::memcpy(pBytes + nAt, &value, sizeof value);
}

int GetInt(const BYTE* pBytes, size_t nAt)
{
    int32_t value;
    std::memcpy(&value, pBytes + nAt, sizeof value);
    return value;
}

}  // namespace

std::array<BYTE, kTempoViewDataBytes> CTempoViewData::ToBytes() const
{
    // The zero fill also supplies the four bytes between the vertical zoom and the graph width,
    // which nothing below writes.
    std::array<BYTE, kTempoViewDataBytes> bytes{};
    const auto placementBytes = WindowPlacementToBytes(placement);
    std::copy(placementBytes.begin(), placementBytes.end(), bytes.begin());
    PutInt(bytes.data(), kRulerZoomAt, nRulerZoom);
    PutInt(bytes.data(), kVertZoomAt, nVertZoom);
    PutInt(bytes.data(), kGraphWidthAt, nGraphWidth);
    PutInt(bytes.data(), kListWidthAt, nListWidth);
    return bytes;
}

bool CTempoViewData::FromBytes(const BYTE* pBytes, size_t cb, bool bOlderId, CTempoViewData& data)
{
    if (!pBytes || cb != (bOlderId ? kOlderTempoViewDataBytes : kTempoViewDataBytes))
        return false;
    // Read into a local, so a failure leaves the caller's data untouched.
    CTempoViewData read;
    if (!WindowPlacementFromBytes(pBytes, cb, read.placement))
        return false;
    // The ruler zoom is limited only from above, the vertical zoom on both sides.
    read.nRulerZoom = std::min(GetInt(pBytes, kRulerZoomAt), kTempoViewMaxRulerZoom);
    read.nVertZoom = ClampTempoVertZoom(GetInt(pBytes, kVertZoomAt));
    // A record with the older id leaves the widths and their flag at their defaults.
    if (!bOlderId) {
        read.bHasColumns = true;
        read.nGraphWidth = GetInt(pBytes, kGraphWidthAt);
        read.nListWidth = GetInt(pBytes, kListWidthAt);
    }
    data = read;
    return true;
}
