/*
 * Checks the binary blocks the console keeps in a project against bytes laid out by hand, so that
 * a reader and a writer sharing the same mistake cannot hide it. The helpers build blocks from
 * 32-bit words, and the tests read them, compare fields and, where a writer exists, write them
 * back. Later tests give damaged blocks, whose record counts must follow the bytes present rather
 * than the stored count, and end with the bag storage and the fuzzing corpus.
 */
#include "console/ConsoleProjectData.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

#include "console/tests/ConsoleProjectDataFuzzInput.h"
#include "model/SeqBag.h"
#include "platform/testing/Corpus.h"

namespace {

// A block built word by word, as another program would have written it.
std::vector<BYTE> Words(std::initializer_list<int32_t> words)
{
    std::vector<BYTE> bytes;
    for (int32_t n : words) {
        // Unsigned, so that the shifts work on plain bits: -1 becomes four 0xFF bytes, and 1
        // becomes 01 00 00 00, low byte first.
        const auto u = static_cast<uint32_t>(n);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(u >> (8 * i)));
    }
    return bytes;
}

void Append(std::vector<BYTE>& to, const std::vector<BYTE>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<BYTE> PlacementWords()
{
    // A WINDOWPLACEMENT: its length, flags, show command, minimized and maximized points, then the
    // normal rectangle. Eleven words of 4 bytes make the 44 that the first word states.
    return Words({44, 0, 1, -1, -1, -1, -1, 10, 20, 310, 220});
}

// One 120-byte legacy record: type, notes, the five numbers (value, min, max), address.
std::vector<BYTE> LegacyRecord(int nType, int nController, int nNrpn, int nChannel, int nNumber, int nKind, int nId)
{
    // The 0x1234 words sit where the record has pointers. They are not zero, so a reader that took
    // one for a setting would give a wrong value in the tests. The two numbers after the first and
    // second of them belong to the note settings.
    return Words({nType, 0x1234, 60, 7, 0x1234, 62, 9, 0x1234, nController, 0, 119, 0x1234, 0, 0, 16383, 0x1234,
                  nNrpn, 0, 16383, 0x1234, -1, -1, 127, 0x1234, nChannel, 0, 15, nNumber, nKind, nId});
}

} // namespace

TEST(ConsoleProjectData, StripRecordsReadFieldByField)
{
    // Twelve words are 48 bytes, two records of 24. The final true in the expected records is not
    // stored: it tells that the record had its last two words, which the older form lacks.
    const auto bytes = Words({3, 0, 1, 0, 42, 4, -1, 3, 0, 1, 60, 2});
    const auto records = ReadStripRecords(bytes.data(), bytes.size(), kStripRecordBytes);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((SStripInfoPersist{3, 0, 1, 0, 42, 4, true}), records[0]);
    EXPECT_EQ((SStripInfoPersist{-1, 3, 0, 1, 60, 2, true}), records[1]);
    EXPECT_EQ(bytes, WriteStripRecords(records));
}

TEST(ConsoleProjectData, OldestVersionReadsSixteenByteStripRecords)
{
    EXPECT_EQ(kOldStripRecordBytes, StripRecordSize(kConsoleViewGuidV1));
    EXPECT_EQ(kStripRecordBytes, StripRecordSize(kConsoleViewGuidV2));
    EXPECT_EQ(kStripRecordBytes, StripRecordSize(kConsoleViewGuid));
    // Read as 16-byte records, these 32 bytes give two strips. The two missing fields come back as
    // 0 and the flag as false, so they can be told from a stored 0.
    const auto bytes = Words({5, 1, 0, 0, 6, 0, 1, 1});
    const auto records = ReadStripRecords(bytes.data(), bytes.size(), kOldStripRecordBytes);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((SStripInfoPersist{5, 1, 0, 0, 0, 0, false}), records[0]);
    EXPECT_EQ((SStripInfoPersist{6, 0, 1, 1, 0, 0, false}), records[1]);
    EXPECT_FALSE(AppliesSavedMeterRanges(kConsoleViewGuidV1));
    EXPECT_TRUE(AppliesSavedMeterRanges(kConsoleViewGuidV2));
}

