/*
 * Turns a window placement into its fixed 44-byte record and back, one 32-bit field at a time, so
 * the stored form depends on neither struct padding nor the machine's byte order. Both directions
 * walk the same fields in the same order with a cursor that the helpers advance, so a change to
 * one must be matched in the other.
 */
#include "platform/base/WindowPlacementRecord.h"

namespace {

void PutLong(BYTE*& p, UINT value)
{
    for (int nShift = 0; nShift < 32; nShift += 8)
        *p++ = static_cast<BYTE>(value >> nShift);
}

UINT GetLong(const BYTE*& p)
{
    UINT value = 0;
    // Each byte is widened to UINT before the shift, as a promoted int shifted by 24 could reach
    // the sign bit.
    for (int nShift = 0; nShift < 32; nShift += 8)
        value |= static_cast<UINT>(*p++) << nShift;
    return value;
}

} // namespace

std::array<BYTE, kWindowPlacementBytes> WindowPlacementToBytes(const WINDOWPLACEMENT& placement)
{
    std::array<BYTE, kWindowPlacementBytes> bytes{};
    BYTE* p = bytes.data();
    PutLong(p, placement.length);
    PutLong(p, placement.flags);
    PutLong(p, placement.showCmd);
    // Three header fields and these eight make 11 * 4 = 44 bytes, filling the array exactly.
    for (LONG value : {placement.ptMinPosition.x, placement.ptMinPosition.y, placement.ptMaxPosition.x,
                       placement.ptMaxPosition.y, placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                       placement.rcNormalPosition.right, placement.rcNormalPosition.bottom})
        PutLong(p, static_cast<UINT>(value));
    return bytes;
}

bool WindowPlacementFromBytes(const BYTE* pBytes, size_t cb, WINDOWPLACEMENT& placement)
{
    if (!pBytes || cb < kWindowPlacementBytes)
        return false;
    const BYTE* p = pBytes;
    WINDOWPLACEMENT read;
    read.length = GetLong(p);
    // The writer stores placement.length as it stands, so a record made with any other length is
    // refused here.
    if (read.length != kWindowPlacementBytes)
        return false;
    read.flags = GetLong(p);
    read.showCmd = GetLong(p);
    for (LONG* pValue : {&read.ptMinPosition.x, &read.ptMinPosition.y, &read.ptMaxPosition.x, &read.ptMaxPosition.y,
                         &read.rcNormalPosition.left, &read.rcNormalPosition.top, &read.rcNormalPosition.right,
                         &read.rcNormalPosition.bottom}) {
        *pValue = static_cast<LONG>(GetLong(p));
        if (*pValue > kMaxPlacementCoordinate || *pValue < -kMaxPlacementCoordinate)
            return false;
    }
    placement = read;
    return true;
}
