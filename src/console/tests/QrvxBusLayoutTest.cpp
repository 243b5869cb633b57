// The bus strip's arithmetic: widths and meter columns by layout, faders from volume and
// balance and back, the trimmed labels and the nine-mark scale.
#include <gtest/gtest.h>

#include "console/GainTaper.h"
#include "console/QrvxBusLayout.h"

namespace {

TEST(QrvxBusLayout, StereoBusesTakeTwoColumnsAndADoubleMeter)
{
    // The meter has to end inside its strip: 66 + 32 = 98 of 102 for a stereo bus, and 35 + 16 =
    // 51 of 53 for a mono one.
    EXPECT_EQ(102, QrvxBusStripWidth(true));
    EXPECT_EQ(53, QrvxBusStripWidth(false));
    EXPECT_EQ(66, QrvxBusMeterLeft(true));
    EXPECT_EQ(32, QrvxBusMeterWidth(true));
    EXPECT_EQ(35, QrvxBusMeterLeft(false));
    EXPECT_EQ(16, QrvxBusMeterWidth(false));
}

// Expected values are given as gains and not as fader positions, so the balance arithmetic can be
// followed without the taper table.
struct CFaderCase
{
    const char* pszName;
    float fVolume, fBalance, fRange;
    float fLeftGain, fRightGain;
};

TEST(QrvxBusLayout, TheQuieterSideFollowsTheBalanceAndTheLevelComesBack)
{
    // The louder side keeps the volume, and the other loses the balance times the range. Half left
    // gives 1 - 0.5 * 1.9 = 0.05 on the right, and a quarter right gives 1.5 - 0.25 * 1.9 = 1.025
    // on the left.
    const CFaderCase kCases[] = {
        {"centred", 1.0f, 0.0f, 1.9f, 1.0f, 1.0f},
        {"half left lowers the right fader", 1.0f, -0.5f, 1.9f, 1.0f, 0.05f},
        {"right lowers the left fader", 1.5f, 0.25f, 1.9f, 1.025f, 1.5f},
        {"full left", 1.9f, -1.0f, 1.0f, 1.9f, 0.9f},
    };
    for (const CFaderCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const CQrvxBusFaders faders = QrvxBusFadersOf(c.fVolume, c.fBalance, c.fRange);
        EXPECT_FLOAT_EQ(GainToMixerPosition(c.fLeftGain), faders.fLeft);
        EXPECT_FLOAT_EQ(GainToMixerPosition(c.fRightGain), faders.fRight);
        const CQrvxBusLevel level = QrvxBusLevelOf(faders, c.fRange);
        // The way back passes through the taper twice, from gain to position and again to gain, so
        // a small error is allowed.
        EXPECT_NEAR(c.fVolume, level.fVolume, 1e-4);
        EXPECT_NEAR(c.fBalance, level.fBalance, 1e-4);
    }
    // Unity on the left is the table's unity position.
    EXPECT_FLOAT_EQ(104.0f, QrvxBusFadersOf(1.0f, -0.5f, 1.9f).fLeft);
}

TEST(QrvxBusLayout, TheLouderFaderIsTheVolumeAndARaisedRightSideBalancesRight)
{
    // The balance is the difference of the gains over the range: (1.5 - 0.5) / 2 = 0.5, positive
    // to the right.
    const CQrvxBusLevel level = QrvxBusLevelOf({GainToMixerPosition(0.5f), GainToMixerPosition(1.5f)}, 2.0f);
    EXPECT_NEAR(1.5f, level.fVolume, 1e-4);
    EXPECT_NEAR(0.5f, level.fBalance, 1e-4);
    // Without a range the balance stays centred.
    EXPECT_EQ(0.0f, QrvxBusLevelOf({10.0f, 90.0f}, 0.0f).fBalance);
}

TEST(QrvxBusLayout, LabelsAreTrimmedDecibels)
{
    EXPECT_EQ(CString("0dB"), QrvxPositionLabel(104.0f));
    EXPECT_EQ(CString("-6dB"), QrvxPositionLabel(DbToMixerPosition(-6.0f)));
    EXPECT_EQ(CString("-.5dB"), QrvxPositionLabel(DbToMixerPosition(-0.5f)));
    // Attenuator marks start from a gain and keep the decimal: 0.1 is 20 * log10(0.1) = -20, shown
    // as "-20.0dB". Position labels drop a ".0".
    EXPECT_EQ(CString("-20.0dB"), QrvxAttenuatorMarkLabel(0.1f));
    EXPECT_EQ(CString("6.0dB"), QrvxAttenuatorMarkLabel(DbToGain(6.0f)));
}

TEST(QrvxBusLayout, TheScaleHasNineMarksFromMinusSixtyToNought)
{
    ASSERT_EQ(9, kQrvxBusScaleMarkCount);
    EXPECT_STREQ("-60", kQrvxBusScaleMarks[0].pszLabel);
    EXPECT_STREQ("0", kQrvxBusScaleMarks[8].pszLabel);
    EXPECT_FLOAT_EQ(104.0f, QrvxScaleMarkPosition(kQrvxBusScaleMarks[8]));
    // The marks must rise strictly, so two marks on one position fail as well.
    for (int i = 1; i < kQrvxBusScaleMarkCount; ++i)
        EXPECT_LT(QrvxScaleMarkPosition(kQrvxBusScaleMarks[i - 1]), QrvxScaleMarkPosition(kQrvxBusScaleMarks[i]));
}

}   // namespace