TEST(ConsoleProjectData, ControlRecordsRoundTripWithTheirCount)
{
    const std::vector<ControlPersistRecord> records{{7, 0, 2, 0.75f}, {1, 4, 0, -0.5f}, {3, 8, -1, 0.0f}};
    const auto bytes = WriteControlRecords(records);
    // The count and the first record's three integers take 16 bytes, so its float starts at offset
    // 16. There 0.75, or 0x3F400000, must appear low byte first as 00 00 40 3F.
    auto expected = Words({3, 7, 0, 2});
    float f = 0.75f;
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    EXPECT_EQ(0x3F400000u, u);
    ASSERT_EQ(4u + 3 * 16, bytes.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x40, 0x3F}), std::vector<BYTE>(bytes.begin() + 16, bytes.begin() + 20));
    EXPECT_EQ(records, ReadControlRecords(bytes.data(), bytes.size()));
    EXPECT_EQ(Words({0}), WriteControlRecords({}));
}

TEST(ConsoleProjectData, LegacyRemoteRecordsReadTheirSettingsAndAddress)
{
    // The header is five words with the count first, so the records start at byte 20 and the whole
    // block is 20 + 2 * 120 = 260 bytes.
    auto bytes = Words({2, 0, 0, 0, 0});
    Append(bytes, LegacyRecord(3, 7, 0, 2, 4, 0, 11));
    Append(bytes, LegacyRecord(6, 0, 1503, 5, 0, 4, 1));
    const auto records = ReadLegacyRemoteRecords(bytes.data(), bytes.size());
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(3, records[0].nRemoteType);
    EXPECT_EQ(60, records[0].nNoteOn);
    EXPECT_EQ(7, records[0].nNoteOnWord2);
    EXPECT_EQ(62, records[0].nNoteOnOff);
    EXPECT_EQ(9, records[0].nNoteOnOffWord2);
    EXPECT_EQ(7, records[0].controller[0]);
    EXPECT_EQ(119, records[0].controller[2]);
    EXPECT_EQ(-1, records[0].feedbackPort[0]);
    EXPECT_EQ(2, records[0].channel[0]);
    EXPECT_EQ(4, records[0].nStripNumber);
    EXPECT_EQ(0, records[0].nStripKind);
    EXPECT_EQ(11, records[0].nControlId);
    EXPECT_EQ(1503, records[1].nrpn[0]);
    EXPECT_TRUE(IsUnboundLegacyNrpn(records[1].nrpn[0]));
    // Written again, the pointer words come back as zero and the rest as read.
    const auto rewritten = WriteLegacyRemoteRecords(records);
    EXPECT_EQ(records, ReadLegacyRemoteRecords(rewritten.data(), rewritten.size()));
    EXPECT_EQ(bytes.size(), rewritten.size());
}

TEST(ConsoleProjectData, UnboundLegacyNrpnRanges)
{
    // Both edges of the first two ranges, 500 to 507 and 1500 to 1507, are tested from inside and
    // outside. The range at 4500 is shorter: 4503 belongs to it and 4504 does not.
    for (int n : {500, 507, 1500, 1507, 2503, 3500, 4500, 4503})
        EXPECT_TRUE(IsUnboundLegacyNrpn(n)) << n;
    for (int n : {0, 499, 508, 1499, 1508, 4504, 5500})
        EXPECT_FALSE(IsUnboundLegacyNrpn(n)) << n;
}

