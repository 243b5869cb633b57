/*
 * Builds the stock gain curves as segment lists closed by a zero-width segment, and turns such a
 * list into drawable points. Straight fades are compile-time constants; the curved ones are
 * computed once, on the first request that reaches CurveOf, and kept for the life of the program.
 * AudStockFadePoints gets its list through AudGetStockFade and relies on the closing segment to
 * find the end.
 */
#include "platform/audioengine/AudFade.h"

#include <array>
#include <cmath>

namespace {

// The exponential fades run 60 dB in equal decibel steps over 16 equal segments, so that the
// loudness changes evenly; their inverses are the same curves turned about the middle.
constexpr int kCurveSegments = 16;
// 10000 / 16 = 625 exactly, so the 16 widths sum to unity; a segment count that does not divide
// 10000 would leave them short.
constexpr int kCurveWidth = kAudFadeUnity / kCurveSegments;
constexpr double kCurveRangeDb = 60.0;

using CurveList = std::array<AudFadeParams, kCurveSegments + 1>;
using ShortList = std::array<AudFadeParams, 2>;

// The exponential fade-in's level at boundary k of 0..16: silence at 0, then -60 dB rising
// to unity.
std::int32_t ExponentialInLevel(int k)
{
    // The dB formula would give -60 dB here, a level of 10, so true silence needs its own case.
    if (k == 0)
        return 0;
    // For k = 8 this is -30 dB, which gives level 316; k = 16 gives 0 dB, exactly 10000.
    const double dDb = -kCurveRangeDb * (kCurveSegments - k) / kCurveSegments;
    return static_cast<std::int32_t>(std::lround(kAudFadeUnity * std::pow(10.0, dDb / 20.0)));
}

// A curve of 16 segments whose boundary levels level(k) gives.
template <class Level>
CurveList MakeCurve(Level level)
{
    CurveList list{};
    // Each segment ends on the level the next one starts with, so the curve has no jumps.
    for (int k = 0; k < kCurveSegments; ++k)
        list[k] = {kCurveWidth, level(k), level(k + 1), kAudFadeUnity};
    list[kCurveSegments] = {0, 0, 0, kAudFadeUnity};
    return list;
}

// One straight segment over the whole fade.
constexpr ShortList Straight(std::int32_t nFrom, std::int32_t nTo)
{
    return {{{kAudFadeUnity, nFrom, nTo, kAudFadeUnity}, {0, 0, 0, kAudFadeUnity}}};
}

const AudFadeParams* CurveOf(int nFadeType)
{
    static const CurveList s_exponentialIn = MakeCurve(ExponentialInLevel);
    static const CurveList s_exponentialOut = MakeCurve([](int k) { return ExponentialInLevel(kCurveSegments - k); });
    // Boundary 1 is 10000 - level(15) = 10000 - 6494 = 3506: a steep start that flattens towards
    // unity.
    static const CurveList s_inverseIn =
        MakeCurve([](int k) { return kAudFadeUnity - ExponentialInLevel(kCurveSegments - k); });
    static const CurveList s_inverseOut = MakeCurve([](int k) { return kAudFadeUnity - ExponentialInLevel(k); });
    switch (nFadeType) {
    case AudFadeExponentialIn: return s_exponentialIn.data();
    case AudFadeExponentialOut: return s_exponentialOut.data();
    case AudFadeInverseExponentialIn: return s_inverseIn.data();
    case AudFadeInverseExponentialOut: return s_inverseOut.data();
    default: return nullptr;
    }
}

}   // namespace

const AudFadeParams* AudGetStockFade(int nFadeType)
{
    // +3 dB and -3 dB as levels over 10000.
    static constexpr ShortList s_louder = Straight(14125, 14125);
    static constexpr ShortList s_softer = Straight(7079, 7079);
    static constexpr ShortList s_linearIn = Straight(0, kAudFadeUnity);
    static constexpr ShortList s_linearOut = Straight(kAudFadeUnity, 0);
    switch (nFadeType) {
    case AudFadeLouder: return s_louder.data();
    case AudFadeSofter: return s_softer.data();
    case AudFadeLinearIn: return s_linearIn.data();
    case AudFadeLinearOut: return s_linearOut.data();
    default: return CurveOf(nFadeType);
    }
}

std::vector<POINT> AudStockFadePoints(int nFadeType, LONG nExtent)
{
    const AudFadeParams* pFade = AudGetStockFade(nFadeType);
    if (!pFade)
        return {};
    LONGLONG nTotal = 0;
    int nSegments = 0;
    for (; pFade[nSegments].nWidth != 0; ++nSegments)
        nTotal += pFade[nSegments].nWidth;
    if (nSegments == 0 || nTotal == 0)
        return {};
    // The products below are taken in 64 bits, since extent times level can exceed 32 bits.
    const LONGLONG nSpan = nExtent;
    std::vector<POINT> points;
    LONGLONG nBefore = 0;
    for (int i = 0; i < nSegments; ++i) {
        const AudFadeParams& s = pFade[i];
        // Divisions truncate: with nExtent 1000, a start at width 625 lands on x = 62. Levels
        // above unity are not clamped, so the louder fade gives y = 1412.
        points.push_back({static_cast<LONG>(nSpan * nBefore / nTotal), static_cast<LONG>(nSpan * s.nStartLevel / s.nScale)});
        nBefore += s.nWidth;
    }
    const AudFadeParams& last = pFade[nSegments - 1];
    // x is nExtent itself, so the curve reaches the right edge without rounding.
    points.push_back({nExtent, static_cast<LONG>(nSpan * last.nEndLevel / last.nScale)});
    return points;
}
