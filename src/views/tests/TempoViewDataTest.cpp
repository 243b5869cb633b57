/*
 * Checks the byte record that keeps a tempo view's placement, zooms and column widths. Each test
 * starts from the same sample data, turns it into bytes with ToBytes and reads it back with
 * FromBytes, changing the values, the length or the older-format flag in between. Together they
 * fix the record's length, its zero bytes, the zoom limits and the refusal of records that do not
 * fit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "views/TempoViewData.h"

namespace {

CTempoViewData SampleViewData()
{
    CTempoViewData data;
    data.placement.showCmd = 1;
    data.placement.rcNormalPosition = {10, 20, 610, 420};
    data.nRulerZoom = 48;
    data.nVertZoom = 20;
    data.nGraphWidth = 500;
    data.nListWidth = 120;
    return data;
}

TEST(TempoViewData, SeventyTwoBytesRoundTrip)
{
    const auto bytes = SampleViewData().ToBytes();
    ASSERT_EQ(72u, bytes.size());
    CTempoViewData read;
    ASSERT_TRUE(CTempoViewData::FromBytes(bytes.data(), bytes.size(), false, read));
    EXPECT_EQ(48, read.nRulerZoom);
    EXPECT_EQ(20, read.nVertZoom);
    EXPECT_TRUE(read.bHasColumns);
    EXPECT_EQ(500, read.nGraphWidth);
    EXPECT_EQ(120, read.nListWidth);
    EXPECT_EQ(1u, read.placement.showCmd);
    EXPECT_EQ(610, read.placement.rcNormalPosition.right);
    // Writing the read data again must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(bytes, read.ToBytes());
    // The 32-bit 0 after the zooms and the last 8 bytes stay 0.
    for (size_t i : {52u, 53u, 54u, 55u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 71u})
        EXPECT_EQ(0, bytes[i]) << i;
}

TEST(TempoViewData, ZoomsAreBroughtIntoRange)
{
    struct Case { int nRuler; int nVert; int nWantedRuler; int nWantedVert; };
    // Both zooms are held to 1..100: 150 becomes 100, 0 and -3 become 1, and values inside the
    // range stay. The test sees the result of writing and reading together, not which of the two
    // limits it.
    for (const Case& c : {Case{150, 0, 100, 1}, Case{100, 500, 100, 100}, Case{7, -3, 7, 1}, Case{1, 64, 1, 64}}) {
        CTempoViewData data = SampleViewData();
        data.nRulerZoom = c.nRuler;
        data.nVertZoom = c.nVert;
        const auto bytes = data.ToBytes();
        CTempoViewData read;
        ASSERT_TRUE(CTempoViewData::FromBytes(bytes.data(), bytes.size(), false, read));
        EXPECT_EQ(c.nWantedRuler, read.nRulerZoom) << c.nRuler;
        EXPECT_EQ(c.nWantedVert, read.nVertZoom) << c.nVert;
    }
}

TEST(TempoViewData, OlderIdTakesSixtyBytesAndOtherLengthsAreRefused)
{
    const auto bytes = SampleViewData().ToBytes();
    CTempoViewData read;
    // The older record is the first 60 bytes of the new one, so it ends before the column widths
    // are complete and bHasColumns stays false.
    ASSERT_TRUE(CTempoViewData::FromBytes(bytes.data(), 60, true, read));
    EXPECT_EQ(48, read.nRulerZoom);
    EXPECT_EQ(20, read.nVertZoom);
    EXPECT_EQ(420, read.placement.rcNormalPosition.bottom);
    EXPECT_FALSE(read.bHasColumns);
    EXPECT_EQ(0, read.nGraphWidth);

    std::vector<BYTE> longer(bytes.begin(), bytes.end());
    // One byte more than a record, so that the 73-byte case below reads inside the buffer.
    longer.push_back(0);
    const CTempoViewData before = read;
    for (auto [cb, bOlder] : {std::pair{size_t{60}, false}, {size_t{72}, true}, {size_t{71}, false},
                              {size_t{73}, false}, {size_t{44}, false}, {size_t{0}, false}}) {
        EXPECT_FALSE(CTempoViewData::FromBytes(longer.data(), cb, bOlder, read)) << cb << " " << bOlder;
        // A refused record must leave the caller's data alone: the zoom is still the 48 read
        // above.
        EXPECT_EQ(before.nRulerZoom, read.nRulerZoom);
    }
    // A placement whose length field is wrong refuses the whole record.
    std::vector<BYTE> broken(bytes.begin(), bytes.end());
    broken[0] = 43;
    EXPECT_FALSE(CTempoViewData::FromBytes(broken.data(), broken.size(), false, read));
}

}  // namespace