TEST(ConsoleProjectData, CurrentViewDataReadsEveryField)
{
    auto bytes = Words({1});
    Append(bytes, PlacementWords());
    Append(bytes, Words({9, 0, 1, 0, 1, 2}));
    // The block stores style before flags, but CMeterSettings lists flags before style. The stored
    // pair 3, 2 is therefore expected below as 2, 1: flags 2 kept, style 3 turned into 1.
    Append(bytes, Words({1, 3, 2, 42, 5}));    // playback: on, style, flags, range, tap
    Append(bytes, Words({0, 2, 1, 24, 3}));    // record
    Append(bytes, Words({1, 4, 3, 90, 6}));    // main bus
    Append(bytes, Words({1}));
    ASSERT_EQ(kConsoleViewDataBytes, bytes.size());
    CConsoleViewData data;
    ASSERT_TRUE(ReadConsoleViewData(bytes.data(), bytes.size(), false, data));
    EXPECT_EQ(310, data.placement.rcNormalPosition.right);
    EXPECT_EQ(9, data.nStripCount);
    EXPECT_EQ(0, data.nShowMidi);
    EXPECT_EQ(1, data.nShowAudio);
    EXPECT_EQ(0, data.nShowAux);
    EXPECT_EQ(1, data.nShowMains);
    EXPECT_EQ(2, data.nStripMode);
    // A stored style with RMS comes back as peak.
    EXPECT_EQ((CMeterSettings{1, 2, 1, 42, 5}), data.play);
    EXPECT_EQ((CMeterSettings{0, 1, 1, 24, 3}), data.record);
    // Style 4 comes back unchanged; only the order of the pair 4, 3 differs.
    EXPECT_EQ((CMeterSettings{1, 3, 4, 90, 6}), data.main);
    EXPECT_EQ(1, data.nPeaksOnly);
}

TEST(ConsoleProjectData, ViewDataRoundTrip)
{
    CConsoleViewData data;
    data.placement.rcNormalPosition = {5, 6, 300, 400};
    data.nStripCount = 4;
    data.nShowAux = 0;
    data.play = {1, 3, 5, 42, 0};
    data.main.nTap = 5;
    data.nPeaksOnly = 1;
    const auto bytes = WriteConsoleViewData(data);
    ASSERT_EQ(kConsoleViewDataBytes, bytes.size());
    CConsoleViewData read;
    ASSERT_TRUE(ReadConsoleViewData(bytes.data(), bytes.size(), false, read));
    EXPECT_EQ(bytes, WriteConsoleViewData(read));
}

TEST(ConsoleProjectData, OldViewDataReadsItsShortForm)
{
    // V2 has the old view data but strip records of the current size, so the form of one block
    // cannot be inferred from the other.
    EXPECT_TRUE(IsOldConsoleViewData(kConsoleViewGuidV1));
    EXPECT_TRUE(IsOldConsoleViewData(kConsoleViewGuidV2));
    EXPECT_FALSE(IsOldConsoleViewData(kConsoleViewGuid));
    auto bytes = PlacementWords();
    Append(bytes, Words({1, 0, 1, 1, 0, 1, 1, 100, 0, 0, 0, 0}));
    ASSERT_EQ(kOldConsoleViewDataBytes, bytes.size());
    CConsoleViewData data;
    // Set before reading to show that the reader fills in only what the old form holds and leaves
    // the caller's other values.
    data.play.nRange = 24;
    ASSERT_TRUE(ReadConsoleViewData(bytes.data(), bytes.size(), true, data));
    EXPECT_EQ(0, data.nShowAudio);
    EXPECT_EQ(0, data.play.nOn);
    EXPECT_EQ(1, data.record.nOn);
    EXPECT_EQ(1, data.nPeaksOnly);
    EXPECT_EQ(100, data.nMeterPeriodMs);
    EXPECT_EQ(24, data.play.nRange);   // not in the old form: kept
}

