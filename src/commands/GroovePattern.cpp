/*
 * Converts groove patterns to bytes and back in two layouts: an extended one whose step fields
 * vary in width, and a fixed one of 66-byte records. The readers take fields through a cursor that
 * checks the bytes left before each move, build the pattern with NewGroovePattern and then bring
 * its intervals to the resolution asked for. The writers settle whether every value fits before
 * they append the first byte. Resolution changes in both directions carry the division remainder
 * from step to step, so later points do not drift.
 */
#include "commands/GroovePattern.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "fileio/ByteOrder.h"

namespace {

constexpr char kSignature[16] = {'Z', 'e', 'n', 't', 'r', 'i', 'c', 'k', ' ', 'G', 'r', 'o', 'o', 'v', 'e', 0x1A};
// The parts of a fixed record add up to this: one byte each for numerator and denominator, 8 for
// the name and 56 one-byte steps.
constexpr size_t kFixedRecordBytes = 66;
constexpr int kFixedSteps = 56;
constexpr int kFixedNameBytes = 8;
constexpr LONG kFixedResolution = 192;
constexpr int kMaxNameBytes = 127;
// These flags describe how a record is laid out, so ComputeStorage clears them and sets them again
// from the step data instead of keeping what the pattern carried.
constexpr DWORD kStorageFlags = kGrooveTwoByteValues | kGrooveDurations | kGrooveTwoByteDurations | kGrooveVelocities;

// Little-endian fields at the cursor; each answers false, the cursor unmoved, when the bytes run
// out.
bool TakeBytes(CGrooveCursor& cursor, size_t nCount, const char** ppBytes)
{
    if (cursor.Left() < nCount)
        return false;
    *ppBytes = cursor.bytes.data() + cursor.nPosition;
    cursor.nPosition += nCount;
    return true;
}

// nBytes must not exceed 4, the width of nValue. On false nValue keeps what the caller put in it.
bool TakeUnsigned(CGrooveCursor& cursor, int nBytes, uint32_t& nValue)
{
    const char* p = nullptr;
    if (!TakeBytes(cursor, static_cast<size_t>(nBytes), &p))
        return false;
    nValue = static_cast<uint32_t>(LoadLittleEndian(reinterpret_cast<const BYTE*>(p), static_cast<size_t>(nBytes)));
    return true;
}

bool TakeSigned16(CGrooveCursor& cursor, int& nValue)
{
    uint32_t n = 0;
    if (!TakeUnsigned(cursor, 2, n))
        return false;
    // The cast through int16_t restores the sign: bytes FF FF give -1, which lets the callers
    // reject negative lengths.
    nValue = static_cast<int16_t>(n);
    return true;
}

// nLength must not be negative, because the cast to size_t would make it huge. The cursor moves by
// the full length, but the text itself ends at the first zero byte, since it passes through
// c_str().
bool TakeText(CGrooveCursor& cursor, int nLength, CString& strText)
{
    const char* p = nullptr;
    if (!TakeBytes(cursor, static_cast<size_t>(nLength), &p))
        return false;
    strText = CString(std::string(p, static_cast<size_t>(nLength)).c_str());
    return true;
}

void PutUnsigned(std::string& out, uint32_t nValue, int nBytes)
{
    BYTE bytes[4];
    StoreLittleEndian(bytes, nValue, static_cast<size_t>(nBytes));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(nBytes));
}

// The ticks of step i's grid point in a pattern whose steps are stored as offsets from it.
int64_t GridTicks(int64_t nStep, LONG nResolution, LONG nDenominator)
{
    // Multiplying before dividing keeps fractions of a beat: step 3 at 480 ticks and denominator 8
    // gives 3 * 480 * 4 / 8 = 720. The 64-bit step number makes the whole product 64-bit. The
    // denominator must not be 0.
    return nStep * nResolution * 4 / nDenominator;
}

void SetDefaultSettings(GroovePattern& pattern)
{
    // One unit of the denominator in ticks: 960 ticks with denominator 8 gives 480. The test keeps
    // a zero denominator out of the division.
    pattern.settings[kGrooveSettingResolution] =
        pattern.nDenominator != 0 ? pattern.nResolution * 4 / pattern.nDenominator : pattern.nResolution / 4;
    pattern.settings[kGrooveSettingSensitivity] = 100;
    pattern.settings[kGrooveSettingOutsideMode] = 0;
    pattern.settings[kGrooveSettingTime] = 100;
    pattern.settings[kGrooveSettingDuration] = 100;
    pattern.settings[kGrooveSettingVelocity] = 100;
}

