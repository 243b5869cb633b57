/*
 * Pins the byte layout in which a staff view's settings are stored, and the check for meters too
 * long for the staff. Fields and Record build the bytes by hand, so the reader is tested against a
 * fixed layout and not just against what FormatStaffViewData writes. The GUID passed to the reader
 * selects the current or the older layout, and a refused record must leave the caller's data as it
 * was.
 */
#include "notation/StaffViewData.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "notation/StaffLayout.h"

namespace {

// Four bytes per value, lowest first. The cast to DWORD gives negative values a defined shift: -1
// becomes four bytes of 0xFF.
std::vector<BYTE> Fields(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int nValue : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(nValue) >> (8 * i)));
    return bytes;
}

// Eleven values, 44 bytes, come before the fields of either layout; the first of them is that byte
// count itself.
std::vector<BYTE> Record(std::initializer_list<int> fields)
{
    std::vector<BYTE> bytes = Fields({44, 0, 1, -1, -1, -1, -1, 10, 20, 410, 320});
    const std::vector<BYTE> rest = Fields(fields);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

}  // namespace

TEST(StaffViewData, TheCurrentRecordReadsAndWritesBackUnchanged)
{
    // snap, fill, trim, resolution, first row, point size, n, tool, tracks.
    const std::vector<BYTE> bytes = Record({1, 0, 1, 3, 2, 40, 2, 3, 0, 5});
    CStaffViewData data;
    ASSERT_TRUE(ParseStaffViewData(kStaffViewGuid, bytes.data(), bytes.size(), data));
    EXPECT_EQ(1, data.nSnapOn);
    EXPECT_EQ(0, data.nDurationFill);
    EXPECT_EQ(1, data.nDurationTrim);
    EXPECT_EQ(3, data.nResolution);
    EXPECT_EQ(2, data.nFirstRow);
    EXPECT_EQ(40, data.nPointSize);
    EXPECT_EQ(3, data.nTool);
    EXPECT_EQ((std::vector<int>{0, 5}), data.tracks);
    EXPECT_FALSE(data.bOlder);
    // Comparing the bytes also covers the 44 leading ones, which no field check above looks at.
    EXPECT_EQ(bytes, FormatStaffViewData(data));
}

TEST(StaffViewData, TheOlderRecordHasNoFirstRowOrPointSize)
{
    // snap, fill, trim, resolution, n, tool, tracks.
    const std::vector<BYTE> bytes = Record({0, 1, 0, -1, 1, 2, 7});
    CStaffViewData data;
    ASSERT_TRUE(ParseStaffViewData(kOldStaffViewGuid, bytes.data(), bytes.size(), data));
    EXPECT_TRUE(data.bOlder);
    EXPECT_EQ(0, data.nSnapOn);
    EXPECT_EQ(-1, data.nResolution);
    EXPECT_EQ(0, data.nFirstRow);
    // Neither the 0 above nor this 26 is in the record; a current record would carry both.
    EXPECT_EQ(26, data.nPointSize);
    EXPECT_EQ(2, data.nTool);
    EXPECT_EQ(std::vector<int>{7}, data.tracks);
    // Written back as the current record, which reads to the same values.
    const std::vector<BYTE> written = FormatStaffViewData(data);
    EXPECT_EQ(CStaffViewData::kFixedBytes + 4, written.size());
    CStaffViewData again;
    ASSERT_TRUE(ParseStaffViewData(kStaffViewGuid, written.data(), written.size(), again));
    EXPECT_EQ(data.tracks, again.tracks);
    EXPECT_EQ(data.nTool, again.nTool);
}

TEST(StaffViewData, ARecordOfAnyOtherLengthOrKindIsRefusedUntouched)
{
    // With one track each these are 80 and 72 bytes long, so a swapped GUID has to fail on the
    // length.
    const std::vector<BYTE> current = Record({1, 1, 1, 2, 0, 26, 1, 1, 4});
    const std::vector<BYTE> older = Record({1, 1, 1, 2, 1, 1, 4});
    const GUID kOther = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    struct
    {
        const GUID* pGuid;
        std::vector<BYTE> bytes;
        const char* pszWhy;
    } cases[] = {
        {&kStaffViewGuid, {current.begin(), current.end() - 4}, "a track short"},
        {&kStaffViewGuid, [&] { auto b = current; b.push_back(0); b.push_back(0); b.push_back(0); b.push_back(0); return b; }(),
         "a track too many"},
        {&kStaffViewGuid, older, "the older length under the current GUID"},
        {&kOldStaffViewGuid, current, "the current length under the older GUID"},
        {&kStaffViewGuid, {current.begin(), current.begin() + 40}, "shorter than the fixed part"},
        {&kOther, current, "another kind"},
    };
    for (const auto& c : cases) {
        CStaffViewData data;
        // Values that differ from those in the records, so a partial write before the refusal
        // would show.
        data.tracks = {9};
        data.nPointSize = 50;
        EXPECT_FALSE(ParseStaffViewData(*c.pGuid, c.bytes.data(), c.bytes.size(), data)) << c.pszWhy;
        EXPECT_EQ(std::vector<int>{9}, data.tracks) << c.pszWhy;
        EXPECT_EQ(50, data.nPointSize) << c.pszWhy;
    }
}

TEST(StaffViewData, MetersOf16QuarterNotesOrMoreAreTooLong)
{
    // A meter lasts numerator * 4 / 2^power quarter notes: 31/8 is 15.5 and passes, 32/8 is 16 and
    // is too long. 255/64 is about 15.94 and catches rounding up.
    const struct
    {
        int nNumerator;
        int nDenomPower;
        bool bTooLong;
    } kMeters[] = {{15, 2, false}, {16, 2, true}, {31, 3, false}, {32, 3, true}, {127, 5, false}, {255, 6, false},
                   {256, 6, true}};
    for (const auto& meter : kMeters) {
        CSeq* pSeq = CSeq::Create();
        CMeterEntry entry;
        // Not the opening measure, so the check has to look at later meters too.
        entry.nMeasure = 3;
        entry.nNumerator = meter.nNumerator;
        entry.nDenomPower = meter.nDenomPower;
        ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(entry));
        EXPECT_EQ(meter.bTooLong, HasMeterTooLongForStaff(*pSeq)) << meter.nNumerator << "/" << (1 << meter.nDenomPower);
        CSeq::Destroy(pSeq);
    }
}
