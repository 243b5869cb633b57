/*
 * Checks the numeric properties: a value with its bounds that reads text through Parse, steps by
 * key through Nudge, trades VARIANTs through SetValue and GetValue, and shows itself as text. One
 * rule runs through the tests: a rejected text or variant returns FALSE and leaves the old value,
 * while a step past a bound stops at the bound. Tests that read or show decimals run inside
 * InEachNumericLocale and expect a decimal point throughout.
 */
#include "uikit/PropNumeric.h"

#include <gtest/gtest.h>

#include <climits>

#include "PropTestSupport.h"
#include "platform/base/Variant.h"

namespace {

struct CStepCase
{
    const char* szName;
    int nFrom;
    int chKey;
    int nMin;
    int nMax;
    int nTo;
};

// '+' and '-' take the small step, ']' and '[' the large one, here 1 and 10. In the last two rows
// the plain sum does not fit an int (INT_MAX - 3 + 10), so the step has to be limited without
// forming it in that type.
const CStepCase kStepCases[] = {
    {"large step up stops at the maximum", 120, ']', 0, 127, 127},
    {"large step down stops at the minimum", 3, '[', 0, 127, 0},
    {"small step up reaches the maximum", 126, '+', 0, 127, 127},
    {"small step down", 50, '-', 0, 127, 49},
    {"large step up", 50, ']', 0, 127, 60},
    {"another key changes nothing", 50, 'x', 0, 127, 50},
    {"at the top of the type nothing overflows", INT_MAX - 3, ']', INT_MIN, INT_MAX, INT_MAX},
    {"at the bottom of the type nothing overflows", INT_MIN + 3, '[', INT_MIN, INT_MAX, INT_MIN},
};

TEST(StepInt, StepsWithinTheBounds)
{
    // One table serves all three step functions, so they have to agree on the bounds.
    for (const CStepCase& c : kStepCases) {
        SCOPED_TRACE(c.szName);
        int nValue = c.nFrom;
        StepInt(c.chKey, &nValue, c.nMin, c.nMax, 1, 10);
        EXPECT_EQ(c.nTo, nValue);

        LONGLONG nWide = c.nFrom;
        StepInt64(c.chKey, &nWide, c.nMin, c.nMax, 1, 10);
        EXPECT_EQ(c.nTo, nWide);

        double dValue = c.nFrom;
        StepDouble(c.chKey, &dValue, c.nMin, c.nMax, 1.0, 10.0);
        // A double holds every 32-bit integer exactly, so exact comparison is right even at
        // INT_MAX.
        EXPECT_EQ(static_cast<double>(c.nTo), dValue);
    }
}

TEST(PropInt, TypedCharactersFollowTheRange)
{
    // The signs allowed follow from the bounds: 0..127 has no use for '-', and -10..-1 none for
    // '+'.
    const CPropInt positive(5, 0, 127);
    EXPECT_FALSE(positive.IsValidChar('-'));
    EXPECT_TRUE(positive.IsValidChar('+'));
    EXPECT_TRUE(positive.IsValidChar('7'));
    EXPECT_FALSE(positive.IsValidChar('.'));
    const CPropInt negative(-5, -10, -1);
    EXPECT_TRUE(negative.IsValidChar('-'));
    EXPECT_FALSE(negative.IsValidChar('+'));
}

struct CParseCase
{
    const char* szText;
    BOOL bAccepted;
    int nValue;   // the value after the parse (the old one, 64, when rejected)
};

// Leading blanks are skipped and reading stops at the first character that is not a digit. A text
// without digits reads as 0, which is accepted here because 0 lies in 0..127.
const CParseCase kIntCases[] = {
    {"100", TRUE, 100}, {"200", FALSE, 64}, {"-1", FALSE, 64}, {"  42abc", TRUE, 42},
    {"+7", TRUE, 7},    {"", TRUE, 0},      {"abc", TRUE, 0},  {"99999999999", FALSE, 64},
};

// Reads as the C library's text-to-integer conversion; a rejected text keeps the value.
TEST(PropInt, ParsesWithinTheRange)
{
    InEachNumericLocale([] {
        for (const CParseCase& c : kIntCases) {
            SCOPED_TRACE(c.szText);
            // The start value 64 is not the result of any accepted text, so finding it afterwards
            // means the parse left the value alone.
            CPropInt prop(64, 0, 127);
            EXPECT_EQ(c.bAccepted, prop.Parse(c.szText, nullptr));
            EXPECT_EQ(c.nValue, prop.Get());
        }
    });
}

TEST(PropInt, NudgesAndRangesAndVariants)
{
    CPropInt prop(120, 0, 127);
    prop.Nudge(']', nullptr);
    EXPECT_EQ(127, prop.Get());
    EXPECT_EQ("127", Shown(prop));

    std::unique_ptr<CProperty> pMin, pMax;
    // The bounds come back as properties of their own, owned by the caller, so they can be shown
    // and edited like the value.
    ASSERT_TRUE(prop.GetRange(pMin, pMax));
    EXPECT_EQ("0", Shown(*pMin));
    EXPECT_EQ("127", Shown(*pMax));
    // The bounds themselves may take any 32-bit value.
    EXPECT_TRUE(pMin->Parse("-5", nullptr));

    VARIANT var;
    VariantInit(&var);
    // A 16-bit variant is converted on the way in, and GetValue below answers VT_I4 whatever type
    // was set. The range holds for variants too: 300 is refused and 100 stays.
    var.vt = VT_I2;
    var.iVal = 100;
    EXPECT_TRUE(prop.SetValue(var));
    EXPECT_EQ(100, prop.Get());
    var.iVal = 300;
    EXPECT_FALSE(prop.SetValue(var));
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, "no number"));
    EXPECT_FALSE(prop.SetValue(var));
    // The variant holds a string here, which has to be freed before GetValue writes over it.
    VariantClear(&var);
    EXPECT_EQ(100, prop.Get());
    prop.GetValue(var);
    EXPECT_EQ(VT_I4, var.vt);
    EXPECT_EQ(100, var.lVal);
}