// Rescales intervals given in units of nFrom to nTo with a running remainder, so that the
// points keep their places and no rounding error builds up along the pattern.
template <class GetInterval>
void RescaleIntervals(GroovePattern& pattern, LONG nFrom, LONG nTo, GetInterval interval)
{
    int64_t nAccumulated = 0;
    int64_t nDone = 0;
    for (size_t i = 0; i < pattern.steps.size(); ++i) {
        nAccumulated += static_cast<int64_t>(interval(i)) * nTo;
        // nDone is what the steps so far already account for, in the same scaled units as
        // nAccumulated, so the fraction cut off here returns in the next step. Going from 960 to
        // 480, intervals 5 and 5 become 2 and 3, which keeps their sum at 5, where separate
        // divisions would give 2 and 2. nFrom must not be 0.
        const int64_t nNew = (nAccumulated - nDone) / nFrom;
        nDone += nNew * nFrom;
        pattern.steps[i].nInterval = static_cast<LONG>(std::min<int64_t>(nNew, std::numeric_limits<LONG>::max()));
    }
}

// The stored form of one extended record's steps: their values (offsets or intervals) and the
// flags that say how wide each field is. False when a value does not fit.
bool ComputeStorage(const GroovePattern& pattern, bool bOffsets, std::vector<uint32_t>& values, DWORD& dwFlags)
{
    // 0xC008 sets kGrooveSettings, kGrooveNewPattern and kGrooveOffsetValues. The writer therefore
    // always has to store the settings block, and the offset bit is taken off again just below
    // when intervals are stored.
    dwFlags = (pattern.dwFlags | 0xC008) & ~kStorageFlags;
    if (!bOffsets)
        dwFlags &= ~kGrooveOffsetValues;
    if (bOffsets && pattern.nDenominator == 0)
        return false;
    values.clear();
    for (size_t i = 0; i < pattern.steps.size(); ++i) {
        const GrooveStep& step = pattern.steps[i];
        int64_t nValue = step.nInterval;
        if (bOffsets)
            nValue -= GridTicks(static_cast<int64_t>(i), pattern.nResolution, pattern.nDenominator);
        // A negative offset wraps to a large unsigned number and so fails the limit below. With
        // 960 ticks, denominator 4 and three intervals of 960, step 2 gives 960 - 1920 = -960,
        // which becomes 4294966336; the offset form is refused and the caller tries plain
        // intervals.
        const uint32_t nStored = static_cast<uint32_t>(nValue);
        const uint32_t nLimit = bOffsets ? 32767 : 65535;
        // Offsets stop at half the unsigned range because ReadExtendedGroove sign-extends them:
        // 128 in one byte would come back as -128. One step above the limit widens the field for
        // the whole record.
        const uint32_t nOneByte = bOffsets ? 127 : 255;
        if (nStored > nLimit)
            return false;
        if (nStored > nOneByte)
            dwFlags |= kGrooveTwoByteValues;
        if (step.nDuration != 0)
            dwFlags |= kGrooveDurations;
        // A long duration sets both duration bits, since the test above has already set
        // kGrooveDurations for it.
        if (step.nDuration > 255)
            dwFlags |= kGrooveTwoByteDurations;
        if (step.nVelocity != 0)
            dwFlags |= kGrooveVelocities;
        values.push_back(nStored);
    }
    return true;
}

// Converts one interval to 192nds of a quarter note with the same running remainder as
// RescaleIntervals. The caller starts both totals at 0 and passes the steps in order. At 960
// ticks, three intervals of 7 give 1, 1 and 2. FitsFixedRecord and WriteFixedRecordGroove both use
// it, so the values tested are the values written.
uint32_t ConvertedFixedStep(int64_t& nAccumulated, int64_t& nDone, LONG nInterval, LONG nResolution)
{
    nAccumulated += static_cast<int64_t>(nInterval) * kFixedResolution;
    const int64_t nStep = (nAccumulated - nDone) / nResolution;
    nDone += nStep * nResolution;
    return static_cast<uint32_t>(std::clamp<int64_t>(nStep, 0, 0xFFFFFFFF));
}

} // namespace

