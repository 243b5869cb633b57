/*
 * Runs audio through a block effect in stereo and writes the result back over the same frames.
 * Begin stores the rate and resets the effect, so it must come before Process, which passes that
 * rate with each block.
 */
#include "platform/audioengine/AudAMFilter.h"

#include <algorithm>

#include "platform/audioengine/AudFx.h"

namespace {

// Frames handed to the effect at a time, as the mix hands it blocks.
constexpr LONGLONG kEffectBlock = 1024;

}   // namespace

CAudAMFilter::CAudAMFilter(IFxBlockProcess* pEffect, int nMixMode) : m_pEffect(pEffect), m_nMixMode(nMixMode)
{
}

void CAudAMFilter::Begin(int nRate, LONGLONG)
{
    m_nRate = nRate;
    m_pEffect->Reset();
}

void CAudAMFilter::Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG, LONGLONG)
{
    const bool bKeepSides = m_nMixMode != kMixInPlaceMono && nChannels >= 2;
    // The last block may be shorter: 2500 frames go as 1024, 1024 and 452.
    for (LONGLONG nDone = 0; nDone < nFrames; nDone += kEffectBlock) {
        const int nCount = static_cast<int>(std::min(kEffectBlock, nFrames - nDone));
        float* pBlock = pFrames + nDone * nChannels;
        m_stereo.resize(static_cast<size_t>(nCount) * 2);
        for (int i = 0; i < nCount; ++i) {
            m_stereo[2 * i] = pBlock[i * nChannels];
            m_stereo[2 * i + 1] = pBlock[i * nChannels + (nChannels >= 2 ? 1 : 0)];
        }
        m_pEffect->Process(m_stereo.data(), nCount, m_nRate);
        for (int i = 0; i < nCount; ++i) {
            const float fLeft = m_stereo[2 * i];
            const float fRight = m_stereo[2 * i + 1];
            // Channels past the second get the mean, and so does a mono event in either mode,
            // since bKeepSides needs two channels.
            const float fMean = 0.5f * (fLeft + fRight);
            for (int c = 0; c < nChannels; ++c)
                pBlock[i * nChannels + c] = !bKeepSides ? fMean : c == 0 ? fLeft : c == 1 ? fRight : fMean;
        }
    }
}