TEST(PropBool, AcceptsOnlyOneAndZero)
{
    CPropBool prop(TRUE);
    // The text must be exactly one character, 0 or 1: "10" and " 1" fail although a number could
    // be read from them. Most of these would also read as true, so it is the return value that
    // tells.
    for (const char* pszText : {"true", "2", "", " 1", "10"}) {
        SCOPED_TRACE(pszText);
        EXPECT_FALSE(prop.Parse(pszText, nullptr));
        EXPECT_TRUE(prop.Get());
    }
    EXPECT_TRUE(prop.Parse("0", nullptr));
    EXPECT_EQ("0", Shown(prop));
    prop.Nudge('+', nullptr);
    EXPECT_TRUE(prop.Get());
    EXPECT_FALSE(prop.IsValidChar('2'));

    VARIANT var;
    // A variant is converted more freely than typed text: the word "false" is accepted here, while
    // Parse refuses "true".
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, "false"));
    EXPECT_TRUE(prop.SetValue(var));
    EXPECT_FALSE(prop.Get());
    VariantClear(&var);
    var.vt = VT_R8;
    // Anything but zero counts as true, so 0.5 is not rounded or cut to false.
    var.dblVal = 0.5;
    EXPECT_TRUE(prop.SetValue(var));
    EXPECT_TRUE(prop.Get());
}

struct CFix100Case
{
    const char* szText;
    int nValue;
};

// Further decimals are cut, not rounded, and either side of the point may be empty. The place of a
// digit counts: "0.07" is 7 hundredths, not 70.
const CFix100Case kFix100Parses[] = {
    {"-0.5", -50}, {"1.5", 150}, {"1.234", 123}, {"-2.05", -205}, {"3", 300},
    {".5", 50},    {"-.25", -25}, {"0.07", 7},   {"12.", 1200},
};