std::unique_ptr<GroovePattern> NewGroovePattern(LONG nResolution, LONG nNumerator, LONG nDenominator, int nSteps,
                                                const char* pszName, const char* pszDescription)
{
    // The non-throwing new and the catch below turn failure to allocate the pattern or its steps
    // into a null result, which the readers check for.
    std::unique_ptr<GroovePattern> pPattern(new (std::nothrow) GroovePattern);
    if (!pPattern)
        return nullptr;
    pPattern->nResolution = nResolution;
    pPattern->nNumerator = nNumerator;
    pPattern->nDenominator = nDenominator;
    SetDefaultSettings(*pPattern);
    try {
        AllocGrooveSteps(*pPattern, nSteps);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    pPattern->strName = pszName ? pszName : "";
    pPattern->strDescription = pszDescription ? pszDescription : "";
    return pPattern;
}

void AllocGrooveSteps(GroovePattern& pattern, int nSteps)
{
    // Replaces whatever steps were there; a negative count gives an empty list.
    pattern.steps.assign(static_cast<size_t>(std::max(nSteps, 0)), GrooveStep());
}

bool ReadGrooveFileHeader(CGrooveCursor& cursor, int* pnVersion)
{
    *pnVersion = 0;
    // Parsing runs on a copy, and the caller's cursor is replaced only once signature, version and
    // the whole extension are present. A file without the header can then be read from the same
    // place as fixed records.
    CGrooveCursor probe = cursor;
    const char* pSignature = nullptr;
    uint32_t nVersion = 0;
    uint32_t nExtension = 0;
    if (!TakeBytes(probe, sizeof kSignature, &pSignature) || std::memcmp(pSignature, kSignature, sizeof kSignature) != 0 ||
        !TakeUnsigned(probe, 2, nVersion) || !TakeUnsigned(probe, 2, nExtension) || probe.Left() < nExtension)
        return false;
    // The extension is skipped by its stored length without being interpreted. With length 0 the
    // first record starts 20 bytes after the signature's first byte.
    probe.nPosition += nExtension;
    cursor = probe;
    *pnVersion = static_cast<int>(nVersion);
    return true;
}

std::unique_ptr<GroovePattern> ReadExtendedGroove(CGrooveCursor& cursor, LONG nResolution)
{
    if (cursor.Left() == 0)
        return nullptr;
    // A damaged record gives no clue where the next one starts, so the cursor goes to the end of
    // the bytes. The next call then finds nothing left and returns null, which ends a reading
    // loop.
    auto fail = [&cursor] {
        cursor.bReadError = true;
        cursor.nPosition = cursor.bytes.size();
        return nullptr;
    };
    int nNameLength = 0;
    CString strName;
    if (!TakeSigned16(cursor, nNameLength) || nNameLength < 0 || nNameLength > kMaxNameBytes ||
        !TakeText(cursor, nNameLength, strName))
        return fail();
    uint32_t header[5] = {};
    for (uint32_t& nValue : header) {
        if (!TakeUnsigned(cursor, 2, nValue))
            return fail();
    }
    // The five words come in the order WriteExtendedGroove puts them. Each is 16 bits wide, so the
    // step count is at most 65535.
    const auto [nStored, nNumerator, nDenominator, dwFlags, nSteps] = header;
    // A resolution of 0 cannot be rescaled, and offsets need the denominator.
    if (nStored == 0 || ((dwFlags & kGrooveOffsetValues) && nDenominator == 0))
        return fail();
    std::unique_ptr<GroovePattern> pPattern =
        NewGroovePattern(static_cast<LONG>(nStored), static_cast<LONG>(nNumerator), static_cast<LONG>(nDenominator), 0,
                         strName, nullptr);
    if (!pPattern)
        return fail();
    pPattern->dwFlags = dwFlags;
    if (dwFlags & kGrooveSettings) {
        for (LONG& nSetting : pPattern->settings) {
            uint32_t nValue = 0;
            if (!TakeUnsigned(cursor, 2, nValue))
                return fail();
            nSetting = static_cast<LONG>(nValue);
        }
    }
    const int nValueBytes = (dwFlags & kGrooveTwoByteValues) ? 2 : 1;
    // The two-byte bit alone is enough to mean that durations are present, whatever
    // kGrooveDurations says.
    const int nDurationBytes = (dwFlags & kGrooveTwoByteDurations) ? 2 : (dwFlags & kGrooveDurations) ? 1 : 0;
    const int nVelocityBytes = (dwFlags & kGrooveVelocities) ? 1 : 0;
    // Checks all the steps at once before allocating them. With 6 bytes left and 2 + 1 + 1 bytes
    // per step only one step fits, so a count of 2 fails. The divisor is at least 1 because a
    // value always takes a byte. The reads in the loop can ignore their results because of this
    // check.
    if (cursor.Left() / static_cast<size_t>(nValueBytes + nDurationBytes + nVelocityBytes) < nSteps)
        return fail();
    AllocGrooveSteps(*pPattern, static_cast<int>(nSteps));
    for (uint32_t i = 0; i < nSteps; ++i) {
        GrooveStep& step = pPattern->steps[i];
        uint32_t nValue = 0;
        uint32_t nDuration = 0;
        uint32_t nVelocity = 0;
        TakeUnsigned(cursor, nValueBytes, nValue);
        if (nDurationBytes > 0)
            TakeUnsigned(cursor, nDurationBytes, nDuration);
        if (nVelocityBytes > 0)
            TakeUnsigned(cursor, nVelocityBytes, nVelocity);
        int64_t nInterval = nValue;
        if (dwFlags & kGrooveOffsetValues) {
            // Offsets are signed, so the one-byte value FF means one tick before the grid figure
            // for this step. The clamp below turns a sum under zero into 0.
            nInterval = (nValueBytes == 2 ? static_cast<int16_t>(nValue) : static_cast<int8_t>(nValue)) +
                        GridTicks(i, pPattern->nResolution, pPattern->nDenominator);
        }
        step.nInterval = static_cast<LONG>(std::clamp<int64_t>(nInterval, 0, std::numeric_limits<LONG>::max()));
        step.nDuration = static_cast<LONG>(nDuration);
        step.nVelocity = static_cast<BYTE>(nVelocity);
    }
    if (nResolution != 0 && nResolution != pPattern->nResolution) {
        std::vector<LONG> intervals;
        for (const GrooveStep& step : pPattern->steps)
            intervals.push_back(step.nInterval);
        RescaleIntervals(*pPattern, pPattern->nResolution, nResolution, [&](size_t i) { return intervals[i]; });
        // Must come before nResolution is replaced, as it needs the old one: a setting of 240 at
        // 480 ticks becomes 480 at 960.
        pPattern->settings[kGrooveSettingResolution] =
            MulDiv(pPattern->settings[kGrooveSettingResolution], nResolution, pPattern->nResolution);
        pPattern->nResolution = nResolution;
    }
    int nDescription = 0;
    if (!TakeSigned16(cursor, nDescription) || nDescription < 0 ||
        !TakeText(cursor, nDescription, pPattern->strDescription))
        return fail();
    return pPattern;
}

std::unique_ptr<GroovePattern> ReadFixedRecordGroove(CGrooveCursor& cursor, LONG nResolution)
{
    if (cursor.Left() == 0)
        return nullptr;
    const char* pRecord = nullptr;
    // The record is consumed before its content is checked, so one that fails the checks below
    // still leaves the cursor at the next record. Only a tail shorter than 66 bytes counts as a
    // read error.
    if (!TakeBytes(cursor, kFixedRecordBytes, &pRecord)) {
        cursor.bReadError = true;
        cursor.nPosition = cursor.bytes.size();
        return nullptr;
    }
    const BYTE* p = reinterpret_cast<const BYTE*>(pRecord);
    const BYTE nNumerator = p[0];
    const BYTE nDenominator = p[1];
    if (nNumerator == 0 || nDenominator == 0 || p[2] == 0)
        return nullptr;
    const BYTE* pSteps = p + 2 + kFixedNameBytes;
    int nSum = 0;
    int nSteps = 0;
    for (int i = 0; i < kFixedSteps; ++i) {
        nSum += pSteps[i];
        // Keeps the position of the last nonzero step, so zero steps inside the pattern survive
        // and the unused ones at the end are dropped.
        if (pSteps[i] != 0)
            nSteps = i + 1;
    }
    std::string strName(reinterpret_cast<const char*>(p + 2), kFixedNameBytes);
    // The explicit length 2 is needed to get the zero byte into the set. For a name of blanks
    // only, the search gives npos, and npos + 1 is 0, so everything is erased and the test below
    // rejects the record.
    strName.erase(strName.find_last_not_of(std::string(" \0", 2)) + 1);
    // 768 is a whole note in 192nds of a quarter, so the steps must add up to the stated length:
    // 768 for 4/4, 576 for 3/4 or 6/8.
    if (nSum != nNumerator * 768 / nDenominator || strName.find_first_not_of(' ') == std::string::npos)
        return nullptr;
    const LONG nTarget = nResolution != 0 ? nResolution : kFixedResolution;
    std::unique_ptr<GroovePattern> pPattern = NewGroovePattern(nTarget, nNumerator, nDenominator, nSteps, strName.c_str(),
                                                               nullptr);
    if (!pPattern)
        return nullptr;
    RescaleIntervals(*pPattern, kFixedResolution, nTarget, [&](size_t i) { return static_cast<LONG>(pSteps[i]); });
    return pPattern;
}

void WriteGrooveFileHeader(std::string& out)
{
    out.append(kSignature, sizeof kSignature);
    // Version 1, then an extension length of 0, as ReadGrooveFileHeader expects them.
    PutUnsigned(out, 1, 2);
    PutUnsigned(out, 0, 2);
}

bool WriteExtendedGroove(std::string& out, GroovePattern& pattern)
{
    std::vector<uint32_t> values;
    DWORD dwFlags = 0;
    // Offsets are tried first and plain intervals second; the second call starts values and flags
    // afresh.
    if (!ComputeStorage(pattern, true, values, dwFlags) && !ComputeStorage(pattern, false, values, dwFlags))
        return false;
    const std::string strName = pattern.strName.c_str();
    const std::string strDescription = pattern.strDescription.c_str();
    // The limits follow the reader: names up to 127 bytes, a description length that stays
    // positive as a signed 16-bit number, and a two-byte step count.
    if (strName.size() > kMaxNameBytes || strDescription.size() > 32767 || pattern.steps.size() > 65535)
        return false;
    pattern.dwFlags = dwFlags;
    PutUnsigned(out, static_cast<uint32_t>(strName.size()), 2);
    out += strName;
    for (LONG nValue : {pattern.nResolution, pattern.nNumerator, pattern.nDenominator, static_cast<LONG>(dwFlags),
                        static_cast<LONG>(pattern.steps.size())})
        PutUnsigned(out, static_cast<uint32_t>(nValue), 2);
    for (LONG nSetting : pattern.settings)
        PutUnsigned(out, static_cast<uint32_t>(nSetting), 2);
    for (size_t i = 0; i < pattern.steps.size(); ++i) {
        const GrooveStep& step = pattern.steps[i];
        PutUnsigned(out, values[i], (dwFlags & kGrooveTwoByteValues) ? 2 : 1);
        // Durations past what two bytes hold are kept as the longest they can.
        const uint32_t nDuration = static_cast<uint32_t>(std::clamp<LONG>(step.nDuration, 0, 65535));
        if (dwFlags & kGrooveTwoByteDurations)
            PutUnsigned(out, nDuration, 2);
        else if (dwFlags & kGrooveDurations)
            PutUnsigned(out, nDuration, 1);
        if (dwFlags & kGrooveVelocities)
            PutUnsigned(out, step.nVelocity, 1);
    }
    PutUnsigned(out, static_cast<uint32_t>(strDescription.size()), 2);
    out += strDescription;
    return true;
}

bool FitsFixedRecord(const GroovePattern& pattern)
{
    // The resolution is the divisor in ConvertedFixedStep, so zero or less is turned away before
    // the loop.
    if (pattern.nNumerator >= 256 || pattern.nDenominator >= 256 || pattern.steps.size() > kFixedSteps ||
        pattern.nResolution <= 0)
        return false;
    int64_t nAccumulated = 0;
    int64_t nDone = 0;
    for (const GrooveStep& step : pattern.steps) {
        if (ConvertedFixedStep(nAccumulated, nDone, step.nInterval, pattern.nResolution) >= 256)
            return false;
    }
    return true;
}

bool HasGrooveDetails(const GroovePattern& pattern)
{
    return std::any_of(pattern.steps.begin(), pattern.steps.end(),
                       [](const GrooveStep& step) { return step.nDuration != 0 || step.nVelocity != 0; });
}

bool WriteFixedRecordGroove(std::string& out, const GroovePattern& pattern)
{
    if (!FitsFixedRecord(pattern))
        return false;
    // Zero filling marks the unused steps, which the reader drops. The name is cut to 8 bytes and
    // padded with blanks, which the reader strips.
    std::string record(kFixedRecordBytes, '\0');
    record[0] = static_cast<char>(pattern.nNumerator);
    record[1] = static_cast<char>(pattern.nDenominator);
    std::string strName = std::string(pattern.strName.c_str()).substr(0, kFixedNameBytes);
    strName.resize(kFixedNameBytes, ' ');
    record.replace(2, kFixedNameBytes, strName);
    int64_t nAccumulated = 0;
    int64_t nDone = 0;
    for (size_t i = 0; i < pattern.steps.size(); ++i) {
        record[2 + kFixedNameBytes + i] =
            static_cast<char>(ConvertedFixedStep(nAccumulated, nDone, pattern.steps[i].nInterval, pattern.nResolution));
    }
    out += record;
    return true;
}
