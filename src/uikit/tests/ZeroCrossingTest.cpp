#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "uikit/ZeroCrossing.h"

namespace {

// Interleaved frames of nChannels from per-channel sample lists of equal length.
std::vector<LONG> Interleave(const std::vector<std::vector<LONG>>& channels)
{
    std::vector<LONG> frames;
    for (std::size_t i = 0; i < channels[0].size(); ++i)
        for (const std::vector<LONG>& channel : channels)
            frames.push_back(channel[i]);
    return frames;
}

} // namespace

TEST(ZeroCrossing, MonoTakesTheNearerCrossingAndTheEarlierOnATie)
{
    struct CCase { const char* szName; std::vector<LONG> samples; int nIndex; int nExpected; };
    const CCase kCases[] = {
        {"the forward crossing is nearer", {-5, 4, 3, 2, 1, 1, -1, -2}, 4, 5},
        {"the backward crossing is nearer", {5, -4, -3, -2, -1, -1, -1, 2}, 3, 1},
        {"equally near: the backward one", {-1, 3, 3, 3, 3, 3, -3}, 3, 1},
        {"a zero sample is a crossing", {-9, -9, 0, -9, -9, -9}, 4, 2},
        {"only forward", {7, 7, 7, 7, 7, -7}, 1, 4},
        {"a crossing at the window's first sample counts", {0, -8, -8, -8, -8, -8, -8, -8}, 5, 0},
        {"zero is below, not above", {0, -3, -3}, 2, 0},
        {"no crossing", {3, 4, 5, 6}, 1, -1},
        {"a position past the frames searches back", {3, -4, -5, -6}, 9, 1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nExpected, FindZeroCrossing(c.samples.data(), static_cast<int>(c.samples.size()), 1, c.nIndex));
    }
}

// A stereo clip is cut where both channels are quiet, not merely where one crosses.
TEST(ZeroCrossing, StereoPrefersACrossingWhereTheOtherChannelIsNearZero)
{
    struct CCase { const char* szName; std::vector<LONG> left; std::vector<LONG> right; int nIndex; int nExpected; };
    const CCase kCases[] = {
        // Left crosses at 4 (right loud there), right crosses at 6 (left small there).
        {"the quieter place wins over the nearer one",
         {10, 10, 10, 10, 10, -1, -2, -3}, {90, 90, 90, 90, 90, 90, 5, -5}, 3, 6},
        // Both crossings see the other channel at 50: the nearer wins.
        {"equal scores: the nearer", {50, 50, 50, 50, -50, -50, -50, -50, -50},
         {50, 50, 50, 50, 50, 50, 50, 50, -50}, 5, 4},
        {"a crossing at the window's first sample counts", {0, -8, -8, -8, -8, -8}, {5, 60, 60, 60, 60, 60}, 4, 0},
        {"no channel crosses", {1, 2, 3}, {4, 5, 6}, 1, -1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::vector<LONG> frames = Interleave({c.left, c.right});
        EXPECT_EQ(c.nExpected, FindZeroCrossing(frames.data(), static_cast<int>(c.left.size()), 2, c.nIndex));
    }
}

// Channels past the second are carried in the frames but never scored.
TEST(ZeroCrossing, MoreChannelsAreScoredOnTheFirstTwo)
{
    const std::vector<LONG> quiet(6, 0);
    const std::vector<LONG> frames = Interleave({{5, 5, 5, -5, -5, -5}, {40, 40, 40, 40, 40, 40},
                                                  {0, 0, 0, 0, 0, 0}, {-1, 1, -1, 1, -1, 1}, quiet, quiet});
    EXPECT_EQ(2, FindZeroCrossing(frames.data(), 6, 6, 1));
}

// Every window fits the grid's buffer: 4,097 frames of two channels, fewer frames of more.
TEST(ZeroCrossing, WindowFitsTheBufferForEveryChannelCount)
{
    struct CCase { const char* szName; LONGLONG nPos; LONGLONG nDuration; int nChannels; LONGLONG nFrom; LONGLONG nTo; };
    const CCase kCases[] = {
        {"mono in the middle", 10000, 100000, 1, 10000 - 2048, 10000 + 2048},
        {"stereo in the middle", 10000, 100000, 2, 10000 - 2048, 10000 + 2048},
        {"near the start", 100, 100000, 2, 0, 100 + 2048},
        {"near the end", 99000, 100000, 2, 99000 - 2048, 100000},
        {"past the end leaves nothing", 103000, 100000, 1, 103000 - 2048, 100000},
        {"six channels reach less", 10000, 100000, 6, 10000 - 682, 10000 + 682},
        {"eight channels", 10000, 100000, 8, 10000 - 511, 10000 + 511},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        LONGLONG nFrom = -1;
        LONGLONG nTo = -1;
        GetZeroCrossingWindow(c.nPos, c.nDuration, c.nChannels, nFrom, nTo);
        EXPECT_EQ(c.nFrom, nFrom);
        EXPECT_EQ(c.nTo, nTo);
        EXPECT_LE((nTo - nFrom) * c.nChannels, kZeroCrossingBufferValues);
    }
}

// The search over a buffer of exactly the grid's size, filled to its window, for a file of many
// channels: AddressSanitizer (the asan test executable) sees any access past it.
TEST(ZeroCrossing, SixChannelSearchStaysInsideTheBuffer)
{
    constexpr int kChannels = 6;
    constexpr LONGLONG kDuration = 50000;
    // Channel 1 crosses between frames 1000 and 1001 only.
    const std::pair<LONGLONG, LONGLONG> kCases[] = {{0, -1}, {700, 1000}, {1500, 1001}, {25000, -1},
                                                    {kDuration - 1, -1}, {kDuration, -1}};
    for (const auto& [nPos, nExpected] : kCases) {
        SCOPED_TRACE(nPos);
        LONGLONG nFrom = 0;
        LONGLONG nTo = 0;
        GetZeroCrossingWindow(nPos, kDuration, kChannels, nFrom, nTo);
        ASSERT_LT(nFrom, nTo);
        std::unique_ptr<LONG[]> pBuffer(new LONG[kZeroCrossingBufferValues]);
        for (LONGLONG nFrame = nFrom; nFrame < nTo; ++nFrame)
            for (int nChannel = 0; nChannel < kChannels; ++nChannel)
                pBuffer[(nFrame - nFrom) * kChannels + nChannel] = nChannel == 1 && nFrame > 1000 ? -7 : 7;
        const int nFound = FindZeroCrossing(pBuffer.get(), static_cast<int>(nTo - nFrom), kChannels,
                                            static_cast<int>(nPos - nFrom));
        EXPECT_EQ(nExpected, nFound < 0 ? -1 : nFrom + nFound);
    }
}
