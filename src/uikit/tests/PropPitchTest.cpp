/*
 * Checks the properties for notes, two-part MIDI numbers, parameter numbers and pitch offsets.
 * Each packs or limits its integer in its own way: a pitch holds the note in the low byte and its
 * spelling above, a two-part number is 128 x MSB + LSB. The steps differ too, so a change to one
 * kind should not be carried over to the others without checking its table here.
 */
#include "uikit/PropPitch.h"

#include <gtest/gtest.h>

#include "PropTestSupport.h"
#include "foundation/PitchStr.h"
#include "uikit/DisplayModes.h"

namespace {


} // namespace
namespace {

struct CPitchStepCase
{
    int nFrom;
    int chKey;
    int nTo;
};

// ']' and '[' move by an octave of 12, and an octave that would leave 0..127 is not taken at all:
// 115 goes to 127, but 120 stays at 120 instead of stopping at 127.
const CPitchStepCase kPitchSteps[] = {
    {120, ']', 120}, {115, ']', 127}, {5, '[', 5}, {12, '[', 0},
    {127, '+', 127}, {0, '-', 0},     {60, '+', 61}, {60, '-', 59},
};

TEST(PropPitch, StepsWithinTheMidiNotes)
{
    for (const CPitchStepCase& c : kPitchSteps) {
        SCOPED_TRACE(c.nFrom);
        SCOPED_TRACE(c.chKey);
        CPropPitch pitch(c.nFrom, 0);
        pitch.Nudge(c.chKey, nullptr);
        EXPECT_EQ(c.nTo, pitch.Get());
    }
    // A step clears the spelling byte.
    CPropPitch spelt(61 + 256 * IDiatonicString::esFlats, 0);
    spelt.Nudge('+', nullptr);
    EXPECT_EQ(62, spelt.Get());
}

TEST(PropPitch, ReadsNamesWithTheirSpelling)
{
    EXPECT_EQ("C 5", Shown(CPropPitch(60, 0)));
    // In E flat major the key spells 61 as D flat: C sharp keeps a spelling of its own.
    CPropPitch pitch(60, -3);
    ASSERT_TRUE(pitch.Parse("c#5", nullptr));
    EXPECT_EQ(61, pitch.GetNote());
    EXPECT_NE(IDiatonicString::esKeyTable, pitch.GetSpelling());
    EXPECT_EQ("C#5", Shown(pitch));
    CString raw;
    pitch.FormatRaw(raw, nullptr);
    // The raw text is the packed number, note plus 256 x spelling, so the spelling is not lost.
    EXPECT_EQ(std::to_string(61 + 256 * pitch.GetSpelling()), raw.str());
    EXPECT_FALSE(pitch.Parse("h5", nullptr));
    EXPECT_EQ(61, pitch.GetNote());
    EXPECT_TRUE(pitch.IsValidChar('#'));
    EXPECT_TRUE(pitch.IsValidChar('G'));
    EXPECT_FALSE(pitch.IsValidChar('h'));

    VARIANT var;
    VariantInit(&var);
    var.vt = VT_I4;
    // 128 is one past the highest note.
    var.lVal = 128;
    EXPECT_FALSE(pitch.SetValue(var));
    var.lVal = 64;
    EXPECT_TRUE(pitch.SetValue(var));
    // The whole value is 64, so the spelling left from the parsed C sharp is gone.
    EXPECT_EQ(64, pitch.Get());
}

struct CMsbLsbCase
{
    int nMin;
    const char* szText;
    BOOL bAccepted;
    int nValue;   // 5 when rejected
};

// "1 5" is 1 x 128 + 5 = 133, and a blank separates as well as a colon. A lone 200 is refused
// although it is below 16383. -1 is read only where the minimum is -1, and then only alone or
// followed by 0 or -1.
const CMsbLsbCase kMsbLsbCases[] = {
    {-1, "-1", TRUE, -1},     {-1, "-1:0", TRUE, -1},  {-1, "-1:-1", TRUE, -1}, {0, "-1", FALSE, 5},
    {0, "-1:0", FALSE, 5},    {0, "1:0", TRUE, 128},   {0, "200", FALSE, 5},    {0, "1 5", TRUE, 133},
    {0, "127:127", TRUE, 16383}, {0, "128:0", FALSE, 5}, {-1, "-1:5", FALSE, 5}, {0, "7", TRUE, 7},
};

TEST(PropMsbLsb, ReadsMsbAndLsb)
{
    for (const CMsbLsbCase& c : kMsbLsbCases) {
        SCOPED_TRACE(c.szText);
        SCOPED_TRACE(c.nMin);
        CPropMsbLsb number(5, c.nMin);
        EXPECT_EQ(c.bAccepted, number.Parse(c.szText, nullptr));
        EXPECT_EQ(c.nValue, number.Get());
    }
    EXPECT_EQ("-1", Shown(CPropMsbLsb(-1, -1)));
    EXPECT_EQ("1:0", Shown(CPropMsbLsb(128, -1)));
    EXPECT_EQ("127:127", Shown(CPropMsbLsb(16383, 0)));
}

TEST(PropMsbLsb, StepsBetweenItsMinimumAndFourteenBits)
{
    CPropMsbLsb number(0, 0);
    number.Nudge('-', nullptr);
    EXPECT_EQ(0, number.Get());
    CPropMsbLsb none(0, -1);
    none.Nudge('-', nullptr);
    EXPECT_EQ(-1, none.Get());
    // Only 83 below the highest 14-bit number, so here the large step stops at the bound instead
    // of being dropped as an octave of a pitch is.
    none.Set(16300);
    none.Nudge(']', nullptr);
    EXPECT_EQ(16383, none.Get());
}

TEST(PropRPN, FollowsTheParameterDisplayMode)
{
    CPropRPN number(128, 0);
    // The mode is a global read at each call, so the same property changes its text from "1:0" to
    // plain numbers. It is left FALSE at the end.
    g_bRpnMsbLsb = TRUE;
    EXPECT_EQ("1:0", Shown(number));
    EXPECT_TRUE(number.Parse("2:1", nullptr));
    EXPECT_EQ(257, number.Get());
    g_bRpnMsbLsb = FALSE;
    EXPECT_EQ("257", Shown(number));
    EXPECT_FALSE(number.Parse("16384", nullptr));
    EXPECT_TRUE(number.Parse("300", nullptr));
    number.Nudge(']', nullptr);
    EXPECT_EQ(310, number.Get());
}

TEST(PropPitchOfs, StepsBySemitonesAndOctaves)
{
    CPropPitchOfs offset(0, -24, 24);
    // The large step is an octave: 0, 12, 24, and the third stops at the maximum.
    offset.Nudge(']', nullptr);
    EXPECT_EQ(12, offset.Get());
    offset.Nudge(']', nullptr);
    offset.Nudge(']', nullptr);
    EXPECT_EQ(24, offset.Get());
    EXPECT_FALSE(offset.Parse("25", nullptr));
    EXPECT_TRUE(offset.Parse("-7", nullptr));
    EXPECT_EQ("-7", Shown(offset));
    std::unique_ptr<CProperty> pMin, pMax;
    ASSERT_TRUE(offset.GetRange(pMin, pMax));
    // The minimum is itself a property with limits: -127 is the lowest offset it takes.
    EXPECT_FALSE(pMin->Parse("-128", nullptr));
    EXPECT_TRUE(pMin->Parse("-127", nullptr));
}

} // namespace
