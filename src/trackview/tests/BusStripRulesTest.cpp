// What the bus strips make for each parameter kind and how they bind it, their width rules, and
// the bus levels of old projects, as tables without windows.
#include <gtest/gtest.h>

#include <cstring>

#include "fileio/WorkFileOldConvert.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "foundation/resources.h"
#include "trackview/BusStripRules.h"
#include "trackview/resources.h"

namespace {

// Registers the string resources ahead of each test, because the label checks read them through
// LoadResString. SetUp runs once per test, so both registrations are repeated within one process.
class BusStripRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFoundationResources();
        RegisterTrackViewResources();
    }
};

// Expected volumes go through the fader law itself, so the rows below state gains and do not
// repeat the curve. The one absolute anchor is the 101/127 check for a missing aux send.
double FaderOfGain(double dGain)
{
    return GainToFaderPosition(static_cast<float>(dGain));
}

}  // namespace

TEST_F(BusStripRules, EachKindGivesItsControlLabelDefaultMaskAndBinding)
{
    // The fader position of unity gain, about 0.795; the old-levels test ties it to
    // GainToFaderPosition within 1e-3.
    constexpr double kUnity = 101.0 / 127.0;
    struct Case
    {
        const char* pszName;
        bool bAux;
        GUID type;
        EBusControl control;
        const char* pszLabel;   // null: the kind's registered name
        double dDefault;
        int nMask;
        bool bSwitch;
        bool bOutputBusIndex;
    };
    // The same kind can stand in both strips with another meaning: PARAMKIND_AudioVolume is the
    // return level of an aux strip and the main volume of a main strip. That is why the lookup
    // needs bAux as well as the kind.
    const Case kCases[] = {
        {"aux send", true, PARAMKIND_Gain, EBusControl::kAuxSendLevel, "Aux Send Vol Fader", kUnity, 3, false, false},
        {"aux return", true, PARAMKIND_AudioVolume, EBusControl::kAuxReturnLevel, "Aux Return Vol Fader", kUnity, 3,
         false, true},
        {"aux send balance", true, PARAMKIND_Pan, EBusControl::kAuxSendBalance, "Aux Send Balance Fader", 0.5, 3,
         false, false},
        {"aux return balance", true, PARAMKIND_AudioPan, EBusControl::kAuxReturnBalance, "Aux Return Pan Fader", 0.5,
         3, false, true},
        {"main volume", false, PARAMKIND_AudioVolume, EBusControl::kMainVolume, nullptr, kUnity, 1, false, false},
        {"main balance", false, PARAMKIND_AudioPan, EBusControl::kMainBalance, nullptr, 0.5, 1, false, false},
        {"main interleave", false, BusStripIds::kInterleaveKind, EBusControl::kMainInterleave, nullptr, 1.0, 1, true,
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const CBusControlRule* pRule = FindBusControlRule(c.bAux, c.type);
        // Must be an ASSERT: the next checks read through pRule. A missing rule therefore ends the
        // test, and the rows after it are not tried.
        ASSERT_NE(nullptr, pRule);
        EXPECT_EQ(c.control, pRule->control);
        if (c.pszLabel)
            EXPECT_STREQ(c.pszLabel, LoadResString(nullptr, pRule->nLabel));
        else
            EXPECT_EQ(0u, pRule->nLabel);
        EXPECT_DOUBLE_EQ(c.dDefault, pRule->dDefault);
        EXPECT_EQ(c.nMask, pRule->nLayoutMask);
        EXPECT_EQ(c.bSwitch, pRule->bSwitch);
        EXPECT_EQ(c.bOutputBusIndex, pRule->bOutputBusIndex);
    }
    // A kind neither strip makes, and the kinds of one strip asked of the other.
    EXPECT_EQ(nullptr, FindBusControlRule(true, PARAMKIND_AudioMute));
    EXPECT_EQ(nullptr, FindBusControlRule(false, PARAMKIND_AudioMute));
    // The interleave switch belongs to main strips and the gain kind to aux strips, so each must
    // be refused for the other.
    EXPECT_EQ(nullptr, FindBusControlRule(true, BusStripIds::kInterleaveKind));
    EXPECT_EQ(nullptr, FindBusControlRule(false, PARAMKIND_Gain));
}

TEST_F(BusStripRules, NamesCarryTheBusNumber)
{
    // Binding names carry the bus index as it is, from 0, while the default name counts from 1:
    // index 2 reads "Aux Bus 3".
    EXPECT_STREQ("Console Aux Strip 2", BusBindingName(true, 2));
    EXPECT_STREQ("Console Main Strip 0", BusBindingName(false, 0));
    EXPECT_STREQ("Aux Bus 3", AuxBusDefaultName(2));
    // The interleave switch shows the engine's mono bus off.
    EXPECT_EQ(0.0, BusInterleaveDefault(1));
    // Of the values tried only 1 turns the switch off; the negative one counts as on, like 2.
    EXPECT_EQ(1.0, BusInterleaveDefault(2));
    EXPECT_EQ(1.0, BusInterleaveDefault(-1));
}

TEST_F(BusStripRules, NameAndBinWidths)
{
    struct Case { int nFirst; int nHeader; int nMin; int nWidth; bool bHidden; };
    const Case kCases[] = {
        {70, 400, 18, 70, false},   // room for the whole first width
        {70, 140, 18, 60, false},   // cut to what the header leaves right of the icon
        {70, 90, 18, 18, true},     // less than the minimum: raised and hidden
        {70, 98, 18, 18, false},    // exactly the minimum
    };
    // In these rows the space left for the name is the header less 80: 140 leaves 60, 98 leaves
    // exactly the minimum of 18, and 90 leaves 10, which is raised to 18 and marked hidden.
    for (const Case& c : kCases) {
        const CBusNameWidth width = BusNameWidth(c.nFirst, c.nHeader, 32, c.nMin);
        EXPECT_EQ(c.nWidth, width.nWidth) << c.nHeader;
        EXPECT_EQ(c.bHidden, width.bHidden) << c.nHeader;
    }
    // The second value caps the first, so 9 with 7 gives 7 and 9 with 11 stays 9, but a second
    // value of 2 does not pull 5 down.
    EXPECT_EQ(5, BusBinWidthUnits(5, 2));
    EXPECT_EQ(7, BusBinWidthUnits(9, 7));
    EXPECT_EQ(9, BusBinWidthUnits(9, 11));
}

TEST_F(BusStripRules, OldProjectsAreThoseOfVersionNineAndBelow)
{
    struct Case { const char* pszVersion; bool bOld; };
    // The major number has to be compared as a number, since as text "10.0" sorts before "9.0".
    // Text that does not start with a number is not old; reading it as 0 would wrongly put it
    // below nine.
    const Case kCases[] = {{"9.0", true}, {"8.02", true}, {"10.0", false}, {"10", false},
                           {"", false},   {"x.1", false}, {"09.5", true}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.bOld, IsOldLevelsVersion(c.pszVersion)) << c.pszVersion;
    EXPECT_FALSE(IsOldLevelsVersion(nullptr));
}

TEST_F(BusStripRules, OldLevelsBecomeFaderPositionsAndBalances)
{
    // The aux levels: a send of 127 or a missing send gives unity, a missing return silence.
    EXPECT_NEAR(FaderOfGain(1.0), OldAuxLevelToFader(127, 127), 1e-6);
    EXPECT_NEAR(FaderOfGain(1.0), OldAuxLevelToFader(-1, 127), 1e-6);
    EXPECT_NEAR(101.0 / 127.0, OldAuxLevelToFader(-1, 127), 1e-3);
    EXPECT_EQ(0.0, OldAuxLevelToFader(-1, 0));
    // The aux levels follow a square law: 127 * 127 * 0.00006200012 is almost exactly 1, and 64
    // gives a gain of about 0.254. The 300 below is held to 127 and so gives unity.
    EXPECT_NEAR(FaderOfGain(64 * 64 * 0.00006200012), OldAuxLevelToFader(64, 0), 1e-6);
    EXPECT_NEAR(FaderOfGain(1.0), OldAuxLevelToFader(300, 0), 1e-6);
    // The balances, the centre for a missing one.
    EXPECT_DOUBLE_EQ(0.5, OldAuxBalance(64));
    EXPECT_DOUBLE_EQ(0.5, OldAuxBalance(-1));
    // Two scales meet at the centre: up to 64 the step is 1/128, so 64 is exactly 0.5 and 32 is
    // 0.25; above it the step is 1/127, so 96 gives about 0.756 and 127 comes out at 1.
    EXPECT_DOUBLE_EQ(96 * 0.007874016, OldAuxBalance(96));
    EXPECT_DOUBLE_EQ(32 * 0.0078125, OldAuxBalance(32));

    struct Case
    {
        const char* pszName;
        int nLeft;
        int nRight;
        bool bSquareLaw;
        double dGain;
        double dBalance;
    };
    // The louder side sets the volume, and the balance is half the quieter side's gain relative to
    // it, counted from the louder side's end. The doubling law gives 2^((level - 103) / 8): 111 is
    // 2 and 127 is 8. Level 0 must be true silence, as the formula would leave about 0.00013, and
    // a silent pair still gets the centre.
    const Case kCases[] = {
        {"unity pair", 103, 103, true, 1.0, 0.5},
        {"all left", 103, 0, true, 1.0, 0.0},
        {"all right", 0, 103, true, 1.0, 1.0},
        {"missing pair", -1, -1, true, 1.0, 0.5},
        {"half left", 103, 103 / 2, true, 1.0, LevelToGain(51) * 0.5},
        {"unity, doubling law", 103, 103, false, 1.0, 0.5},
        {"one doubling up", 111, 111, false, 2.0, 0.5},
        {"silence", 0, 0, false, 0.0, 0.5},
        {"top", 127, 127, false, 8.0, 0.5},
        {"all left, doubling law", 103, 0, false, 1.0, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const CBusVolumeBalance levels = OldMainBusLevels(c.nLeft, c.nRight, c.bSquareLaw);
        EXPECT_NEAR(FaderOfGain(c.dGain), levels.dVolume, 1e-6);
        EXPECT_NEAR(c.dBalance, levels.dBalance, 1e-6);
    }
    // Where a main bus's levels are stored.
    EXPECT_EQ(0, OldMainBusLevelNumber(0));
    EXPECT_EQ(40, OldMainBusLevelControl(0));
    // The values fit four buses to a number, with controls counted from 40: bus 9 is 2 * 4 + 1,
    // hence number 2 and control 41.
    EXPECT_EQ(2, OldMainBusLevelNumber(9));
    EXPECT_EQ(41, OldMainBusLevelControl(9));
}
