/*
 * Holds the conversions between gain, decibels and mixer positions to fixed points, then runs them
 * backwards to see that they undo each other. The same decibel scale feeds the text tests, where
 * rounding and trimming decide what a readout shows. The volume scale's marks are tied to the
 * fader law at unity gain. The last test uses a small object of its own to follow a wide string
 * through conversion to UTF-8, on success, on failure and with no object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/GainTaper.h"
#include "foundation/FaderLaw.h"
#include "platform/base/TaskMem.h"

namespace {

TEST(GainTaper, TableTaperMeetsItsPointsAndStaysInRange)
{
    struct CCase
    {
        const char* szName;
        float fGain;
        float fPosition;
    };
    // Gains that have no decibel value, such as zero, negative ones and not-a-number, must land on
    // position 0. Halfway from -5 to 0 dB the position is 97.75, which is 6.25 under unity's 104.
    const CCase kCases[] = {
        {"silence is the bottom", 0.0f, 0.0f},
        {"unity", 1.0f, 104.0f},
        {"+24 dB is the top", DbToGain(24.0f), 120.0f},
        {"-10 dB", DbToGain(-10.0f), 79.6f},
        {"between -5 and 0 dB", DbToGain(-2.5f), 97.75f},
        {"below one millionth: the bottom", 1e-7f, 0.0f},
        {"a negative gain: the bottom", -0.5f, 0.0f},
        {"not a number: the bottom", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_NEAR(c.fPosition, GainToMixerPosition(c.fGain), 1e-3f);
    }
    // Above 24 dB the top segment goes on: 6 dB per 2 positions.
    EXPECT_NEAR(122.0f, DbToMixerPosition(30.0f), 1e-3f);
}

TEST(GainTaper, PositionsTurnBackIntoGains)
{
    EXPECT_FLOAT_EQ(1.0f, MixerPositionToGain(104.0f));
    EXPECT_NEAR(DbToGain(24.0f), MixerPositionToGain(120.0f), 1e-4f);
    EXPECT_FLOAT_EQ(-120.0f, MixerPositionToDb(0.0f));
    EXPECT_FLOAT_EQ(-120.0f, MixerPositionToDb(-5.0f)) << "below the table: the bottom point";
    EXPECT_NEAR(-25.0f, MixerPositionToDb(46.7f), 1e-3f);
    // The sweep stays inside the table, from half a decibel above the -120 dB floor to 23.5 dB. At
    // or under the floor many inputs share position 0 and could not be told apart on the way back.
    for (float fDb = -119.5f; fDb < 24.0f; fDb += 0.5f) {
        SCOPED_TRACE(fDb);
        EXPECT_NEAR(fDb, MixerPositionToDb(DbToMixerPosition(fDb)), 1e-3f);
    }
}

TEST(GainTaper, DecibelTextsTrimAsTheReadoutsShowThem)
{
    struct CCase
    {
        float fDb;
        BOOL bTrim;
        const char* szText;
    };
    // Trimming drops a zero before the point and a whole ".0" after it. Rounding to one decimal
    // comes first, so 0.97 becomes 1.0 and then "1dB". A small negative value keeps its sign:
    // -0.04 gives "-.0dB", while an exact 0 gives "0dB".
    const CCase kCases[] = {
        {0.0f, TRUE, "0dB"},     {0.5f, TRUE, ".5dB"},     {-0.5f, TRUE, "-.5dB"},   {3.0f, TRUE, "3dB"},
        {-12.0f, TRUE, "-12dB"}, {3.5f, TRUE, "3.5dB"},    {-0.04f, TRUE, "-.0dB"},  {-0.04f, FALSE, "-0.0dB"},
        {3.0f, FALSE, "3.0dB"},  {0.97f, TRUE, "1dB"},     {-1.0f, TRUE, "-1dB"},    {-60.25f, TRUE, "-60.2dB"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        CString str;
        FormatDecibels(str, c.fDb, c.bTrim);
        EXPECT_STREQ(c.szText, str);
        // Both formatters have to give the same text for the same input.
        FormatMixerDecibels(str, c.fDb, c.bTrim);
        EXPECT_STREQ(c.szText, str);
    }
}

TEST(GainTaper, PercentOfRangeIsClampedAndCentred)
{
    struct CCase
    {
        float fValue;
        float fMin;
        float fMax;
        const char* szText;
    };
    // Values are clamped to the range before the percentage is taken, so 3 in -1 to 1 reads
    // 100.00%. A range of no width has nothing to divide by and reads as the centre.
    const CCase kCases[] = {
        {0.0f, -1.0f, 1.0f, "  C"},        {-0.5f, -1.0f, 1.0f, "-50.00%"}, {1.0f, -1.0f, 1.0f, "100.00%"},
        {3.0f, -1.0f, 1.0f, "100.00%"},    {-7.0f, -1.0f, 1.0f, "-100.00%"}, {0.25f, -1.0f, 1.0f, "25.00%"},
        {0.5f, 0.5f, 0.5f, "  C"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        CString str;
        FormatPercentOfRange(str, c.fValue, c.fMin, c.fMax);
        EXPECT_STREQ(c.szText, str);
    }
}

TEST(GainTaper, VolumeScaleMarksStandOnTheirSteps)
{
    const int kSteps[kVolumeScaleMarkCount] = {0, 6, 14, 24, 34, 46, 57, 66, 75, 88, 101, 113, 126};
    for (int i = 0; i < kVolumeScaleMarkCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kSteps[i], VolumeScaleMarkStep(kVolumeScaleMarks[i]));
        EXPECT_EQ(i == 0 ? 1 : 0, kVolumeScaleMarks[i].nStyle);
    }
    EXPECT_STREQ("\xE2\x88\x92\xE2\x88\x9E", kVolumeScaleMarks[0].pszLabel);
    // The 0 dB mark stands where the fader gives back exactly unity.
    EXPECT_EQ(1.0, FaderPosToGain(101.0f / 127.0f));
}

// A small object that hands out a text the way the hardware's interfaces do.
struct CNamedThing
{
    const char16_t* pszName = u"Bus \u0410";
    HRESULT hr = S_OK;
    HRESULT GetName(LPWSTR* ppsz)
    {
        // The terminating zero is counted in, so the five characters here take 6 * 2 = 12 bytes.
        const size_t cb = (std::char_traits<char16_t>::length(pszName) + 1) * sizeof(WCHAR);
        *ppsz = static_cast<LPWSTR>(CoTaskMemAlloc(cb));
        std::char_traits<char16_t>::copy(*ppsz, pszName, cb / sizeof(WCHAR));
        // The string is handed out even when hr is a failure, so the caller has to free it in both
        // cases.
        return hr;
    }
};

TEST(GainTaper, WideResultsBecomeUtf8Texts)
{
    CNamedThing thing;
    // The old text shows that a result replaces the string and is not appended to it.
    CString str = "old";
    EXPECT_EQ(S_OK, WideResultToString(str, &thing, &CNamedThing::GetName));
    EXPECT_STREQ("Bus \xD0\x90", str);
    thing.hr = E_FAIL;
    EXPECT_EQ(E_FAIL, WideResultToString(str, &thing, &CNamedThing::GetName));
    EXPECT_STREQ("", str) << "a failed call leaves no text, and its string is freed";
    EXPECT_EQ(E_POINTER, WideResultToString(str, static_cast<CNamedThing*>(nullptr), &CNamedThing::GetName));
}

} // namespace
