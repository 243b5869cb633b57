#pragma once
// Logical palettes. The display is true colour, so a palette changes no colour: the layer
// passes palette handles along and every colour, palette-relative ones too, is drawn as its
// red, green and blue bytes say.
#include "platform/base/Types.h"

struct HPALETTE__;
using HPALETTE = HPALETTE__*;

// A colour matched against the selected palette; on the true-colour display, the colour itself.
constexpr COLORREF PALETTERGB(BYTE red, BYTE green, BYTE blue)
{
    return 0x02000000 | RGB(red, green, blue);
}