// Blocks another program or a damaged file left: every reader stays inside the bytes it has.
TEST(ConsoleProjectData, DamagedBlocksReadNothingPastTheirEnd)
{
    struct CCase
    {
        const char* szName;
        std::vector<BYTE> bytes;
        size_t nStrips;
        size_t nControls;
        size_t nLegacy;
    };
    // The block is 20 + 120 = 140 bytes whatever its count claims: 140 / 24 gives 5 strips, (140 -
    // 4) / 16 gives 8 controls, and one legacy record fits.
    auto legacyOne = Words({1000000, 0, 0, 0, 0});
    Append(legacyOne, LegacyRecord(3, 7, 0, 0, 0, 0, 1));
    auto legacyNegative = Words({-5, 0, 0, 0, 0});
    Append(legacyNegative, LegacyRecord(3, 7, 0, 0, 0, 0, 1));
    // Each block goes to all the readers, so the three counts differ for the same bytes. A
    // negative count yields no legacy records, but the control reader still returns as many as
    // fit: -1 with 20 bytes gives (20 - 4) / 16 = 1.
    const CCase kCases[] = {
        {"empty", {}, 0, 0, 0},
        {"a count past the end", Words({1000, 1, 0, 0}), 0, 0, 0},
        {"a huge count with one record", Words({-1, 7, 0, 2, 0}), 0, 1, 0},
        {"a short control record", Words({2, 7, 0, 2, 0, 1, 2}), 1, 1, 0},
        {"a legacy count past its records", legacyOne, 5, 8, 1},
        {"a negative legacy count", legacyNegative, 5, 8, 0},
        {"a legacy header alone", Words({3, 0, 0, 0, 0}), 0, 1, 0},
        {"three bytes", {1, 2, 3}, 0, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Copied into a block of exactly its size, so that a read past it is caught.
        const std::vector<BYTE> exact(c.bytes);
        EXPECT_EQ(c.nStrips, ReadStripRecords(exact.data(), exact.size(), kStripRecordBytes).size());
        EXPECT_EQ(c.nControls, ReadControlRecords(exact.data(), exact.size()).size());
        EXPECT_EQ(c.nLegacy, ReadLegacyRemoteRecords(exact.data(), exact.size()).size());
        CConsoleViewData data;
        // View data needs its exact size, and none of these blocks has it.
        EXPECT_FALSE(ReadConsoleViewData(exact.data(), exact.size(), false, data));
        EXPECT_FALSE(ReadConsoleViewData(exact.data(), exact.size(), true, data));
    }
}

TEST(ConsoleProjectData, ViewDataOfTheWrongSizeOrPlacementLeavesTheSettings)
{
    auto bytes = Words({1});
    // The length word says 40 instead of 44. The block is then filled up to its full size, so the
    // first refusal below cannot come from the size.
    Append(bytes, Words({40, 0, 1, -1, -1, -1, -1, 10, 20, 310, 220}));   // not a placement
    bytes.resize(kConsoleViewDataBytes);
    CConsoleViewData data;
    data.nShowMidi = 0;
    EXPECT_FALSE(ReadConsoleViewData(bytes.data(), bytes.size(), false, data));
    EXPECT_EQ(0, data.nShowMidi);
    EXPECT_FALSE(ReadConsoleViewData(bytes.data(), bytes.size() - 1, false, data));
}

TEST(ConsoleProjectData, BagsAreCreatedOnceAndReplaced)
{
    CSeqBagArray bags;
    EXPECT_EQ(nullptr, FindConsoleBag(bags, kConsoleStripsBag));
    ASSERT_TRUE(WriteConsoleBag(bags, kConsoleStripsBag, Words({1, 2})));
    // The second write is shorter, so leftover bytes of the first would show in the comparison
    // below.
    ASSERT_TRUE(WriteConsoleBag(bags, kConsoleStripsBag, Words({3})));
    EXPECT_EQ(1, bags.GetCount());
    const CSeqBag* pBag = FindConsoleBag(bags, kConsoleStripsBag);
    ASSERT_NE(nullptr, pBag);
    EXPECT_EQ(Words({3}), std::vector<BYTE>(pBag->GetData(), pBag->GetData() + pBag->GetSize()));
    EXPECT_STREQ(kConsoleStripsBag, pBag->GetName());
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(ConsoleProjectData, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/console/tests/project-data-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunConsoleProjectDataFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // With no files the loop above checks nothing and would pass, so an empty corpus has to fail.
    EXPECT_FALSE(files.empty());
}
