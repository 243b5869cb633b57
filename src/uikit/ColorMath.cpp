/*
 * Converts colours to hue, lightness and saturation and back in integers, with halves added before
 * most divisions to round. Lightening and darkening go through both conversions and change only
 * the lightness. Hue is a circle of 240 steps with red at 0, green at 80 and blue at 160.
 */
#include "uikit/ColorMath.h"

#include <algorithm>

namespace {
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

// Distance of a component from the maximum, in sixths of the hue circle.
int HueOffset(int nMax, int nValue, int nSpan)
{
    return ((nMax - nValue) * (kHlsMax / 6) + nSpan / 2) / nSpan;
}
}   // namespace

CHlsColor RGBToHLS(COLORREF cr)
{
    const int r = GetRValue(cr);
    const int g = GetGValue(cr);
    const int b = GetBValue(cr);
    const int nMax = std::max({r, g, b});
    const int nMin = std::min({r, g, b});
    CHlsColor hls;
    hls.nLightness = ((nMax + nMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (nMax == nMin) {
        hls.nSaturation = 0;
        hls.nHue = kHlsMax * 2 / 3;
        return hls;
    }
    const int nSpan = nMax - nMin;
    // Saturation is measured against the distance to black in the darker half and to white in the
    // lighter half. The sum can't be 0 here because the components differ.
    const int nSum = hls.nLightness <= kHlsMax / 2 ? nMax + nMin : 2 * kRgbMax - nMax - nMin;
    hls.nSaturation = (nSpan * kHlsMax + nSum / 2) / nSum;
    const int nR = HueOffset(nMax, r, nSpan);
    const int nG = HueOffset(nMax, g, nSpan);
    const int nB = HueOffset(nMax, b, nSpan);
    // The largest component picks the third of the circle and the other two shift the hue within
    // it. RGB(255, 128, 0) gives offsets 0, 20 and 40, so the hue is 40 - 20 = 20.
    if (r == nMax)
        hls.nHue = nB - nG;
    else if (g == nMax)
        hls.nHue = kHlsMax / 3 + nR - nB;
    else
        hls.nHue = 2 * kHlsMax / 3 + nG - nR;
    // RGB(255, 0, 128) gives 20 - 40 = -20, which wraps to 220.
    if (hls.nHue < 0)
        hls.nHue += kHlsMax;
    if (hls.nHue > kHlsMax)
        hls.nHue -= kHlsMax;
    return hls;
}

// Rises from nLow to nHigh over hues 0 to 40, stays high up to 120, falls until 160 and stays low
// for the rest.
int HueToRGB(int nLow, int nHigh, int nHue)
{
    if (nHue > kHlsMax)
        nHue -= kHlsMax;
    if (nHue < 0)
        nHue += kHlsMax;
    if (nHue < kHlsMax / 6)
        return nLow + ((nHigh - nLow) * nHue + kHlsMax / 12) / (kHlsMax / 6);
    if (nHue < kHlsMax / 2)
        return nHigh;
    if (nHue < kHlsMax * 2 / 3)
        return nLow + ((nHigh - nLow) * (kHlsMax * 2 / 3 - nHue) + kHlsMax / 12) / (kHlsMax / 6);
    return nLow;
}

COLORREF HLSToRGB(int nHue, int nLightness, int nSaturation)
{
    if (nSaturation == 0) {
        const BYTE grey = static_cast<BYTE>(nLightness * kRgbMax / kHlsMax);
        return RGB(grey, grey, grey);
    }
    const int nHigh = nLightness <= kHlsMax / 2
                          ? (nLightness * (kHlsMax + nSaturation) + kHlsMax / 2) / kHlsMax
                          : nLightness + nSaturation - (nLightness * nSaturation + kHlsMax / 2) / kHlsMax;
    const int nLow = 2 * nLightness - nHigh;
    auto component = [&](int nAt) {
        return static_cast<BYTE>((HueToRGB(nLow, nHigh, nAt) * kRgbMax + kHlsMax / 2) / kHlsMax);
    };
    // Red and blue read the same curve 80 steps to either side, so a hue within 0..240 needs at
    // most one wrap.
    return RGB(component(nHue + kHlsMax / 3), component(nHue), component(nHue - kHlsMax / 3));
}

// Lightness 120 with a fraction of 0.5 becomes 180; the minimum stops larger fractions at white.
COLORREF LightenColor(COLORREF cr, double dFraction)
{
    const CHlsColor hls = RGBToHLS(cr);
    const int nLightness = std::min(
        kHlsMax, hls.nLightness + static_cast<int>((kHlsMax - hls.nLightness) * dFraction + 0.5));
    return HLSToRGB(hls.nHue, nLightness, hls.nSaturation);
}

COLORREF DarkenColor(COLORREF cr, double dFraction)
{
    const CHlsColor hls = RGBToHLS(cr);
    return HLSToRGB(hls.nHue, hls.nLightness - static_cast<int>(hls.nLightness * dFraction), hls.nSaturation);
}
