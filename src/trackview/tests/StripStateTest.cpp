/*
 * Checks the binary records that keep a strip's state: a GUID, a version, a length and then the
 * fields, little-endian. Records are built byte by byte with StripRecordBytes and read through
 * ReadStripRecordAt, so that wrong versions, lengths and cuts can be made that the writer would
 * not produce. Beside the field values, the tests watch the file position after a read, because
 * the next record's reader starts there. The audio strip's record gets the same treatment, and at
 * the end the fuzzing corpus is replayed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fileio/ByteOrder.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/testing/Corpus.h"
#include "trackview/StripState.h"
#include "trackview/tests/StripStateFuzzInput.h"

namespace {

// A record built byte by byte: the GUID, the version, a length and the given 32-bit fields,
// with the real 100.0 put after the first field.
std::vector<BYTE> StripRecordBytes(int nVersion, int nLength, const std::vector<int>& fields, REFGUID guid = kStripStateGuid)
{
    std::vector<BYTE> bytes(GUID_BYTES);
    GuidToBytes(guid, bytes.data());
    auto put = [&](ULONGLONG n, size_t nBytes) {
        BYTE b[8];
        StoreLittleEndian(b, n, nBytes);
        bytes.insert(bytes.end(), b, b + nBytes);
    };
    put(static_cast<DWORD>(nVersion), 4);
    // The length is stored as given, not computed from the fields, so a case can claim more or
    // less than it holds. It counts the bytes after the 24-byte header: version 3 has eight 32-bit
    // fields and an 8-byte real, which makes 40.
    put(static_cast<DWORD>(nLength), 4);
    for (size_t i = 0; i < fields.size(); ++i) {
        put(static_cast<DWORD>(fields[i]), 4);
        if (i == 0) {
            // 25.5 has an exact binary form, so the tests can compare it with EXPECT_EQ. Its bits
            // are copied into an integer because the byte writer takes integers.
            const double dReal = 25.5;
            ULONGLONG n = 0;
            std::memcpy(&n, &dReal, 8);
            put(n, 8);
        }
    }
    return bytes;
}

// Reads one record from an exactly sized copy of bytes; the position after it in *pEnd.
CStripStateRecord::EReadResult ReadStripRecordAt(std::vector<BYTE> bytes, CStripStateRecord* pRecord, ULONGLONG* pEnd)
{
    // A vector grown by inserts may have spare capacity behind its data; a fresh copy lets a
    // memory checker see a read past the end.
    std::vector<BYTE> exact(bytes);
    CMemFile file(exact.empty() ? nullptr : exact.data(), static_cast<UINT>(exact.size()));
    const auto result = pRecord->Read(&file);
    *pEnd = file.GetPosition();
    // The vector owns the buffer, so the file lets go of it, after the position has been taken.
    file.Detach();
    return result;
}

}  // namespace

TEST(StripState, ReadsTheThreeVersionsAndLeavesWhatAnOlderOneLacks)
{
    struct Case { int nVersion; int nLength; std::vector<int> fields; int nStyle; int nMode; int bShown; };
    // The fields run: visible, (the real), height, size state, meter style, location, range, mode,
    // shown. Version 1 stops after the size state, so style, mode and shown keep their default of
    // 1. Version 2 lacks the last field, so shown stays 1, while version 3 sets it to 0.
    const Case cases[] = {
        {1, 20, {0, 57, 2}, 1, 1, 1},
        {2, 36, {0, 57, 2, 3, 2, 90, 6}, 3, 5, 1},     // mode 6: the pending bit becomes bit 0
        {3, 40, {0, 57, 2, 0, 3, 42, 1, 0}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nVersion);
        const auto bytes = StripRecordBytes(c.nVersion, c.nLength, c.fields);
        CStripStateRecord record;
        ULONGLONG nEnd = 0;
        ASSERT_EQ(CStripStateRecord::kRead, ReadStripRecordAt(bytes, &record, &nEnd));
        EXPECT_EQ(bytes.size(), nEnd);
        EXPECT_EQ(0, record.bVisible);
        EXPECT_EQ(25.5, record.dReal);
        EXPECT_EQ(57, record.nHeight);
        EXPECT_EQ(2, record.nSizeState);
        EXPECT_EQ(c.nStyle, record.nMeterStyle);
        EXPECT_EQ(c.nMode, record.nMeterMode);
        EXPECT_EQ(c.bShown, record.bMeterShown);
        // Version 1 leaves usable defaults in the meter fields, so this call is what tells a
        // reader that they were not in the record.
        EXPECT_EQ(c.nVersion > 1, record.HasMeterSettings());
    }
}

TEST(StripState, WritesVersionThreeThatReadsBack)
{
    CStripStateRecord written;
    written.bVisible = 0;
    written.dReal = 7.25;
    written.nHeight = 123;
    written.nSizeState = 0;
    written.nMeterStyle = 2;
    written.nMeterLocation = 3;
    written.nMeterRange = 24;
    written.nMeterMode = 5;
    written.bMeterShown = 0;
    CMemFile file;
    // Two foreign bytes in front show that the record is written and read from the current
    // position, not from the start of the file.
    file.Write("ab", 2);
    written.Write(&file);
    // 16 bytes of GUID, 4 of version, 4 of length and 40 of fields make 64.
    EXPECT_EQ(2u + 64u, file.GetLength());
    EXPECT_EQ(file.GetLength(), file.GetPosition());
    file.Seek(2, CFile::begin);
    BYTE header[24];
    file.Read(header, 24);
    EXPECT_TRUE(GuidFromBytes(header) == kStripStateGuid);
    EXPECT_EQ(3u, LoadLittleEndian(header + 16, 4));
    EXPECT_EQ(40u, LoadLittleEndian(header + 20, 4));
    // Reading the header moved the position to 26, so it goes back to the record's start.
    file.Seek(2, CFile::begin);
    CStripStateRecord read;
    ASSERT_EQ(CStripStateRecord::kRead, read.Read(&file));
    EXPECT_EQ(written.dReal, read.dReal);
    EXPECT_EQ(written.nHeight, read.nHeight);
    EXPECT_EQ(written.nSizeState, read.nSizeState);
    EXPECT_EQ(written.nMeterLocation, read.nMeterLocation);
    EXPECT_EQ(written.nMeterRange, read.nMeterRange);
    EXPECT_EQ(written.nMeterMode, read.nMeterMode);
    EXPECT_EQ(written.bMeterShown, read.bMeterShown);
}

TEST(StripState, AnotherGuidConsumesNothingAndALongerRecordIsSkippedToItsEnd)
{
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    CStripStateRecord record;
    // Starts at a value the read cannot leave behind, so the 0 below is known to come from the
    // file's position.
    ULONGLONG nEnd = 99;
    EXPECT_EQ(CStripStateRecord::kNotOurs, ReadStripRecordAt(StripRecordBytes(3, 40, {1, 2, 3, 4, 5, 6, 7, 8}, other), &record, &nEnd));
    EXPECT_EQ(0u, nEnd);

    // Version 4 carries two more fields, 77 and 77, hence the length 40 + 8 = 48. The reader takes
    // the fields it knows and ends at 24 + 48 = 72, just before the 0xEE.
    auto longer = StripRecordBytes(4, 48, {1, 80, 3, 1, 2, 60, 1, 1, 77, 77});
    longer.push_back(0xEE);   // the next reader's byte
    ASSERT_EQ(CStripStateRecord::kRead, ReadStripRecordAt(longer, &record, &nEnd));
    EXPECT_EQ(longer.size() - 1, nEnd);
    EXPECT_EQ(80, record.nHeight);
}

// Every damaged record leaves the fields at their defaults and the reader after the record, or
// at the data's end when the record claims more than there is.
TEST(StripState, DamagedRecordsApplyNothingAndNeverReadPastTheData)
{
    const auto whole = StripRecordBytes(3, 40, {0, 57, 2, 0, 3, 42, 1, 0});
    struct Case { const char* pszWhat; std::vector<BYTE> bytes; size_t nEnd; };
    // Where the stated length fits the data, it decides the end even for a damaged record: length
    // 20 ends at 24 + 20 = 44, length 8 at 32. A length beyond the data ends at the data's end,
    // 64. A cut inside the GUID consumes nothing, since the record cannot be recognised.
    std::vector<Case> cases = {
        {"cut in the GUID", std::vector<BYTE>(whole.begin(), whole.begin() + 10), 0},
        {"cut in the header", std::vector<BYTE>(whole.begin(), whole.begin() + 20), 20},
        {"cut in the fields", std::vector<BYTE>(whole.begin(), whole.begin() + 50), 50},
        {"length past the data", StripRecordBytes(3, 0x7FFFFFF0, {0, 57, 2, 0, 3, 42, 1, 0}), 64},
        {"length of 2^32 - 1", StripRecordBytes(3, -1, {0, 57, 2, 0, 3, 42, 1, 0}), 64},
        {"version 3 with version 1's length", StripRecordBytes(3, 20, {0, 57, 2, 0, 3, 42, 1, 0}), 44},
        {"version 0", StripRecordBytes(0, 40, {0, 57, 2, 0, 3, 42, 1, 0}), 64},
        {"negative version", StripRecordBytes(-5, 8, {0, 57, 2, 0, 3, 42, 1, 0}), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CStripStateRecord record;
        ULONGLONG nEnd = 0;
        const auto result = ReadStripRecordAt(c.bytes, &record, &nEnd);
        EXPECT_NE(CStripStateRecord::kRead, result);
        EXPECT_EQ(c.nEnd, nEnd);
        // The bytes say 0, 57 and 2 for these fields, so a value applied before the damage was
        // noticed would show here.
        EXPECT_EQ(1, record.bVisible);
        EXPECT_EQ(18, record.nHeight);
        EXPECT_EQ(3, record.nSizeState);
    }
}

TEST(StripState, PromotesThePendingBit)
{
    // Bit 1 is cleared and bit 0 set in its place; other bits stay. So 6, which is 4 + 2, becomes
    // 4 + 1 = 5, and 3 becomes 1.
    const unsigned cases[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {6, 5}, {4, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], PromotePendingBit(c[0])) << c[0];
}

// An audio strip's record: versions 1 to 3 give what they hold, a later one its version 3 fields
// skipped to its end, a damaged one nothing, another GUID consumes nothing.
TEST(StripState, TheAudioStripRecordReadsItsVersions)
{
    // This record has no real between its fields, so StripRecordBytes cannot build it.
    auto bytesOf = [](REFGUID guid, int nVersion, int nLength, const std::vector<int>& fields) {
        std::vector<BYTE> bytes(GUID_BYTES);
        GuidToBytes(guid, bytes.data());
        // The inner lambda runs at once and puts version and length before the fields, so one loop
        // writes them all. The loop keeps the returned vector alive until it ends.
        for (int nValue : [&] {
                 std::vector<int> all{nVersion, nLength};
                 all.insert(all.end(), fields.begin(), fields.end());
                 return all;
             }()) {
            BYTE b[4];
            StoreLittleEndian(b, static_cast<DWORD>(nValue), 4);
            bytes.insert(bytes.end(), b, b + 4);
        }
        return bytes;
    };
    // The end is 24 plus the length, as in 24 + 16 = 40 for version 2, unless the data stops
    // earlier: a length of 400 ends at 44. Version 1 has no fields, so its row lists the defaults,
    // which the damaged and foreign records must leave as well.
    const struct
    {
        const char* pszName;
        std::vector<BYTE> bytes;
        CStripStateRecord::EReadResult result;
        std::vector<int> expected;   // style, location, range, mode, shown
        ULONGLONG nEnd;
    } cases[] = {
        {"version 1", bytesOf(kAudioStripStateGuid, 1, 0, {}), CStripStateRecord::kRead, {1, 3, 60, 5, 1}, 24},
        {"version 2", bytesOf(kAudioStripStateGuid, 2, 16, {2, 4, 42, 1}), CStripStateRecord::kRead, {2, 4, 42, 1, 1}, 40},
        {"version 3", bytesOf(kAudioStripStateGuid, 3, 20, {2, 4, 42, 1, 0}), CStripStateRecord::kRead, {2, 4, 42, 1, 0}, 44},
        {"version 4", bytesOf(kAudioStripStateGuid, 4, 24, {2, 4, 42, 1, 0, 9}), CStripStateRecord::kRead, {2, 4, 42, 1, 0}, 48},
        {"too short", bytesOf(kAudioStripStateGuid, 3, 8, {2, 4}), CStripStateRecord::kDamaged, {1, 3, 60, 5, 1}, 32},
        {"past the end", bytesOf(kAudioStripStateGuid, 3, 400, {2, 4, 42, 1, 0}), CStripStateRecord::kDamaged, {1, 3, 60, 5, 1}, 44},
        {"another GUID", bytesOf(kStripStateGuid, 3, 20, {2, 4, 42, 1, 0}), CStripStateRecord::kNotOurs, {1, 3, 60, 5, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::vector<BYTE> exact(c.bytes);
        CMemFile file(exact.data(), static_cast<UINT>(exact.size()));
        CAudioStripStateRecord record;
        EXPECT_EQ(c.result, record.Read(&file));
        EXPECT_EQ(c.nEnd, file.GetPosition());
        file.Detach();
        // The outer parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ(c.expected, (std::vector<int>{record.nStyle, record.nLocation, record.nRange, record.nMode, record.bShown}));
    }
    // What it writes is version 3 and reads back.
    CAudioStripStateRecord written;
    written.nRange = 33;
    written.bShown = 0;
    CMemFile file;
    written.Write(&file);
    EXPECT_EQ(44u, file.GetLength());
    file.SeekToBegin();
    CAudioStripStateRecord read;
    EXPECT_EQ(CStripStateRecord::kRead, read.Read(&file));
    EXPECT_EQ(33, read.nRange);
    EXPECT_EQ(0, read.bShown);
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(StripState, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/trackview/tests/strip-state-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunStripStateFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // Without this, an empty corpus would pass, as the loop above would check nothing.
    EXPECT_FALSE(files.empty());
}
