#pragma once
// Colour arithmetic shared by the drawing code: conversion between RGB and hue, lightness and
// saturation on a 0..240 scale, and lightening or darkening a colour by a fraction of its
// lightness. Integer arithmetic throughout, so a colour converted and back stays the same.
#include "platform/base/Types.h"

struct CHlsColor
{
    int nHue;          // 0..240; 160 for a grey
    int nLightness;    // 0..240
    int nSaturation;   // 0..240
};

CHlsColor RGBToHLS(COLORREF cr);
COLORREF HLSToRGB(int nHue, int nLightness, int nSaturation);
// One component (0..240) of HLSToRGB, from the two lightness bounds and a hue (wrapped once
// into 0..240).
int HueToRGB(int nLow, int nHigh, int nHue);
// Adds dFraction of the lightness still missing to white (rounded), at most up to 240.
COLORREF LightenColor(COLORREF cr, double dFraction);
// Takes dFraction of the lightness away (truncated).
COLORREF DarkenColor(COLORREF cr, double dFraction);
