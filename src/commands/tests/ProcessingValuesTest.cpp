// The conversions of the audio processing pages.
#include <gtest/gtest.h>

#include "commands/NoteValues.h"
#include "commands/ProcessingValues.h"
#include "commands/resources.h"

TEST(ProcessingValues, OldPercentLevelsBecomeDecibels)
{
    const struct
    {
        int nStored;
        int nLevel;
    } kCases[] = {{1, -92}, {50, -13}, {100, 0}, {0, 0}, {-40, -40}, {-96, -96}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.nLevel, LevelFromOldPercent(c.nStored)) << c.nStored;
}

TEST(ProcessingValues, BandGainTexts)
{
    const struct
    {
        int nHalfDecibels;
        const char* pszText;
    } kCases[] = {{-3, "-1dB"}, {1, "+0dB"}, {0, "+0dB"}, {-1, "0dB"}, {24, "+12dB"}, {-24, "-12dB"}};
    for (const auto& c : kCases)
        EXPECT_STREQ(c.pszText, FormatBandGain(c.nHalfDecibels)) << c.nHalfDecibels;
}

// The eighth note's name in other letter case gives 480 ticks, a typed 0 gives 1; a stored 100
// matches no note value, so the field shows the number.
TEST(ProcessingValues, MinimumDurationField)
{
    RegisterCommandResources();
    EXPECT_EQ(480, DurationTicksFromText("вОСЬМАЯ"));
    EXPECT_EQ(1, DurationTicksFromText("0"));
    EXPECT_EQ(1, DurationTicksFromText("abc"));
    EXPECT_EQ(100, DurationTicksFromText("100"));
    EXPECT_EQ(-1, FindNoteValueByTicks(100));
    const int nEighth = FindNoteValueByTicks(480);
    ASSERT_GE(nEighth, 0);
    char szName[kResolutionNameBuffer];
    GetResolutionName(nEighth, szName);
    EXPECT_STREQ("Восьмая", szName);
}
