// The track strips pane's record without windows: written and read back, RMS modes loading as
// peak, and a table of damaged lengths that allocate and skip nothing (also under
// AddressSanitizer).
#include "trackview/TrackStripsRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "fileio/ByteOrder.h"
#include "platform/base/CMemFile.h"

namespace {

// A record of meters with nExtra body bytes after them, followed by nTrailing bytes.
std::vector<BYTE> RecordBytes(const CTrackStripsMeters& meters, int nExtra, int nTrailing)
{
    CMemFile file;
    const ULONGLONG nStart = TrackStripsRecord::BeginRecord(&file, meters);
    for (int i = 0; i < nExtra; ++i)
        TrackStripsRecord::WriteInt(&file, i);
    TrackStripsRecord::EndRecord(&file, nStart);
    for (int i = 0; i < nTrailing; ++i)
        file.Write("\x5A", 1);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace

TEST(TrackStripsRecord, WhatIsWrittenReadsBack)
{
    CTrackStripsMeters meters;
    meters.bPlayOn = 0;
    meters.nPlayRange = 90;
    meters.nRecordTap = 1;
    std::vector<BYTE> bytes = RecordBytes(meters, 3, 2);
    // The length counts itself and the body.
    EXPECT_EQ(4 + TrackStripsRecord::kHeadBytes + 12, static_cast<int>(LoadLittleEndian(bytes.data() + 16, 4)));
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    std::vector<BYTE> body;
    ASSERT_EQ(TrackStripsRecord::kTaken, TrackStripsRecord::ReadBlock(&file, true, body));
    EXPECT_EQ(bytes.size() - 2, file.GetPosition());
    CMemFile stream(body.data(), static_cast<UINT>(body.size()));
    int nVersion = 0;
    CTrackStripsMeters read;
    ASSERT_TRUE(TrackStripsRecord::ReadHead(&stream, nVersion, read));
    EXPECT_EQ(TrackStripsRecord::kVersion, nVersion);
    EXPECT_EQ(meters, read);
    int nValue = -1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(TrackStripsRecord::ReadInt(&stream, nValue));
        EXPECT_EQ(i, nValue);
    }
    EXPECT_FALSE(TrackStripsRecord::ReadInt(&stream, nValue));
    // Skipped instead of kept: the file stands after the record all the same.
    file.SeekToBegin();
    ASSERT_EQ(TrackStripsRecord::kTaken, TrackStripsRecord::ReadBlock(&file, false, body));
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(bytes.size() - 2, file.GetPosition());
}

TEST(TrackStripsRecord, RmsModesLoadAsPeak)
{
    CTrackStripsMeters meters;
    meters.nPlayMode = 2;
    meters.nRecordMode = 6;
    std::vector<BYTE> bytes = RecordBytes(meters, 0, 0);
    CMemFile stream(bytes.data() + 20, static_cast<UINT>(bytes.size() - 20));
    int nVersion = 0;
    CTrackStripsMeters read;
    ASSERT_TRUE(TrackStripsRecord::ReadHead(&stream, nVersion, read));
    EXPECT_EQ(1, read.nPlayMode);
    EXPECT_EQ(5, read.nRecordMode);
}

TEST(TrackStripsRecord, DamagedLengthsTakeNothing)
{
    struct CLengthCase
    {
        const char* pszName;
        DWORD nLength;
        int nTrailing;
        TrackStripsRecord::EReadResult expected;
        long nPositionFromEnd;   // -1: right after the length field
    };
    const CLengthCase kCases[] = {
        {"zero", 0, 8, TrackStripsRecord::kDamaged, -1},
        {"three", 3, 8, TrackStripsRecord::kDamaged, -1},
        {"negative", 0xFFFFFFF0, 8, TrackStripsRecord::kDamaged, -1},
        {"past the end", 200, 8, TrackStripsRecord::kDamaged, 0},
        {"2^31 - 1", 0x7FFFFFFF, 8, TrackStripsRecord::kDamaged, 0},
        {"exactly the bytes there", 4 + TrackStripsRecord::kHeadBytes + 8, 8, TrackStripsRecord::kTaken, 0},
        {"only its own field", 4, 8, TrackStripsRecord::kTaken, -1},
    };
    for (const CLengthCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::vector<BYTE> bytes = RecordBytes(CTrackStripsMeters(), 0, c.nTrailing);
        StoreLittleEndian(bytes.data() + 16, c.nLength, 4);
        // The record gets a buffer of exactly its size, so a read past it is seen.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        std::vector<BYTE> body;
        EXPECT_EQ(c.expected, TrackStripsRecord::ReadBlock(&file, true, body));
        const ULONGLONG nExpected = c.nPositionFromEnd < 0 ? 20u : bytes.size() - static_cast<size_t>(c.nPositionFromEnd);
        EXPECT_EQ(nExpected, file.GetPosition());
        EXPECT_LE(body.size(), bytes.size());
    }
    // Too short for a length, another GUID, fewer than 16 bytes.
    std::vector<BYTE> cut = RecordBytes(CTrackStripsMeters(), 0, 0);
    cut.resize(18);
    CMemFile cutFile(cut.data(), static_cast<UINT>(cut.size()));
    std::vector<BYTE> body;
    EXPECT_EQ(TrackStripsRecord::kDamaged, TrackStripsRecord::ReadBlock(&cutFile, true, body));
    EXPECT_EQ(18u, cutFile.GetPosition());
    std::vector<BYTE> other = RecordBytes(CTrackStripsMeters(), 0, 0);
    other[0] ^= 1;
    CMemFile otherFile(other.data(), static_cast<UINT>(other.size()));
    EXPECT_EQ(TrackStripsRecord::kNotOurs, TrackStripsRecord::ReadBlock(&otherFile, true, body));
    EXPECT_EQ(0u, otherFile.GetPosition());
    CMemFile shortFile(other.data(), 10);
    EXPECT_EQ(TrackStripsRecord::kNotOurs, TrackStripsRecord::ReadBlock(&shortFile, true, body));
}
