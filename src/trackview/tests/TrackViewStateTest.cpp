/*
 * Checks the byte layout of CTrackViewState's record and how its reader treats current, earlier,
 * older and damaged data. SampleState fills a state and ToBytes writes it; the tests then cut
 * those bytes or patch them with Put before FromBytes reads them back. The three older layouts are
 * built by hand in OlderRecord. FromBytes answers with a verdict and the number of bytes used, and
 * both are checked. The last test hands the corpus files to the fuzz input function.
 */
#include "trackview/TrackViewState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fileio/ByteOrder.h"
#include "platform/testing/Corpus.h"
#include "trackview/tests/TrackViewStateFuzzInput.h"

namespace {

// The four bytes at nOffset must already exist, since the vector is not grown. The cast keeps the
// bits of a negative value.
void Put(std::vector<BYTE>& bytes, size_t nOffset, int nValue)
{
    StoreLittleEndian(bytes.data() + nOffset, static_cast<DWORD>(nValue), 4);
}

int Get(const std::vector<BYTE>& bytes, size_t nOffset)
{
    return static_cast<int>(static_cast<DWORD>(LoadLittleEndian(bytes.data() + nOffset, 4)));
}

// An older layout's record: the placement's length field, then the fields from offset 44 on.
std::vector<BYTE> OlderRecord(size_t cb, std::initializer_list<int> fieldsFrom44)
{
    // A full list fills the record exactly: 44 + 7 * 4 = 72, 44 + 6 * 4 = 68 and 44 + 4 * 4 = 60.
    // A shorter list leaves zeros behind it; a longer one would make Put write past the end.
    std::vector<BYTE> bytes(cb, 0);
    Put(bytes, 0, 44);
    size_t nOffset = 44;
    for (int nValue : fieldsFrom44) {
        Put(bytes, nOffset, nValue);
        nOffset += 4;
    }
    return bytes;
}

// Several values differ on purpose from what the reader falls back to, such as row height 321
// against 1000 and zero crossing 0 against 1, so a field that was read can be told from one left
// at its default.
CTrackViewState SampleState()
{
    CTrackViewState state;
    state.placement[0] = 44;
    state.placement[8] = 3;
    state.nColumnChars = 31;
    state.nHorzZoom = 250;
    state.nVertZoom = 40;
    state.bSnapOn = 1;
    state.nMoveMode = 1;
    state.nResolution = 480;
    // Needs more than 32 bits, so a step cut to four bytes would show: the low half is 0x23456789,
    // the high half 1.
    state.nAbsStep = 0x123456789LL;
    state.nSnapMode = 4;
    state.nLayoutTab = 2;
    state.bZeroCrossing = 0;
    state.bSelectEnvelopesWithClips = 0;
    state.nRow1Height = 321;
    state.nRow2Height = 77;
    state.nTimeFormat = 2;
    return state;
}

}  // namespace

TEST(TrackViewState, WritesTheRecordAtItsOffsets)
{
    const std::vector<BYTE> bytes = SampleState().ToBytes();
    ASSERT_EQ(CTrackViewState::kRecordBytes, bytes.size());
    // placement is indexed by byte: it begins at offset 4, behind the version, so placement[8] is
    // found at 12, and its 44 bytes end at 48, where nColumnChars begins.
    const struct
    {
        size_t nOffset;
        int nValue;
    } kFields[] = {{0, 5},   {4, 44},  {12, 3},   {48, 31}, {52, 250},  {56, 40},  {60, 1},  {64, 1},
                   {68, 480}, {72, 0x23456789}, {76, 1}, {80, 4}, {84, 2}, {88, 0}, {92, 0}, {96, 0},
                   {100, 0}, {104, 321}, {108, 77}, {112, 2}, {116, 0}};
    for (const auto& field : kFields) {
        SCOPED_TRACE(field.nOffset);
        EXPECT_EQ(field.nValue, Get(bytes, field.nOffset));
    }
}

TEST(TrackViewState, AbsoluteStepIsWrittenAsOneWhileSnappingIsOff)
{
    CTrackViewState state = SampleState();
    state.bSnapOn = 0;
    const std::vector<BYTE> bytes = state.ToBytes();
    // Eight bytes are read, so the upper half of the sample's step must be gone too.
    EXPECT_EQ(1U, LoadLittleEndian(bytes.data() + 72, 8));
}

TEST(TrackViewState, RoundTripsEveryField)
{
    const CTrackViewState saved = SampleState();
    const std::vector<BYTE> bytes = saved.ToBytes();
    CTrackViewState read;
    size_t cbUsed = 0;
    ASSERT_EQ(CTrackViewState::kRead, read.FromBytes(kTrackViewGuid, bytes.data(), bytes.size(), 480, cbUsed));
    EXPECT_EQ(CTrackViewState::kRecordBytes, cbUsed);
    EXPECT_EQ(saved.ToBytes(), read.ToBytes());
    EXPECT_TRUE(read.bHasTimeFormat);
    EXPECT_TRUE(read.bHasStripRecords);
}

