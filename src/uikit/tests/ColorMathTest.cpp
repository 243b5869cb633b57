/*
 * Checks the conversion between RGB colours and hue, lightness and saturation on a 0..240 scale,
 * and the darkening and lightening of colours. Tables of known colours go through RGBToHLS, and
 * the shading results are read back through it as well, so a fault there shows up in nearly every
 * test. Pure colours and greys are compared exactly; shaded colours get a tolerance, since they
 * have been rounded to 8 bits per channel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "uikit/ColorMath.h"

namespace {

struct CHlsCase
{
    COLORREF cr;
    int nHue;
    int nLightness;
    int nSaturation;
};

TEST(ColorMath, RgbToHlsOnThe240Scale)
{
    // Hue runs 0..240 for the full circle, so green at 120 degrees is 80 and blue is 160. A grey
    // has no hue and answers 160 with saturation 0.
    const CHlsCase cases[] = {
        {RGB(255, 0, 0), 0, 120, 240},
        {RGB(0, 255, 0), 80, 120, 240},
        {RGB(0, 0, 255), 160, 120, 240},
        {RGB(255, 0, 128), 220, 120, 240},
        {RGB(128, 128, 128), 160, 120, 0},
        {RGB(0, 0, 0), 160, 0, 0},
        {RGB(255, 255, 255), 160, 240, 0},
    };
    for (const CHlsCase& c : cases) {
        const CHlsColor hls = RGBToHLS(c.cr);
        EXPECT_EQ(hls.nHue, c.nHue) << std::hex << c.cr;
        EXPECT_EQ(hls.nLightness, c.nLightness) << std::hex << c.cr;
        EXPECT_EQ(hls.nSaturation, c.nSaturation) << std::hex << c.cr;
    }
}

TEST(ColorMath, HlsRoundTripKeepsPrimaryAndGreyColours)
{
    for (COLORREF cr : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
                        RGB(255, 255, 255)}) {
        const CHlsColor hls = RGBToHLS(cr);
        EXPECT_EQ(HLSToRGB(hls.nHue, hls.nLightness, hls.nSaturation), cr) << std::hex << cr;
    }
}

// Expected hue, lightness and saturation on the 0..240 scale, worked out with Python's
// colorsys (its hls scaled by 240, the lightness moved by the fraction), compared rounded.
struct CShadeCase
{
    COLORREF cr;
    double dFraction;
    double darker[3];
    double lighter[3];
};

void ExpectHlsNear(COLORREF cr, const double (&expected)[3], const char* pszWhat)
{
    const CHlsColor hls = RGBToHLS(cr);
    // The tables give greys a hue of 0 while RGBToHLS answers 160 for them, so the hue is compared
    // only where there is some saturation.
    if (expected[2] > 0) {
        EXPECT_NEAR(hls.nHue, std::lround(expected[0]), 1) << pszWhat << std::hex << " " << cr;
    }
    EXPECT_NEAR(hls.nLightness, std::lround(expected[1]), 1) << pszWhat << std::hex << " " << cr;
    // Shading moves the lightness alone; the saturation read back from an 8-bit colour near
    // black or white is only that precise.
    EXPECT_NEAR(hls.nSaturation, std::lround(expected[2]), 3) << pszWhat << std::hex << " " << cr;
}

TEST(ColorMath, DarkenAndLightenAgreeWithColorsys)
{
    // The fraction is a share of the way to black or to white. For RGB(200, 180, 40) the lightness
    // is 112.9: darkened by 0.15 it is 112.9 x 0.85 = 96, lightened by 0.15 it is 112.9 + 0.15 x
    // 127.1 = 132.
    const CShadeCase cases[] = {
        {RGB(255, 0, 0), 0.15, {0.0, 102.0, 240.0}, {0.0, 138.0, 240.0}},
        {RGB(255, 0, 0), 0.5, {0.0, 60.0, 240.0}, {0.0, 180.0, 240.0}},
        {RGB(0, 128, 255), 0.15, {139.9, 102.0, 240.0}, {139.9, 138.0, 240.0}},
        {RGB(0, 128, 255), 0.5, {139.9, 60.0, 240.0}, {139.9, 180.0, 240.0}},
        {RGB(200, 180, 40), 0.15, {35.0, 96.0, 160.0}, {35.0, 132.0, 160.0}},
        {RGB(200, 180, 40), 0.5, {35.0, 56.5, 160.0}, {35.0, 176.5, 160.0}},
        {RGB(30, 60, 90), 0.15, {140.0, 48.0, 120.0}, {140.0, 84.0, 120.0}},
        {RGB(128, 128, 128), 0.15, {0.0, 102.4, 0.0}, {0.0, 138.4, 0.0}},
        {RGB(128, 128, 128), 0.5, {0.0, 60.2, 0.0}, {0.0, 180.2, 0.0}},
        {RGB(250, 240, 230), 0.15, {20.0, 192.0, 160.0}, {20.0, 228.0, 160.0}},
        {RGB(12, 200, 100), 0.15, {98.7, 84.8, 212.8}, {98.7, 120.8, 212.8}},
        {RGB(12, 200, 100), 0.5, {98.7, 49.9, 212.8}, {98.7, 169.9, 212.8}},
    };
    for (const CShadeCase& c : cases) {
        ExpectHlsNear(DarkenColor(c.cr, c.dFraction), c.darker, "darker");
        ExpectHlsNear(LightenColor(c.cr, c.dFraction), c.lighter, "lighter");
    }
}

TEST(ColorMath, LightenByOneGivesWhiteAndDarkenHalvesLightness)
{
    // A fraction of 1 goes all the way to lightness 240, which is white whatever the hue and
    // saturation.
    EXPECT_EQ(LightenColor(RGB(10, 90, 200), 1.0), RGB(255, 255, 255));
    EXPECT_EQ(RGBToHLS(DarkenColor(RGB(255, 0, 0), 0.5)).nLightness, 60);
}

}   // namespace
