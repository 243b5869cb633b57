/*
 * Tests the pattern readers and writers on bytes in memory, without files. Input is either
 * assembled byte by byte, so that it can be damaged on purpose, or produced by the writers and
 * read back through a CGrooveCursor. A null pattern has two meanings which the tests keep apart
 * through bReadError: a quiet end of the list, or data cut short or damaged. The last test replays
 * stored inputs through RunGrooveFileFuzzInput.
 */
#include "commands/GroovePattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GrooveFileFuzzInput.h"
#include "platform/testing/Corpus.h"

namespace {

// A fixed record: numerator, denominator, an 8-byte name and up to 56 step bytes.
std::string FixedRecord(int nNumerator, int nDenominator, const std::string& strName, const std::vector<int>& steps)
{
    // 2 + 8 + 56 = 66 bytes. Unused step bytes stay zero, which is how a record with fewer than 56
    // steps ends.
    std::string record(66, '\0');
    record[0] = static_cast<char>(nNumerator);
    record[1] = static_cast<char>(nDenominator);
    std::string name = strName;
    // Pads a short name with spaces and cuts a long one, so the steps start at byte 10 in both
    // cases.
    name.resize(8, ' ');
    record.replace(2, 8, name);
    for (size_t i = 0; i < steps.size(); ++i)
        record[10 + i] = static_cast<char>(steps[i]);
    return record;
}

std::vector<LONG> Intervals(const GroovePattern& pattern)
{
    std::vector<LONG> intervals;
    for (const GrooveStep& step : pattern.steps)
        intervals.push_back(step.nInterval);
    return intervals;
}

// An extended file's bytes: the header, then a record built field by field.
struct CExtendedBytes
{
    std::string bytes;
    // Low byte first, whatever the host's byte order. Returning the object lets fields be chained
    // in file order.
    CExtendedBytes& U16(uint32_t n)
    {
        bytes += static_cast<char>(n & 0xFF);
        bytes += static_cast<char>((n >> 8) & 0xFF);
        return *this;
    }
    // Writes no length and no terminator; the caller puts the length before it with U16.
    CExtendedBytes& Text(const std::string& s)
    {
        bytes += s;
        return *this;
    }
};

} // namespace

TEST(GroovePattern, FixedRecordsReadAtAnyResolutionAndEndAtABadOne)
{
    const std::string strFile = FixedRecord(4, 4, "Straight", std::vector<int>(16, 48)) +
                                FixedRecord(4, 4, "Bad", std::vector<int>{48, 48, 48, 47} /* wrong sum */) +
                                FixedRecord(4, 4, "Later", std::vector<int>(16, 48));
    CGrooveCursor cursor{strFile};
    int nVersion = -1;
    // Fixed files have no header, so the failed call must set the version to 0 and leave the
    // cursor at the first record.
    EXPECT_FALSE(ReadGrooveFileHeader(cursor, &nVersion));
    EXPECT_EQ(0, nVersion);
    EXPECT_EQ(0u, cursor.nPosition);
    auto pFirst = ReadFixedRecordGroove(cursor, 0);
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(CString("Straight"), pFirst->strName);
    EXPECT_EQ(192, pFirst->nResolution);
    EXPECT_EQ(std::vector<LONG>(16, 48), Intervals(*pFirst));
    EXPECT_EQ(kGrooveNewFlags, pFirst->dwFlags);
    // 48 + 48 + 48 + 47 = 191, one tick short of a quarter note of 192. The bad record ends the
    // list without a read error, so "Later" is not returned either.
    EXPECT_FALSE(ReadFixedRecordGroove(cursor, 0));
    EXPECT_FALSE(cursor.bReadError);

    CGrooveCursor at960{strFile};
    auto pRescaled = ReadFixedRecordGroove(at960, 960);
    ASSERT_TRUE(pRescaled);
    // 48 x 960 / 192 = 240.
    EXPECT_EQ(std::vector<LONG>(16, 240), Intervals(*pRescaled));

    // Rescaling keeps a running remainder: the points stay where they were.
    const std::string strUneven = FixedRecord(1, 4, "Uneven", std::vector<int>{64, 64, 64});
    CGrooveCursor at100{strUneven};
    auto pUneven = ReadFixedRecordGroove(at100, 100);
    ASSERT_TRUE(pUneven);
    // 64 ticks at 192 are 33.33 at 100. The points fall at 33, 66 and 100, so the intervals are
    // 33, 33, 34 and the total stays exact; rounding each one alone would give 99.
    EXPECT_EQ((std::vector<LONG>{33, 33, 34}), Intervals(*pUneven));

    // A record cut short is a read error.
    CGrooveCursor cut{std::string_view(strFile).substr(0, 65)};
    // 65 bytes is one less than a record.
    EXPECT_FALSE(ReadFixedRecordGroove(cut, 0));
    EXPECT_TRUE(cut.bReadError);
}

