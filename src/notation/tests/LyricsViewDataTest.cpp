/*
 * Parses and formats a 52-byte lyrics view record made of thirteen 32-bit fields. The twelfth
 * field is the font choice, where 3 is read as kFont2, and the last is the track.
 */
#include "notation/LyricsViewData.h"

#include <gtest/gtest.h>

namespace {

std::vector<BYTE> RecordFields(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int nValue : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(nValue) >> (8 * i)));
    return bytes;
}

}  // namespace

TEST(LyricsViewData, RecordReadsAndWritesBack)
{
    const std::vector<BYTE> bytes = RecordFields({44, 0, 1, -1, -1, -1, -1, 10, 20, 410, 320, 3, 5});
    CLyricsViewData data;
    ASSERT_TRUE(ParseLyricsViewData(bytes.data(), bytes.size(), data));
    EXPECT_EQ(CLyricsViewData::kFont2, data.nFontChoice);
    EXPECT_EQ(5, data.nTrack);
    EXPECT_EQ(bytes, FormatLyricsViewData(data));
}

TEST(LyricsViewData, WrongLengthIsRefused)
{
    const std::vector<BYTE> record = RecordFields({44, 0, 1, -1, -1, -1, -1, 10, 20, 410, 320, 3, 5});
    // Nothing at all, one field short, one byte either side of 52, and one field over; the 9 set
    // beforehand shows that a refused record leaves the track number alone.
    for (size_t cb : {size_t{0}, size_t{48}, size_t{51}, size_t{53}, size_t{56}}) {
        SCOPED_TRACE(cb);
        std::vector<BYTE> bytes = record;
        bytes.resize(cb, 0);
        CLyricsViewData data;
        data.nTrack = 9;
        EXPECT_FALSE(ParseLyricsViewData(bytes.data(), bytes.size(), data));
        EXPECT_EQ(9, data.nTrack);
    }
}
