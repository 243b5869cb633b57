/*
 * Converts the view state to its saved bytes and back. ToBytes puts the saved fields at fixed
 * offsets of a zero-filled record; FromBytes first derives a length and a base offset from the
 * GUID and the version, then reads the fields from there. It fills a local state and assigns it
 * whole at the end, so a failed read leaves the object as it was. Zooms are kept as read and are
 * limited only in the two Clamped methods.
 */
#include "trackview/TrackViewState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fileio/ByteOrder.h"

namespace {

// The record's length behind the version field for versions 1 to 5.
constexpr size_t kBytesAfterVersion[] = {84, 92, 100, 108, 116};
constexpr size_t kOlderRecordBytes72 = 72;
constexpr size_t kOlderRecordBytes68 = 68;
constexpr size_t kOlderRecordBytes60 = 60;
constexpr int kOldestResolution = 3840;
constexpr int kTicksPerQuarter = 960;

int Field(const BYTE* pRecord, size_t nOffset)
{
    // Going through DWORD keeps the 32-bit pattern, so the bytes FF FF FF FF give -1.
    return static_cast<int>(static_cast<DWORD>(LoadLittleEndian(pRecord + nOffset, 4)));
}

void PutField(std::vector<BYTE>& record, size_t nOffset, int nValue)
{
    StoreLittleEndian(record.data() + nOffset, static_cast<DWORD>(nValue), 4);
}

}  // namespace

std::vector<BYTE> CTrackViewState::ToBytes() const
{
    // The four bytes at each of 92, 100 and 116 get no field below and stay zero.
    std::vector<BYTE> record(kRecordBytes, 0);
    PutField(record, 0, kVersion);
    std::copy(placement.begin(), placement.end(), record.begin() + 4);
    PutField(record, 48, nColumnChars);
    PutField(record, 52, nHorzZoom);
    PutField(record, 56, nVertZoom);
    PutField(record, 60, bSnapOn);
    PutField(record, 64, nMoveMode);
    PutField(record, 68, nResolution);
    StoreLittleEndian(record.data() + 72, static_cast<ULONGLONG>(bSnapOn ? nAbsStep : 1), 8);
    PutField(record, 80, nSnapMode);
    PutField(record, 84, nLayoutTab);
    PutField(record, 88, bZeroCrossing);
    PutField(record, 96, bSelectEnvelopesWithClips);
    PutField(record, 104, nRow1Height);
    PutField(record, 108, nRow2Height);
    PutField(record, 112, nTimeFormat);
    return record;
}

bool CTrackViewState::IsKnownGuid(REFGUID guid)
{
    return guid == kTrackViewGuid || guid == kTrackViewGuid72 || guid == kTrackViewGuid68 || guid == kTrackViewGuid60;
}

CTrackViewState::EReadResult CTrackViewState::FromBytes(REFGUID guid, const BYTE* pData, size_t cbData,
                                                         int nDisplayResolution, size_t& cbUsed)
{
    CTrackViewState read;
    // Every layout but the current one starts with the placement; the current one with its version.
    size_t nBase = 0;
    size_t cbRecord = 0;
    if (guid == kTrackViewGuid) {
        if (cbData < 4)
            return kRefused;
        const int nVersion = Field(pData, 0);
        // The test must come before the table lookup: a version of 0 or below would index in front
        // of kBytesAfterVersion.
        if (nVersion < 1 || nVersion > kVersion) {
            // Only the version counts as taken here, while the returns of kRefused leave cbUsed
            // untouched.
            cbUsed = 4;
            return kUnknownVersion;
        }
        // Version 3, for example, gives 4 + 100 = 104 bytes.
        cbRecord = 4 + kBytesAfterVersion[nVersion - 1];
        nBase = 4;
    } else if (guid == kTrackViewGuid72) {
        cbRecord = kOlderRecordBytes72;
    } else if (guid == kTrackViewGuid68) {
        cbRecord = kOlderRecordBytes68;
    } else if (guid == kTrackViewGuid60) {
        cbRecord = kOlderRecordBytes60;
    } else {
        return kRefused;
    }
    if (cbData < cbRecord)
        return kRefused;

    // Offsets from p count from the placement: the horizontal zoom at 48 is byte 52 of a current
    // record and byte 48 of an older one.
    const BYTE* p = pData + nBase;
    std::copy(p, p + kPlacementBytes, read.placement.begin());
    read.nColumnChars = Field(p, 44);
    read.nHorzZoom = Field(p, 48);
    read.nVertZoom = Field(p, 52);
    read.bSnapOn = Field(p, 56);
    // Only the current record says whether it holds a time format; the others keep the view's.
    read.bHasTimeFormat = false;
    // This layout ends with the snap flag at 56 to 59, so reading a move mode or resolution would
    // pass its end.
    if (guid == kTrackViewGuid60) {
        read.nMoveMode = 0;
        read.nResolution = kOldestResolution;
        read.bHasStripRecords = false;
    } else {
        read.nMoveMode = Field(p, 60);
        read.nResolution = Field(p, 64);
    }
    // A stored 120 with a display resolution of 480 becomes floor(0.25 * 960 + 0.5) = 240. The
    // clamp precedes the cast because converting an out-of-range double to int is undefined.
    if (guid == kTrackViewGuid68) {
        read.bHasStripRecords = false;
        // A damaged resolution may scale past an int: it stops at the int's range.
        if (nDisplayResolution > 0)
            read.nResolution = static_cast<int>(std::clamp(
                std::floor(static_cast<double>(read.nResolution) / nDisplayResolution * kTicksPerQuarter + 0.5),
                static_cast<double>(std::numeric_limits<int>::min()), static_cast<double>(std::numeric_limits<int>::max())));
    }
    if (guid == kTrackViewGuid72)
        read.nLayoutTab = Field(p, 68);
    if (guid == kTrackViewGuid) {
        // Offsets of the fields below count from the record's start, version included.
        read.nAbsStep = static_cast<LONGLONG>(LoadLittleEndian(pData + 72, 8));
        read.nSnapMode = Field(pData, 80);
        read.nLayoutTab = Field(pData, 84);
        // The length stands for the version here: version 1 ends at byte 88, behind the layout
        // tab, and version 2 has 96 bytes and so holds this field.
        if (cbRecord >= 96)
            read.bZeroCrossing = Field(pData, 88);
        if (cbRecord >= 104)
            read.bSelectEnvelopesWithClips = Field(pData, 96);
        if (cbRecord >= 112) {
            read.nRow1Height = Field(pData, 104);
            read.nRow2Height = Field(pData, 108);
        }
        if (cbRecord >= 120) {
            read.nTimeFormat = Field(pData, 112);
            read.bHasTimeFormat = true;
        }
    }
    *this = read;
    cbUsed = cbRecord;
    return kRead;
}

int CTrackViewState::ClampedHorzZoom() const
{
    // A stored 0 gives 1, but the field keeps its 0 and ToBytes writes that back.
    return std::clamp(nHorzZoom, kMinHorzZoom, kMaxHorzZoom);
}

int CTrackViewState::ClampedVertZoom() const
{
    return std::clamp(nVertZoom, kMinVertZoom, kMaxVertZoom);
}