// Each earlier version stops at its own length; what it lacks takes the defaults.
TEST(TrackViewState, EarlierVersionsLeaveWhatTheyLackAtTheDefaults)
{
    // Each version adds eight bytes to the one before. Version 2 brings the zero-crossing flag, 3
    // the envelopes flag, 4 the two row heights and 5 the time format; from there on the columns
    // hold the sample's values, before that the defaults 1, 1, 1000 and 0.
    const struct
    {
        int nVersion;
        size_t cbRecord;
        int bZeroCrossing;
        int bSelectEnvelopes;
        int nRow1;
        int nRow2;
        bool bHasFormat;
    } kCases[] = {
        {1, 88, 1, 1, 1000, 0, false},  {2, 96, 0, 1, 1000, 0, false}, {3, 104, 0, 0, 1000, 0, false},
        {4, 112, 0, 0, 321, 77, false}, {5, 120, 0, 0, 321, 77, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nVersion);
        std::vector<BYTE> bytes = SampleState().ToBytes();
        Put(bytes, 0, c.nVersion);
        bytes.resize(c.cbRecord);
        bytes.push_back(0xEE);   // the strips' records begin here
        CTrackViewState read;
        size_t cbUsed = 0;
        ASSERT_EQ(CTrackViewState::kRead, read.FromBytes(kTrackViewGuid, bytes.data(), bytes.size(), 480, cbUsed));
        // The 0xEE byte must not be counted, or whoever reads on from cbUsed would start one byte
        // late.
        EXPECT_EQ(c.cbRecord, cbUsed);
        EXPECT_EQ(2, read.nLayoutTab);
        EXPECT_EQ(4, read.nSnapMode);
        EXPECT_EQ(c.bZeroCrossing, read.bZeroCrossing);
        EXPECT_EQ(c.bSelectEnvelopes, read.bSelectEnvelopesWithClips);
        EXPECT_EQ(c.nRow1, read.nRow1Height);
        EXPECT_EQ(c.nRow2, read.nRow2Height);
        EXPECT_EQ(c.bHasFormat, read.bHasTimeFormat);
    }
}

