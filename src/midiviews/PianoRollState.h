#pragma once
// The piano roll's saved state: a 128-byte record of little-endian 32-bit fields (the owner
// window's 44-byte placement first), then one track number per listed track. Three older
// layouts, told apart by their GUIDs, are read and mapped to this one. Reading is bounded to the
// record and checks its GUID and length before anything is taken.
// Thread: any.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

// {B14B7585-5430-4323-B98B-8E3C60713404}: the record and the view kind.
inline constexpr GUID kPianoRollViewGuid = {0xB14B7585, 0x5430, 0x4323, {0xB9, 0x8B, 0x8E, 0x3C, 0x60, 0x71, 0x34, 0x04}};
// The older layouts: 116 bytes plus the tracks, 100 bytes and 96 bytes with one track.
inline constexpr GUID kPianoRollGuid116 = {0x6B3769A1, 0x16BD, 0x11D3, {0x8C, 0x1E, 0xC0, 0x6E, 0x54, 0xC1, 0x01, 0x21}};
inline constexpr GUID kPianoRollGuid100 = {0xAF938601, 0x3055, 0x11D2, {0xAF, 0x6A, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}};
inline constexpr GUID kPianoRollGuid96 = {0x3C01CA00, 0x9009, 0x11D0, {0xBB, 0xF3, 0x00, 0xAA, 0x00, 0xA8, 0x64, 0xA5}};

class CPianoRollState
{
public:
    static constexpr size_t kRecordBytes = 128;
    static constexpr size_t kPlacementBytes = 44;
    // Field offsets.
    enum EField : int
    {
        kControllerRowHeight = 44,
        kTopPitch = 48,
        kHorzZoom = 52,
        kVertZoom = 56,
        kValuesPerPixel = 60,
        kSnapOn = 64,
        kSnapResolution = 68,
        kResolutionBase = 72,
        kSnapMode = 76,
        kSnapValue2 = 80,
        kSnapValue3 = 84,
        kControllerKind = 88,
        kControllerNumber = 92,
        kControllerChannel = 96,
        kToolType = 100,
        kSnapMovesToGrid = 104,
        kNotesWidth = 108,
        kTrackListWidth = 112,
        kTrackCount = 124,
    };

    int Get(EField field) const;
    void Set(EField field, int nValue);
    const BYTE* GetPlacement() const { return m_record.data(); }
    void SetPlacement(const BYTE* pBytes);
    const std::vector<int>& GetTracks() const { return m_tracks; }
    void SetTracks(std::vector<int> tracks);

    // The record and the tracks, 128 + 4N bytes.
    std::vector<BYTE> ToBytes() const;
    // Whether the GUID names this record or an older layout.
    static bool IsKnownGuid(REFGUID guid);
    // Reads a record of the GUID's layout; false (this state unchanged) for an unknown GUID or
    // a length that does not fit the layout and its track count.
    bool FromBytes(REFGUID guid, const BYTE* pData, size_t cbData);

private:
    std::array<BYTE, kRecordBytes> m_record{};
    std::vector<int> m_tracks;
};
