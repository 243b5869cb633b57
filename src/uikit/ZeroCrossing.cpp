#include "uikit/ZeroCrossing.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsAboveZero(LONG nSample)
{
    return nSample > 0;
}

// The first crossing of channel nChannel from nIndex on (nStep 1) or back (nStep -1); -1 when
// none lies inside the frames.
int SearchCrossing(const LONG* pFrames, int nFrames, int nChannels, int nChannel, int nIndex, int nStep)
{
    const auto sample = [&](int i) { return pFrames[static_cast<std::size_t>(i) * nChannels + nChannel]; };
    for (int i = std::clamp(nIndex, 0, nFrames - 1); i >= 0 && i < nFrames; i += nStep) {
        if (sample(i) == 0)
            return i;
        const int nNeighbour = i + nStep;
        if (nNeighbour >= 0 && nNeighbour < nFrames && IsAboveZero(sample(i)) != IsAboveZero(sample(nNeighbour)))
            return i;
    }
    return -1;
}

} // namespace

void GetZeroCrossingWindow(LONGLONG nPos, LONGLONG nDuration, int nChannels, LONGLONG& nFrom, LONGLONG& nTo)
{
    // A window of 2 x reach frames must fit the buffer's values in every channel.
    const int nFit = (kZeroCrossingBufferValues / std::max(nChannels, 1) - 1) / 2;
    const int nReach = std::min(kZeroCrossingReach, nFit);
    nFrom = std::max<LONGLONG>(0, nPos - nReach);
    nTo = std::min(nPos + nReach, nDuration);
}

int FindZeroCrossing(const LONG* pFrames, int nFrames, int nChannels, int nIndex)
{
    if (!pFrames || nFrames <= 0 || nChannels < 1)
        return -1;
    // A position outside the frames still searches from the nearest frame, toward it only.
    const bool bForward = nIndex < nFrames;
    const bool bBackward = nIndex >= 0;
    if (nChannels == 1) {
        const int nAfter = bForward ? SearchCrossing(pFrames, nFrames, 1, 0, nIndex, 1) : -1;
        const int nBefore = bBackward ? SearchCrossing(pFrames, nFrames, 1, 0, nIndex, -1) : -1;
        if (nAfter < 0 || nBefore < 0)
            return std::max(nAfter, nBefore);
        return std::abs(nAfter - nIndex) < std::abs(nIndex - nBefore) ? nAfter : nBefore;
    }
    // Forward channel 0, forward channel 1, backward channel 0, backward channel 1.
    int nBest = -1;
    LONGLONG nBestScore = 0;
    for (int nStep : {1, -1}) {
        if ((nStep > 0 && !bForward) || (nStep < 0 && !bBackward))
            continue;
        for (int nChannel = 0; nChannel < 2; ++nChannel) {
            const int nFound = SearchCrossing(pFrames, nFrames, nChannels, nChannel, nIndex, nStep);
            if (nFound < 0)
                continue;
            const LONG nOther = pFrames[static_cast<std::size_t>(nFound) * nChannels + (1 - nChannel)];
            const LONGLONG nScore = -std::llabs(static_cast<LONGLONG>(nOther));
            const bool bBetter = nBest < 0 || nScore > nBestScore
                || (nScore == nBestScore && std::llabs(static_cast<LONGLONG>(nFound) - nIndex)
                                                < std::llabs(static_cast<LONGLONG>(nBest) - nIndex));
            if (bBetter) {
                nBest = nFound;
                nBestScore = nScore;
            }
        }
    }
    return nBest;
}
