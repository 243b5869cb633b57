// The engine's stock fades: their segment lists and the gains they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audioengine/AudFade.h"

namespace {

// Walks the table up to its zero-width entry, which is not included. A kind without a table gives
// an empty list.
std::vector<AudFadeParams> Segments(int nType)
{
    std::vector<AudFadeParams> list;
    for (const AudFadeParams* p = AudGetStockFade(nType); p && p->nWidth != 0; ++p)
        list.push_back(*p);
    return list;
}

// The boundary levels of a fade: every segment's start, then the last one's end.
std::vector<int> Levels(int nType)
{
    std::vector<int> levels;
    for (const AudFadeParams& s : Segments(nType))
        levels.push_back(s.nStartLevel);
    // back() needs at least one segment, so Levels is only for kinds that have a table. Sixteen
    // segments give 17 levels.
    levels.push_back(Segments(nType).back().nEndLevel);
    return levels;
}

// Unity gives 0 dB and 14125 / 10000 gives 3 dB; level 0 would give minus infinity.
double Decibels(int nLevel)
{
    return 20.0 * std::log10(static_cast<double>(nLevel) / kAudFadeUnity);
}

}   // namespace

TEST(AudStockFade, EveryKindIsAListEndedByAZeroWidth)
{
    struct CCase { int nType; size_t nSegments; int nFirst; int nLast; };
    const CCase cases[] = {
        {AudFadeLouder, 1, 14125, 14125},
        {AudFadeSofter, 1, 7079, 7079},
        {AudFadeLinearIn, 1, 0, 10000},
        {AudFadeLinearOut, 1, 10000, 0},
        {AudFadeExponentialIn, 16, 0, 10000},
        {AudFadeExponentialOut, 16, 10000, 0},
        {AudFadeInverseExponentialIn, 16, 0, 10000},
        {AudFadeInverseExponentialOut, 16, 10000, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nType);
        const std::vector<AudFadeParams> segments = Segments(c.nType);
        ASSERT_EQ(c.nSegments, segments.size());
        // The entry just past the last segment must be the zero-width one, or a reader of the
        // table would run on.
        EXPECT_EQ(0, AudGetStockFade(c.nType)[c.nSegments].nWidth);
        int nTotal = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            EXPECT_GT(segments[i].nWidth, 0);
            EXPECT_EQ(kAudFadeUnity, segments[i].nScale);
            // Each segment starts at the level where the one before ended, so the gain never jumps
            // inside a fade.
            if (i > 0) {
                EXPECT_EQ(segments[i - 1].nEndLevel, segments[i].nStartLevel);
            }
            nTotal += segments[i].nWidth;
        }
        // Widths are shares of the whole fade, so they must add up to unity to cover it from start
        // to end.
        EXPECT_EQ(kAudFadeUnity, nTotal);
        EXPECT_EQ(c.nFirst, segments.front().nStartLevel);
        EXPECT_EQ(c.nLast, segments.back().nEndLevel);
    }
    EXPECT_EQ(nullptr, AudGetStockFade(8));
    EXPECT_EQ(nullptr, AudGetStockFade(-1));
}

TEST(AudStockFade, ConstantFadesAreThreeDecibelsUpAndDown)
{
    // These fades have one segment with equal start and end levels, so the start level alone gives
    // the gain.
    EXPECT_NEAR(3.0, Decibels(Segments(AudFadeLouder)[0].nStartLevel), 0.01);
    EXPECT_NEAR(-3.0, Decibels(Segments(AudFadeSofter)[0].nStartLevel), 0.01);
}

TEST(AudStockFade, ExponentialCurvesStepEvenlyInDecibelsAndMirrorTheirInverses)
{
    const std::vector<int> in = Levels(AudFadeExponentialIn);
    const std::vector<int> out = Levels(AudFadeExponentialOut);
    const std::vector<int> inverseIn = Levels(AudFadeInverseExponentialIn);
    const std::vector<int> inverseOut = Levels(AudFadeInverseExponentialOut);
    // The levels the README lists.
    EXPECT_EQ(std::vector<int>({0, 15, 24, 37, 56, 87, 133, 205, 316, 487, 750, 1155, 1778, 2738, 4217, 6494,
                                10000}),
              in);
    // Silence is checked apart from the loop, because the formula would give 10 at k = 0, not 0.
    EXPECT_EQ(0, in[0]);   // the fade-in starts from silence
    // At k = 1 the level is -56.25 dB, or 15.4, stored as 15; at k = 16 it is 0 dB, or 10000.
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        // 3.75 dB a step, to the nearest level.
        EXPECT_NEAR(kAudFadeUnity * std::pow(10.0, (-60.0 + 3.75 * k) / 20.0), in[k], 0.5);
        EXPECT_EQ(in[k], out[16 - k]);
        // The inverse curves are the exponential ones turned about the middle.
        EXPECT_EQ(kAudFadeUnity - in[16 - k], inverseIn[k]);
        // For k = 1 this is 10000 - out[15] = 10000 - 15 = 9985: the inverse fade-out stays loud
        // at first and drops late.
        EXPECT_EQ(kAudFadeUnity - out[16 - k], inverseOut[k]);
    }
}
