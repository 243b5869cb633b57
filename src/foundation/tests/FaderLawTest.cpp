/*
 * Checks the law that ties a volume fader's position, 0 to 1 over 127 steps, to a linear gain, in
 * both directions, and the decibel text made from a gain. The law is built from segments, so the
 * cases lie inside each one, next to the changes between them and around the narrow band that
 * gives exactly unity. Most cases are written in steps, which Pos turns into positions. Only the
 * text test needs the foundation's strings registered first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/FaderLaw.h"
#include "foundation/resources.h"
#include "foundation/tests/NotANumber.h"
#include "platform/base/CString.h"

namespace {

float Pos(double steps) { return static_cast<float>(steps / 127.0); }

// The gain is narrowed to float between the two conversions, as a stored gain would be.
float RoundTrip(float position)
{
    return GainToFaderPosition(static_cast<float>(FaderPosToGain(position)));
}

} // namespace

TEST(FaderLaw, PositionToGainEdges)
{
    struct CCase { const char* szName; float position; double gain; };
    // The band reaches 0.0001 to either side of 0.7952756, which is step 101 of 127.
    const CCase kCases[] = {
        {"unity band", 0.7952f, 1.0},
        {"lower end of the unity band", 0.7951756f, 1.0},
        {"upper end of the unity band", 0.7953756f, 1.0},
        {"top of the travel, +6 dB", 1.0f, 2.0},
        {"bottom", 0.0f, 0.0},
        {"below the bottom", -0.5f, 0.0},
        {"not a number", kNaN, 0.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_DOUBLE_EQ(c.gain, FaderPosToGain(c.position));
    }
    // The band is exact only inside: one float step outside either end is off unity.
    EXPECT_NE(1.0, FaderPosToGain(std::nextafter(0.7951756f, 0.0f)));
    EXPECT_NE(1.0, FaderPosToGain(std::nextafter(0.7953756f, 1.0f)));
}

TEST(FaderLaw, GainToPositionInSteps)
{
    struct CCase { const char* szName; float gain; double steps; };
    // The bottom lies at 2^-12.5, about -75 dB: -60 dB still gives 6.08 steps, while -80 dB falls
    // below it and is held at 0.
    const CCase kCases[] = {
        {"-6 dB", 0.5f, 75.0},
        {"-12 dB", 0.25f, 52.8},
        {"-20 dB", 0.1f, 34.82},
        {"-40 dB", 0.01f, 14.14},
        {"-60 dB", 0.001f, 6.08},
        {"just above unity takes the top segment", 1.0000001f, 101.0},
        {"+6 dB reaches the top", 2.0f, 127.0},
        {"above the top is clamped", 4.0f, 127.0},
        {"-80 dB is clamped to the bottom", 0.0001f, 0.0},
        {"2^-12.5 is the bottom", static_cast<float>(std::exp2(-12.5)), 0.0},
        {"silence", 0.0f, 0.0},
        {"negative gain", -1.0f, 0.0},
        {"not a number", kNaN, 0.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The expected steps are given to two decimals at most, hence a tolerance of half a
        // hundredth.
        EXPECT_NEAR(c.steps, GainToFaderPosition(c.gain) * 127.0, 0.005);
    }
}

// The whole steps at which a volume fader's decibel scale is drawn.
TEST(FaderLaw, ScaleMarkGainsLandOnTheirSteps)
{
    struct CCase { float gain; int step; };
    const CCase kCases[] = {
        {0.001f, 6},     {0.01f, 14},     {0.03162f, 24},  {0.1f, 34},
        {0.17783f, 46},  {0.31623f, 57},  {0.39811f, 66},  {0.50119f, 75},
        {0.70795f, 88},  {1.0f, 101},     {1.41254f, 113}, {1.99526f, 126},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.gain);
        // The cast cuts the fraction off, so a mark lands on the step reached, not on the nearest:
        // gain 0.1 gives 34.82 and is drawn at 34.
        EXPECT_EQ(c.step, static_cast<int>(GainToFaderPosition(c.gain) * 127));
    }
}

TEST(FaderLaw, UnityGainIsStep101BothWays)
{
    // The comparisons are exact on purpose. 0.79527557f is the float nearest to 101/127, and its
    // product with 127 must round to 101; a result just below would be cut to step 100 by a
    // truncating cast.
    EXPECT_EQ(0.79527557f, GainToFaderPosition(1.0f));
    EXPECT_EQ(101.0f, GainToFaderPosition(1.0f) * 127);
    EXPECT_EQ(1.0, FaderPosToGain(Pos(101)));
    EXPECT_EQ(1.0, FaderPosToGain(GainToFaderPosition(1.0f)));
}

// Inside each segment the two directions are inverses. The tolerance, 1e-6 of the travel
// (under a thousandth of a step), covers the single-precision gain between them (a relative
// error of 2^-24 moves log2 of the gain by under 1e-7) and the single-precision result.
TEST(FaderLaw, PositionSurvivesTheRoundTripInsideEachSegment)
{
    struct CCase { const char* szName; double steps; };
    // The cases keep clear of steps 13, 35 and 57.5 to 58, where the segments change. Steps 100.9
    // and 101.1 lie outside the unity band, which reaches only about 0.013 of a step from 101.
    const CCase kCases[] = {
        {"lowest segment, near the bottom", 0.25},  {"lowest segment", 6},
        {"lowest segment, top", 12.5},              {"second segment, bottom", 14},
        {"second segment", 25},                     {"second segment, top", 34},
        {"third segment, bottom", 35.5},            {"third segment", 46},
        {"third segment, top", 57},                 {"top segment, bottom", 58.5},
        {"top segment", 88},                        {"just below the unity band", 100.9},
        {"step 100", 100},                          {"just above the unity band", 101.1},
        {"top segment", 113},                       {"top step", 127},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_NEAR(Pos(c.steps), RoundTrip(Pos(c.steps)), 1e-6);
    }
}

TEST(FaderLaw, UnityBandComesBackAsStep101)
{
    // The whole band shares the gain 1, so the way back cannot tell its positions apart and gives
    // one value for them all.
    for (float position : {0.7951756f, 0.7952f, Pos(101), 0.7953f, 0.7953756f}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(0.79527557f, RoundTrip(position));
    }
}

// The segment changes of the two directions are a step apart, so positions between them come
// back off.
TEST(FaderLaw, RoundTripNextToTheSegmentChanges)
{
    struct CCase { double steps; double back; };
    // One direction already uses the next segment where the other does not: step 13 comes back
    // 1.625 steps low, step 58 almost a step high.
    const CCase kCases[] = {{13, 11.375}, {35, 34.667}, {57.5, 57.985}, {58, 58.941}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.steps);
        EXPECT_NEAR(c.back, RoundTrip(Pos(c.steps)) * 127.0, 0.001);
    }
}

TEST(FaderLaw, GainAsDecibelText)
{
    // The texts "-INF" and " dB" are resource strings, so they must be registered before anything
    // is formatted.
    RegisterFoundationResources();
    struct CCase { const char* szName; float gain; const char* pszText; };
    // Within 0.01 dB of unity the text is a bare 0: gain 0.999 is -0.0087 dB, while 1.002 is 0.017
    // dB and keeps its decimal. The unit string brings one of the two blanks; the other comes from
    // the formatting.
    const CCase kCases[] = {
        {"silence", 0.0f, "-INF"},
        {"unity is a whole number", 1.0f, "0  dB"},
        {"top of the fader", 2.0f, "6.0  dB"},
        {"half", 0.5f, "-6.0  dB"},
        {"within 0.01 dB above unity", 1.0001f, "0  dB"},
        {"within 0.01 dB below unity", 0.999f, "0  dB"},
        {"just past 0.01 dB keeps its decimal", 1.002f, "0.0  dB"},
        {"a tenth below", 0.99f, "-0.1  dB"},
        {"negative gain has no level", -0.5f, "-INF"},
        {"not a number has no level", kNaN, "-INF"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The old text shows whether the result replaces it or is merely appended.
        CString text("old");
        FormatGainDb(text, c.gain);
        EXPECT_EQ(c.pszText, text.str());
    }
}