// -5 / 100 is 0 in whole numbers and loses the sign, so showing "-0.05" needs the minus written
// separately.
const CFix100Case kFix100Shows[] = {
    {"-0.05", -5}, {"12.34", 1234}, {"0.00", 0}, {"-1.50", -150}, {"-0.99", -99}, {"3.07", 307},
};

// Two decimals at most count; a negative whole part of 0 still takes its sign from the text.
TEST(PropIntFix100, ReadsAndShowsHundredths)
{
    InEachNumericLocale([] {
        for (const CFix100Case& c : kFix100Parses) {
            SCOPED_TRACE(c.szText);
            CPropIntFix100 prop(0, -100000, 100000, 1, 10);
            EXPECT_TRUE(prop.Parse(c.szText, nullptr));
            EXPECT_EQ(c.nValue, prop.Get());
        }
        for (const CFix100Case& c : kFix100Shows) {
            SCOPED_TRACE(c.szText);
            EXPECT_EQ(c.szText, Shown(CPropIntFix100(c.nValue, INT_MIN, INT_MAX, 1, 10)));
        }
    });
    // Bounds and steps are in hundredths as well: the range is -1.00 to 1.00, so "1.01" is just
    // outside, and the large step is 0.50.
    CPropIntFix100 prop(0, -100, 100, 5, 50);
    EXPECT_FALSE(prop.Parse("1.01", nullptr));
    EXPECT_FALSE(prop.Parse("99999999999", nullptr));
    EXPECT_EQ(0, prop.Get());
    prop.Nudge(']', nullptr);
    EXPECT_EQ(50, prop.Get());
}

TEST(PropDBFine, MinimumIsMinusInfinityBothWays)
{
    InEachNumericLocale([] {
        // The value equals the minimum, and that alone makes it show as "-INF". FormatNumber gives
        // the plain number for the same value.
        CPropDBFine prop(-144.0, -144.0, 18.0);
        EXPECT_EQ("-INF", Shown(prop));
        CString number;
        prop.FormatNumber(number);
        EXPECT_EQ("-144.0", number.str());
        for (const char* pszText : {"-inf", "-Inf", "-INF"}) {
            SCOPED_TRACE(pszText);
            // Moves the value off the minimum, so that each spelling has to bring it back.
            prop.Set(0.0);
            EXPECT_TRUE(prop.Parse(pszText, nullptr));
            EXPECT_EQ(-144.0, prop.Get());
        }
        EXPECT_TRUE(prop.Parse("-3.5", nullptr));
        EXPECT_EQ("-3.5", Shown(prop));
        EXPECT_FALSE(prop.Parse("20", nullptr));
        EXPECT_FALSE(prop.Parse("inf", nullptr));
        EXPECT_EQ(-3.5, prop.Get());
    });
    // The letters of "-INF" can be typed, in either case. '+' cannot, although the range reaches
    // above 0.
    const CPropDBFine prop(0.0, -144.0, 18.0);
    EXPECT_FALSE(prop.IsValidChar('+'));
    EXPECT_TRUE(prop.IsValidChar('I'));
    EXPECT_TRUE(prop.IsValidChar('n'));
}

struct CGainCase
{
    double dGain;
    BOOL bInRange;
    double dLevel;
};

// The level is 20 x log10(gain), so 0.1 is -20 dB. A gain of 10 is +20 dB and 1e-6 is -120 dB;
// both are set to the nearer bound and reported as FALSE. A gain of 0 means the minimum and counts
// as in range.
const CGainCase kGainCases[] = {
    {0.0, TRUE, -60.0}, {1.0, TRUE, 0.0}, {10.0, FALSE, 6.0}, {1e-6, FALSE, -60.0}, {0.1, TRUE, -20.0},
};