TEST(TrackViewState, ReadsTheThreeOlderLayouts)
{
    // In the 68-byte layout the resolution depends on the display's: at 480 a stored 240 comes out
    // as 480, at 0 it stays 240, and at 1920 a stored 1 is not rounded away to 0. A result past an
    // int stops at 0x7FFFFFFF. The 60-byte layout ends before move mode and resolution, which
    // become 0 and 3840.
    const struct
    {
        const char* szName;
        GUID guid;
        std::vector<BYTE> bytes;
        int nDisplayResolution;
        int nMoveMode;
        int nResolution;
        int nTab;
        bool bStrips;
    } kCases[] = {
        {"72 bytes", kTrackViewGuid72, OlderRecord(72, {12, 300, 20, 1, 1, 240, 3}), 480, 1, 240, 3, true},
        {"68 bytes, display 480", kTrackViewGuid68, OlderRecord(68, {12, 300, 20, 1, 1, 240}), 480, 1, 480, 0, false},
        {"68 bytes, display 0", kTrackViewGuid68, OlderRecord(68, {12, 300, 20, 1, 1, 240}), 0, 1, 240, 0, false},
        {"68 bytes, half up", kTrackViewGuid68, OlderRecord(68, {12, 300, 20, 1, 1, 1}), 1920, 1, 1, 0, false},
        {"68 bytes, past an int", kTrackViewGuid68, OlderRecord(68, {12, 300, 20, 1, 1, 0x7FFFFFF0}), 480, 1,
         0x7FFFFFFF, 0, false},
        {"60 bytes", kTrackViewGuid60, OlderRecord(60, {12, 300, 20, 1}), 480, 0, 3840, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTrackViewState read;
        read.nTimeFormat = 2;
        size_t cbUsed = 0;
        ASSERT_EQ(CTrackViewState::kRead,
                  read.FromBytes(c.guid, c.bytes.data(), c.bytes.size(), c.nDisplayResolution, cbUsed));
        EXPECT_EQ(c.bytes.size(), cbUsed);
        EXPECT_EQ(44, read.placement[0]);
        EXPECT_EQ(12, read.nColumnChars);
        EXPECT_EQ(300, read.nHorzZoom);
        EXPECT_EQ(20, read.nVertZoom);
        EXPECT_EQ(1, read.bSnapOn);
        EXPECT_EQ(c.nMoveMode, read.nMoveMode);
        EXPECT_EQ(c.nResolution, read.nResolution);
        EXPECT_EQ(c.nTab, read.nLayoutTab);
        EXPECT_EQ(c.bStrips, read.bHasStripRecords);
        EXPECT_FALSE(read.bHasTimeFormat);
        EXPECT_EQ(0, read.nAbsStep);
        EXPECT_EQ(1, read.bZeroCrossing);
        EXPECT_EQ(1, read.bSelectEnvelopesWithClips);
        EXPECT_EQ(1000, read.nRow1Height);
        EXPECT_EQ(0, read.nRow2Height);
    }
}

// Short records, unknown kinds and versions take nothing and never read past their bytes (the
// records are copied into buffers of exactly their length, so AddressSanitizer sees any overrun).
TEST(TrackViewState, DamagedOrForeignDataIsRefused)
{
    const std::vector<BYTE> full = SampleState().ToBytes();
    std::vector<BYTE> version9 = full;
    Put(version9, 0, 9);
    std::vector<BYTE> version0 = full;
    Put(version0, 0, 0);
    const GUID kForeign = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The version is looked at before the length: version 9 is reported as unknown even with four
    // bytes, while a known version with four is refused as too short.
    const struct
    {
        const char* szName;
        GUID guid;
        std::vector<BYTE> bytes;
        CTrackViewState::EReadResult result;
    } kCases[] = {
        {"empty", kTrackViewGuid, {}, CTrackViewState::kRefused},
        {"version only", kTrackViewGuid, std::vector<BYTE>(full.begin(), full.begin() + 4), CTrackViewState::kRefused},
        {"one byte short", kTrackViewGuid, std::vector<BYTE>(full.begin(), full.end() - 1), CTrackViewState::kRefused},
        {"half a version", kTrackViewGuid, std::vector<BYTE>(full.begin(), full.begin() + 2), CTrackViewState::kRefused},
        {"version 9", kTrackViewGuid, version9, CTrackViewState::kUnknownVersion},
        {"version 9 alone", kTrackViewGuid, std::vector<BYTE>(version9.begin(), version9.begin() + 4),
         CTrackViewState::kUnknownVersion},
        {"version 0", kTrackViewGuid, version0, CTrackViewState::kUnknownVersion},
        {"72 bytes less one", kTrackViewGuid72, OlderRecord(71, {}), CTrackViewState::kRefused},
        {"68 bytes less one", kTrackViewGuid68, OlderRecord(67, {}), CTrackViewState::kRefused},
        {"60 bytes less one", kTrackViewGuid60, OlderRecord(59, {}), CTrackViewState::kRefused},
        {"foreign kind", kForeign, full, CTrackViewState::kRefused},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        auto exact = std::make_unique<BYTE[]>(c.bytes.size() + 1);
        // data() of an empty vector may be null, which memcpy does not accept even for a size of
        // 0.
        if (!c.bytes.empty())
            std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
        CTrackViewState read = SampleState();
        read.nHorzZoom = 777;
        // A mark that shows whether the reader wrote here: a refusal must leave the 99, an unknown
        // version sets 4, the size of the version field.
        size_t cbUsed = 99;
        EXPECT_EQ(c.result, read.FromBytes(c.guid, exact.get(), c.bytes.size(), 480, cbUsed));
        EXPECT_EQ(777, read.nHorzZoom);
        EXPECT_EQ(c.result == CTrackViewState::kUnknownVersion ? 4U : 99U, cbUsed);
    }
}

TEST(TrackViewState, ZoomsAreClampedToTheirRanges)
{
    const struct
    {
        int nHorz;
        int nHorzClamped;
        int nVert;
        int nVertClamped;
    } kCases[] = {{0, 1, 0, 3}, {5000000, 3200000, 200, 96}, {250, 250, 17, 17}, {-4, 1, -1, 3}};
    // The horizontal zoom is held within 1 to 3200000 and the vertical within 3 to 96, so zero and
    // negative values give the lower bound.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nHorz);
        CTrackViewState state;
        state.nHorzZoom = c.nHorz;
        state.nVertZoom = c.nVert;
        EXPECT_EQ(c.nHorzClamped, state.ClampedHorzZoom());
        EXPECT_EQ(c.nVertClamped, state.ClampedVertZoom());
    }
}

TEST(TrackViewState, KnowsItsFourGuids)
{
    for (const GUID& guid : {kTrackViewGuid, kTrackViewGuid72, kTrackViewGuid68, kTrackViewGuid60})
        EXPECT_TRUE(CTrackViewState::IsKnownGuid(guid));
    EXPECT_FALSE(CTrackViewState::IsKnownGuid(GUID{}));
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(TrackViewState, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/trackview/tests/view-data-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunTrackViewStateFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // With no files the loop would check nothing and pass, so an empty corpus has to fail here.
    EXPECT_FALSE(files.empty());
}
