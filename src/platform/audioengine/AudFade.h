#pragma once
// The engine's stock fades: gain curves the fade dialog and the volume commands apply and the
// envelope control draws. A fade is a list of straight segments of gain over time, ended by a
// segment of width 0; the README lists the curves.
// Thread: any; the lists are constant.
#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

enum AudFadeType : int {
    AudFadeLouder = 0,              // constant +3 dB
    AudFadeSofter = 1,              // constant -3 dB
    AudFadeLinearIn = 2,
    AudFadeLinearOut = 3,
    AudFadeExponentialIn = 4,
    AudFadeExponentialOut = 5,
    AudFadeInverseExponentialIn = 6,
    AudFadeInverseExponentialOut = 7,
};

// One segment: its width (a share of the whole fade's length, the widths summing to the whole)
// and the gain at its start and its end as levels over nScale (nScale is unity gain).
struct AudFadeParams
{
    std::int32_t nWidth;
    std::int32_t nStartLevel;
    std::int32_t nEndLevel;
    std::int32_t nScale;

    friend bool operator==(const AudFadeParams&, const AudFadeParams&) = default;
};

// The level that stands for unity gain in every stock fade.
inline constexpr std::int32_t kAudFadeUnity = 10000;

// The segment list of a stock fade, ended by a segment of width 0; null for an unknown type.
const AudFadeParams* AudGetStockFade(int nFadeType);

// The stock fade nFadeType as the points of a curve over 0..nExtent in x and in y (unity gain
// at nExtent): each segment's start, then the last one's end. Empty for an unknown type.
std::vector<POINT> AudStockFadePoints(int nFadeType, LONG nExtent);