TEST(PropDBFine, LinearGainIsLimitedToTheRange)
{
    for (const CGainCase& c : kGainCases) {
        SCOPED_TRACE(c.dGain);
        CPropDBFine prop(-10.0, -60.0, 6.0);
        EXPECT_EQ(c.bInRange, prop.SetLinearGain(c.dGain));
        EXPECT_NEAR(c.dLevel, prop.Get(), 1e-9);
    }
    CPropDBFine prop(-60.0, -60.0, 6.0);
    // At the minimum the gain is exactly 0, not the 0.001 that -60 dB would give, so the bottom of
    // the range is silence.
    EXPECT_EQ(0.0, prop.GetLinearGain());
    prop.Set(-20.0);
    EXPECT_NEAR(0.1, prop.GetLinearGain(), 1e-12);
    // A fader position through the fader law and back.
    EXPECT_TRUE(prop.SetGain(101.0f / 127.0f));
    // Position 101 of 127 is 0 dB under the fader law.
    EXPECT_NEAR(0.0, prop.Get(), 1e-9);
    EXPECT_NEAR(101.0 / 127.0, prop.GetGain(), 1e-6);
}

struct CPanCase
{
    const char* szText;
    BOOL bAccepted;
    double dValue;
};

// A plain number is on the property's own 0..127 scale; with l or r it is a percentage of the way
// from the centre, 63.5, to that side. "50l" gives 63.5 - 0.5 x 63.5 = 31.75, and "150r" would be
// 158.75, past the maximum.
const CPanCase kPanParses[] = {
    {"64", TRUE, 64.0},     {"50l", TRUE, 31.75},  {"50L", TRUE, 31.75}, {"100r", TRUE, 127.0},
    {"c", TRUE, 63.5},      {"200", FALSE, 10.0},  {"150r", FALSE, 10.0}, {"0", TRUE, 0.0},
};

TEST(PropPan, ReadsPercentagesAndTheMidiScale)
{
    InEachNumericLocale([] {
        for (const CPanCase& c : kPanParses) {
            SCOPED_TRACE(c.szText);
            CPropPan prop(10.0, 0.0, 127.0);
            EXPECT_EQ(c.bAccepted, prop.Parse(c.szText, nullptr));
            EXPECT_DOUBLE_EQ(c.dValue, prop.Get());
        }
    });
}

TEST(PropPan, ShowsTheSideAndPercentage)
{
    // 64.5 lies 1 above the centre, 1.57 percent of 63.5, and shows as 2. 63.9 lies only 0.4 above
    // it and still shows as the centre.
    const struct
    {
        double dValue;
        const char* szShown;
    } kShows[] = {{63.5, "C"}, {63.9, "C"}, {127.0, "100% R"}, {0.0, "100% L"}, {95.25, "50% R"}, {64.5, "2% R"}};
    for (const auto& c : kShows) {
        SCOPED_TRACE(c.szShown);
        EXPECT_EQ(c.szShown, Shown(CPropPan(c.dValue, 0.0, 127.0)));
    }
    // The percentage is relative to the property's own range: 100 is fully right on -100..100, but
    // would be about 57 percent right on 0..127.
    const CPropPan prop(0.0, -100.0, 100.0);
    EXPECT_FALSE(prop.IsValidChar('+'));
    EXPECT_TRUE(prop.IsValidChar('R'));
    std::unique_ptr<CProperty> pMin, pMax;
    ASSERT_TRUE(prop.GetRange(pMin, pMax));
    EXPECT_EQ("100% R", Shown(*pMax));
}

TEST(PropDouble, ShowsThreeDecimalsWithAPoint)
{
    InEachNumericLocale([] {
        CPropDouble prop(1.5, -10.0, 10.0);
        EXPECT_EQ("1.500", Shown(prop));
        EXPECT_TRUE(prop.Parse("2.25", nullptr));
        EXPECT_EQ(2.25, prop.Get());
        // A NaN is neither below the minimum nor above the maximum, so testing for those two alone
        // would let it in.
        EXPECT_FALSE(prop.Parse("nan", nullptr));
        EXPECT_FALSE(prop.Parse("11", nullptr));
        EXPECT_EQ(2.25, prop.Get());
        prop.Nudge(']', nullptr);
        EXPECT_EQ(10.0, prop.Get());
    });
}

