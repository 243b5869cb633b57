/*
 * Checks the latency arithmetic behind an options slider through functions that take plain
 * integers. Two tables pin the conversion between milliseconds and slider position in each
 * direction, so a change to one mapping must be matched in the other. The remaining tests cover
 * rounding to whole DMA blocks and the choice of a valid device index.
 */
#include <gtest/gtest.h>

#include "settings/AudioLatency.h"

TEST(AudioLatency, SliderPositionsStepMillisecondsThenCoverTheRest)
{
    struct CCase { const char* szName; int nMin; int nMax; int nLatency; int nPosition; };
    const CCase kCases[] = {
        {"the minimum is position 0", 2, 500, 2, 0},
        {"below the minimum stays at 0", 2, 500, 1, 0},
        {"one millisecond a step", 2, 500, 50, 48},
        {"the knee", 2, 500, 102, 100},
        {"the maximum is the end", 2, 500, 500, 200},
        {"past the maximum stops at the end", 2, 500, 900, 200},
        {"a range ending at the knee", 2, 102, 102, 100},
        {"a range ending before the knee", 2, 80, 80, 78},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nPosition, LatencySliderPosition(c.nMin, c.nMax, c.nLatency));
    }
}

TEST(AudioLatency, LatencyOfASliderPosition)
{
    struct CCase { const char* szName; int nMin; int nMax; int nPosition; int nLatency; };
    // Past position 100 the remaining range is spread over 100 steps: 150 gives 102 + 50 * (500 -
    // 102) / 100 = 301.
    const CCase kCases[] = {
        {"position 0 is the minimum", 2, 500, 0, 2},
        {"before the knee", 2, 500, 48, 50},
        {"the knee", 2, 500, 100, 102},
        {"half way past the knee", 2, 500, 150, 301},
        {"the end", 2, 500, 200, 500},
        {"past the knee of a short range gives its maximum", 2, 102, 150, 102},
        {"a range ending before the knee", 2, 80, 160, 80},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nLatency, LatencyAtSliderPosition(c.nMin, c.nMax, c.nPosition));
    }
}

TEST(AudioLatency, EffectiveLatencyIsWholeDmaBlocks)
{
    // 20 ms at 44.1 kHz is 882 samples, rounded down to three blocks of 256. The total is three
    // times the 17.41 ms buffer, although four is passed.
    const CEffectiveLatency latency = ComputeEffectiveLatency(44100, 256, 20, 4);
    EXPECT_EQ(768, latency.nSamples);
    EXPECT_NEAR(17.41, latency.dBufferMsec, 0.01);
    EXPECT_NEAR(52.24, latency.dTotalMsec, 0.01);
    // 2 ms at 44.1 kHz is 88 samples: less than a block, so one block.
    EXPECT_EQ(256, ComputeEffectiveLatency(44100, 256, 2, 2).nSamples);
    // With one-sample blocks nothing is rounded away.
    EXPECT_EQ(882, ComputeEffectiveLatency(44100, 1, 20, 2).nSamples);
}

TEST(AudioLatency, DevicesFollowTheEnabledDrivers)
{
    struct CCase { int nDevice; int nEnabled; int nCorrected; };
    // An index past the enabled drivers falls back to 0, -1 stays -1, and no enabled drivers gives
    // -1.
    const CCase kCases[] = {{2, 0, -1}, {-1, 0, -1}, {3, 3, 0}, {5, 2, 0}, {1, 2, 1}, {-1, 2, -1}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nDevice << " of " << c.nEnabled);
        EXPECT_EQ(c.nCorrected, CorrectDeviceForDrivers(c.nDevice, c.nEnabled));
    }
}
