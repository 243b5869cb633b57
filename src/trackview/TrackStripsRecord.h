#pragma once
// The track strips pane's saved record, which follows the track view's own record: a GUID, the
// byte count from the count field to the record's end, then (its body) the version, the ten
// meter settings, the strip count with each strip's track number and state record, and the
// document's linear-envelope option. The pane keeps the body and reads it when it builds its
// strips; the strips read their own records from it.
// A length below 4 or past the bytes present makes the record damaged: nothing is allocated
// or skipped by it, default strips stand and the reader stops where the length says no more
// can be trusted (after the length field, or at the data's end).
// Thread: any.
#include <vector>

#include "platform/base/Types.h"

class CFile;

// {8D0E44C1-3BBC-11D4-9CD2-0050DAC9CAC1}
inline constexpr GUID kTrackStripsGuid = {0x8D0E44C1, 0x3BBC, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

// The pane's meter settings in the record's order.
struct CTrackStripsMeters
{
    int bPlayOn = 1;
    int bRecordOn = 1;
    int nPlayMode = 1;      // bit 0 peak, bit 1 RMS, bit 2 peak lock off
    int nRecordMode = 5;
    int nPlayRange = 60;    // dB
    int nRecordRange = 60;
    int nPlayTap = 2;
    int nRecordTap = 3;
    int nPlayOptions = 1;   // bit 0 labels, bit 1 peak hold
    int nRecordOptions = 1;

    bool operator==(const CTrackStripsMeters&) const = default;
};

namespace TrackStripsRecord {

inline constexpr int kVersion = 3;
// Bytes of the version and the meter settings.
inline constexpr int kHeadBytes = 44;

enum EReadResult
{
    kNotOurs,   // another GUID or fewer than 16 bytes: the file is where it was
    kTaken,     // the body was read (or skipped); the file stands after the record
    kDamaged,   // a bad length: no body, defaults stand
};

// Reads the GUID and length at the file's position; with bKeep the body goes to body, else it
// is skipped.
EReadResult ReadBlock(CFile* pFile, bool bKeep, std::vector<BYTE>& body);

// The version and meter settings at the body's position, RMS loading as peak; FALSE when the
// body is too short (nothing taken).
BOOL ReadHead(CFile* pBody, int& nVersion, CTrackStripsMeters& meters);
// A 4-byte little-endian value at the body's position; FALSE at its end.
BOOL ReadInt(CFile* pBody, int& nValue);
void WriteInt(CFile* pFile, int nValue);
// The GUID, a zero length and the version with the settings; the length is patched by
// EndRecord(file, start) once the rest is written.
ULONGLONG BeginRecord(CFile* pFile, const CTrackStripsMeters& meters);
void EndRecord(CFile* pFile, ULONGLONG nStart);

}  // namespace TrackStripsRecord
