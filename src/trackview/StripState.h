#pragma once
// A strip's saved state: the little-endian record that the strip panes write for every strip
// behind their own records (GUID, version, the byte count of what follows, then visibility, a
// real carried unchanged, height, size state and the meter settings). Version 3 is written;
// versions 1 to 3 are read, a later one up to the fields of version 3 and skipped to its end.
// Reading stays inside the record's stated length and inside the bytes present: a record whose
// length runs past the data, or is shorter than its version's fields, is damaged; it applies
// nothing and the file is left after it (at the end of the data when its length runs past).
// A record under another GUID is left unread for the next reader.
// An audio track strip writes a record of its own (the record meter's settings) before that
// one, framed and read by the same rules.
// Thread: any.
#include "platform/base/Types.h"

class CFile;

// {B45CF1C0-7CB2-11D4-9CD2-0050DAC9CAC1}
inline constexpr GUID kStripStateGuid = {0xB45CF1C0, 0x7CB2, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

// The meter mode word of an older record may hold a pending bit (2): it becomes the set bit (1)
// and is cleared.
inline unsigned PromotePendingBit(unsigned nFlags)
{
    if (nFlags & 2u)
        nFlags |= 1u;
    return nFlags & ~2u;
}

struct CStripStateRecord
{
    static constexpr int kVersion = 3;
    // Bytes after the length field in versions 1, 2 and 3.
    static constexpr int kFieldBytesV1 = 20;
    static constexpr int kFieldBytesV2 = 36;
    static constexpr int kFieldBytesV3 = 40;
    static constexpr int kHeaderBytes = 24;

    enum EReadResult
    {
        kNotOurs,   // another GUID or fewer than 16 bytes: nothing consumed
        kRead,      // the fields hold the record; the file stands after it
        kDamaged,   // nothing applies; the file stands after the record or at the data's end
    };

    int nVersion = kVersion;
    int bVisible = 1;
    double dReal = 100.0;
    int nHeight = 18;
    int nSizeState = 3;
    int nMeterStyle = 1;
    int nMeterLocation = 0;
    int nMeterRange = 60;
    int nMeterMode = 1;      // promoted when read
    int bMeterShown = 1;

    bool HasMeterSettings() const { return nVersion > 1; }
    bool HasMeterShown() const { return nVersion > 2; }

    // Writes version 3 at the file's position and leaves the file at its end.
    void Write(CFile* pFile) const;
    EReadResult Read(CFile* pFile);
};

// {04D97F37-FF80-4B25-9C24-1C3A620D275B}
inline constexpr GUID kAudioStripStateGuid = {0x04D97F37, 0xFF80, 0x4B25, {0x9C, 0x24, 0x1C, 0x3A, 0x62, 0x0D, 0x27, 0x5B}};

// The record meter of an audio track strip: style, location, range and mode from version 2,
// whether it is shown from version 3.
struct CAudioStripStateRecord
{
    static constexpr int kVersion = 3;
    static constexpr int kFieldBytesV2 = 16;
    static constexpr int kFieldBytesV3 = 20;

    int nVersion = kVersion;
    int nStyle = 1;
    int nLocation = 3;
    int nRange = 60;
    int nMode = 5;
    int bShown = 1;

    bool HasSettings() const { return nVersion > 1; }
    bool HasShown() const { return nVersion > 2; }

    void Write(CFile* pFile) const;
    CStripStateRecord::EReadResult Read(CFile* pFile);
};