TEST(GroovePattern, BothFormatsRoundTripWhatTheyCanHold)
{
    auto pPattern = NewGroovePattern(96, 4, 4, 4, "Push", "pushed beats");
    ASSERT_TRUE(pPattern);
    const std::vector<LONG> intervals = {10, 100, 200, 290};   // offsets 10, 4, 8, 2 from the grid
    for (size_t i = 0; i < intervals.size(); ++i)
        pPattern->steps[i].nInterval = intervals[i];
    // 300 does not fit one byte, so the writer must choose two-byte durations.
    pPattern->steps[1].nDuration = 300;
    pPattern->steps[2].nVelocity = 246;
    pPattern->settings[kGrooveSettingSensitivity] = 50;

    std::string strFile;
    WriteGrooveFileHeader(strFile);
    // Writing also updates the pattern's dwFlags to the encoding it chose, which is why the flags
    // are checked on the source pattern.
    ASSERT_TRUE(WriteExtendedGroove(strFile, *pPattern));
    // Offsets from the grid in one byte each, two-byte durations, velocities, the settings.
    EXPECT_EQ(kGrooveSettings | kGrooveNewPattern | kGrooveOffsetValues | kGrooveDurations | kGrooveTwoByteDurations |
                  kGrooveVelocities,
              pPattern->dwFlags);

    CGrooveCursor cursor{strFile};
    int nVersion = 0;
    ASSERT_TRUE(ReadGrooveFileHeader(cursor, &nVersion));
    EXPECT_EQ(1, nVersion);
    auto pRead = ReadExtendedGroove(cursor, 0);
    ASSERT_TRUE(pRead);
    EXPECT_EQ(intervals, Intervals(*pRead));
    EXPECT_EQ(300, pRead->steps[1].nDuration);
    EXPECT_EQ(246, pRead->steps[2].nVelocity);
    EXPECT_EQ(50, pRead->settings[kGrooveSettingSensitivity]);
    EXPECT_EQ(CString("pushed beats"), pRead->strDescription);
    // The cursor stands at the end of the data: no more patterns, but no error.
    EXPECT_FALSE(ReadExtendedGroove(cursor, 0));
    EXPECT_FALSE(cursor.bReadError);

    // Sixty steps do not fit a fixed record; the extended format takes them.
    auto pLong = NewGroovePattern(192, 15, 4, 60, "Long", nullptr);
    for (GrooveStep& step : pLong->steps)
        step.nInterval = 48;
    std::string strFixed;
    EXPECT_FALSE(FitsFixedRecord(*pLong));
    EXPECT_FALSE(WriteFixedRecordGroove(strFixed, *pLong));
    // A refused write must append nothing; the buffer is used again below and has to start empty.
    EXPECT_TRUE(strFixed.empty());
    std::string strExtended;
    ASSERT_TRUE(WriteExtendedGroove(strExtended, *pLong));
    CGrooveCursor longCursor{strExtended};
    auto pLongRead = ReadExtendedGroove(longCursor, 0);
    ASSERT_TRUE(pLongRead);
    EXPECT_EQ(60u, pLongRead->steps.size());

    // A fixed record keeps the rhythm and the name's first eight characters.
    auto pFixed = NewGroovePattern(960, 4, 4, 4, "Shuffled beat", nullptr);
    // One quarter note per step. The record holds it as 192, the largest value here that still
    // fits a step byte, and reading at 960 restores it.
    for (GrooveStep& step : pFixed->steps)
        step.nInterval = 960;
    ASSERT_TRUE(WriteFixedRecordGroove(strFixed, *pFixed));
    CGrooveCursor fixedCursor{strFixed};
    auto pFixedRead = ReadFixedRecordGroove(fixedCursor, 960);
    ASSERT_TRUE(pFixedRead);
    EXPECT_EQ(CString("Shuffled"), pFixedRead->strName);
    EXPECT_EQ(std::vector<LONG>(4, 960), Intervals(*pFixedRead));
    EXPECT_FALSE(HasGrooveDetails(*pFixedRead));
    // The first pattern has a duration and a velocity, which a fixed record cannot keep.
    EXPECT_TRUE(HasGrooveDetails(*pPattern));
}

