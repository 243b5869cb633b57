#pragma once
// Groove patterns and the two groove file formats. A pattern is a cyclic list of rhythmic
// points (each step the ticks since the previous point, with an optional duration and velocity)
// that groove quantize pulls events toward. The extended format opens with a signature and keeps
// durations, velocities and the quantize settings that go with a pattern; the fixed-record
// format keeps only the rhythm, in 66-byte records of 192nds of a quarter note. Both are read and
// written record by record over bytes in memory, so a reader never trusts a length or count
// beyond the bytes that are there.
// Thread: any; patterns and cursors belong to their caller.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// Flag bits of a pattern (the low 16 are stored in files).
constexpr DWORD kGrooveTwoByteValues = 0x0001;
constexpr DWORD kGrooveOffsetValues = 0x0008;
constexpr DWORD kGrooveDurations = 0x0010;
constexpr DWORD kGrooveTwoByteDurations = 0x0020;
constexpr DWORD kGrooveDefined = 0x0080;
constexpr DWORD kGrooveVelocities = 0x0100;
constexpr DWORD kGrooveVelocityOffsets = 0x0800;
constexpr DWORD kGrooveNewPattern = 0x4000;
constexpr DWORD kGrooveSettings = 0x8000;
constexpr DWORD kGrooveNewFlags = 0x4111;

struct GrooveStep
{
    LONG nInterval = 0;   // ticks since the previous point
    LONG nDuration = 0;   // ticks; 0 for none
    BYTE nVelocity = 0;   // 0 for none
};

// The quantize settings stored with a pattern, in file order.
enum EGrooveSetting
{
    kGrooveSettingResolution,
    kGrooveSettingSensitivity,
    kGrooveSettingOutsideMode,
    kGrooveSettingTime,
    kGrooveSettingDuration,
    kGrooveSettingVelocity,
    kGrooveSettingCount
};

struct GroovePattern
{
    LONG nResolution = 0;    // ticks per quarter note of the step values
    LONG nNumerator = 0;     // length = numerator / denominator of a whole note
    LONG nDenominator = 0;   // 0 is read as 4 by groove quantize
    DWORD dwFlags = kGrooveNewFlags;
    std::vector<GrooveStep> steps;
    LONG settings[kGrooveSettingCount] = {};
    CString strName;          // empty for none
    CString strDescription;   // empty for none
};

// A new pattern of nSteps zeroed steps with the default settings (the quantize resolution one
// beat of the pattern's meter, sensitivity and strengths 100, outside mode 0); null when memory
// fails.
std::unique_ptr<GroovePattern> NewGroovePattern(LONG nResolution, LONG nNumerator, LONG nDenominator, int nSteps,
                                                const char* pszName, const char* pszDescription);
void AllocGrooveSteps(GroovePattern& pattern, int nSteps);

// Bytes of a groove file being read, and where the next record starts.
struct CGrooveCursor
{
    std::string_view bytes;
    size_t nPosition = 0;
    bool bReadError = false;   // set by a record that is damaged or cut short

    size_t Left() const { return bytes.size() - nPosition; }
};

// True when the extended header starts at the cursor: the cursor is then after it (and its
// extension) with *pnVersion set; otherwise the cursor stays and *pnVersion is 0.
bool ReadGrooveFileHeader(CGrooveCursor& cursor, int* pnVersion);
// The next pattern, its step values rescaled to nResolution when that is not 0 (the fixed
// format's 192 when it is). Null at the end of the bytes and for a bad record; a record that is
// cut short or impossible also sets bReadError (a fixed record that merely fails its checks
// does not).
std::unique_ptr<GroovePattern> ReadExtendedGroove(CGrooveCursor& cursor, LONG nResolution);
std::unique_ptr<GroovePattern> ReadFixedRecordGroove(CGrooveCursor& cursor, LONG nResolution);

void WriteGrooveFileHeader(std::string& out);
// Appends the pattern; false, out unchanged, when a step value cannot be stored in the format.
// The extended writer sets the pattern's storage flags as it stores it.
bool WriteExtendedGroove(std::string& out, GroovePattern& pattern);
bool WriteFixedRecordGroove(std::string& out, const GroovePattern& pattern);

// Whether the pattern's rhythm fits the fixed-record format (numerator and denominator below
// 256, at most 56 steps, each step below 256 192nds of a quarter note).
bool FitsFixedRecord(const GroovePattern& pattern);
// Whether any step carries a duration or a velocity (which the fixed-record format loses).
bool HasGrooveDetails(const GroovePattern& pattern);