TEST(PropWord, KeepsSixteenBits)
{
    // 60000 does not fit a signed 16-bit number, so the value has to be kept unsigned. 65536 would
    // become 0 if it were cut to 16 bits before the range check.
    CPropWord prop(10, 5, 60000);
    EXPECT_TRUE(prop.Parse("60000", nullptr));
    EXPECT_FALSE(prop.Parse("65536", nullptr));
    EXPECT_FALSE(prop.Parse("4", nullptr));
    EXPECT_EQ(60000, prop.Get());
    prop.Nudge('+', nullptr);
    EXPECT_EQ(60000, prop.Get());
    prop.Nudge('[', nullptr);
    EXPECT_EQ(59990, prop.Get());
}

enum class EFruit { Apple, Pear, Plum };
enum class EColour { Red, Green };

// The option blocks copy enumeration properties only between properties of the same enumeration.
TEST(PropEnum, AssignsOnlyItsOwnEnumeration)
{
    // Plum is 2, outside this property's range of 0..1. The assignment still succeeds because it
    // takes over the other property's bounds with its value, as GetRange then shows.
    CPropEnum<EFruit> fruit(EFruit::Apple, 0, 1);
    const CPropEnum<EFruit> other(EFruit::Plum, 1, 2);
    EXPECT_TRUE(fruit.Assign(other));
    EXPECT_EQ(EFruit::Plum, fruit.Get());
    std::unique_ptr<CProperty> pMin, pMax;
    ASSERT_TRUE(fruit.GetRange(pMin, pMax));
    EXPECT_EQ("1", Shown(*pMin));
    EXPECT_EQ("2", Shown(*pMax));

    // Green has the number 1, which lies within the fruit's bounds of 1..2, so only the difference
    // in type can refuse it.
    const CPropEnum<EColour> colour(EColour::Green, 0, 1);
    const CPropInt number(0, 0, 2);
    EXPECT_FALSE(fruit.Assign(colour));
    EXPECT_FALSE(fruit.Assign(number));
    EXPECT_EQ(EFruit::Plum, fruit.Get());

    const std::unique_ptr<CProperty> pClone = fruit.Clone();
    // The clone must have the full type, enumeration included, or later assignments to it would be
    // refused; this check also makes the static_cast below valid. The clone keeps the bounds: 3 is
    // refused and 1 accepted.
    ASSERT_NE(nullptr, dynamic_cast<CPropEnum<EFruit>*>(pClone.get()));
    EXPECT_EQ(EFruit::Plum, static_cast<CPropEnum<EFruit>&>(*pClone).Get());
    EXPECT_FALSE(pClone->Parse("3", nullptr));
    EXPECT_TRUE(pClone->Parse("1", nullptr));
}

TEST(Property, KindsAssignOnlyTheirOwnKind)
{
    CPropInt number(1, 0, 10);
    // 2.0 would fit the range 0..10, so the refusal is due to the kind of property alone.
    const CPropDouble real(2.0, 0.0, 10.0);
    EXPECT_FALSE(number.Assign(real));
    // The bounds 2..8 come along with the value and replace 0..10.
    EXPECT_TRUE(number.Assign(CPropInt(5, 2, 8)));
    int nMin = 0, nMax = 0;
    number.GetMinMax(nMin, nMax);
    EXPECT_EQ(5, number.Get());
    EXPECT_EQ(2, nMin);
    EXPECT_EQ(8, nMax);
    EXPECT_TRUE(number.IsNumeric());
    EXPECT_FALSE(number.IsTime());
    EXPECT_FALSE(number.IsText());
}

} // namespace