// Damaged extended records are read errors, never reads past the bytes.
TEST(GroovePattern, DamagedExtendedRecordsAreReadErrors)
{
    // Builds one record whose length fields can lie. The name text is written only for lengths 1
    // to 127, at most two step bytes follow whatever nSteps claims, and the description gets a
    // length but no text. With nSteps 4000 or a description length of 40 the record therefore
    // promises more than it holds.
    auto record = [](int nNameLength, uint32_t nResolution, uint32_t nSteps, int nDescription) {
        CExtendedBytes b;
        b.U16(static_cast<uint32_t>(nNameLength) & 0xFFFF).Text(std::string(nNameLength > 0 && nNameLength < 128 ? nNameLength : 0, 'n'));
        b.U16(nResolution).U16(4).U16(4).U16(0x4000).U16(nSteps);
        for (uint32_t i = 0; i < std::min<uint32_t>(nSteps, 2); ++i)
            b.bytes += static_cast<char>(48);
        b.U16(static_cast<uint32_t>(nDescription) & 0xFFFF);
        return b.bytes;
    };
    struct CCase
    {
        const char* pszName;
        std::string bytes;
        bool bRead;
    };
    const CCase kCases[] = {
        {"sound", record(3, 192, 2, 0), true},
        {"name too long", record(200, 192, 2, 0), false},
        {"negative name length", record(-1, 192, 2, 0), false},
        {"resolution 0", record(3, 0, 2, 0), false},
        {"steps beyond the data", record(3, 192, 4000, 0), false},
        {"negative description length", record(3, 192, 2, -5), false},
        {"description beyond the data", record(3, 192, 2, 40), false},
        {"one byte left", std::string(1, '\0'), false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CGrooveCursor cursor{c.bytes};
        auto pPattern = ReadExtendedGroove(cursor, 960);
        EXPECT_EQ(c.bRead, pPattern != nullptr);
        // A rejected record must also set bReadError, or the caller would take the damage for the
        // end of the file.
        EXPECT_EQ(!c.bRead, cursor.bReadError);
        if (pPattern) {
            // The two step bytes of 48 at 192 become 240 at 960.
            EXPECT_EQ((std::vector<LONG>{240, 240}), Intervals(*pPattern));
        }
    }
    // No bytes at all is a normal end, unlike the single leftover byte in the table.
    CGrooveCursor empty{std::string_view()};
    EXPECT_FALSE(ReadExtendedGroove(empty, 0));
    EXPECT_FALSE(empty.bReadError);
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(GrooveFileFuzzCorpus, ReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/commands/tests/groove-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunGrooveFileFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // With no files the loop would pass without testing anything, for example when the corpus path
    // is wrong.
    EXPECT_FALSE(files.empty());
}
