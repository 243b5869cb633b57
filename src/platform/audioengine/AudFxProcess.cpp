#include "platform/audioengine/AudFxProcess.h"

#include <algorithm>
#include <memory>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

// Frames read from an event at a time.
constexpr int kReadBlock = 8192;

}   // namespace

BOOL CAudFx::Apply(CAudTrack* pTrack, LONGLONG nFrom, LONGLONG nThru)
{
    if (!pTrack)
        return FALSE;
    for (int i = 0; i < pTrack->GetEventCount(); ++i) {
        CAudEvent* pEvent = pTrack->GetEvent(i);
        const LONGLONG nStart = pTrack->GetEventSample(i) - pEvent->GetStartOffset() - pEvent->GetAnchorPoint();
        if (!Apply(pEvent, nStart, nFrom, nThru))
            return FALSE;
    }
    return TRUE;
}

BOOL CAudFx::Apply(CAudEvent* pEvent, LONGLONG nEventStart, LONGLONG nFrom, LONGLONG nThru)
{
    if (!pEvent)
        return FALSE;
    const LONGLONG nFirst = std::max(nFrom, nEventStart);
    const LONGLONG nEnd = std::min(nThru, nEventStart + pEvent->GetDuration());
    if (nFirst >= nEnd)
        return TRUE;
    const int nChannels = pEvent->GetInterleave();
    const LONGLONG nFrames = nEnd - nFirst;
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    if (pEvent->GetRegionCount() > 0)
        if (const auto pFirst = CAudSourceStore::Find(pEvent->GetRegion(0).nSourceId))
            pSource->nSampleRate = pFirst->nSampleRate;
    pSource->samples.assign(static_cast<std::size_t>(nFrames) * nChannels, 0.0f);
    CAudProgress progress("Обработка звука", TRUE);
    const int nBlocks = static_cast<int>((nFrames + kReadBlock - 1) / kReadBlock);
    for (int nBlock = 0; nBlock < nBlocks; ++nBlock) {
        if (!progress.Update(nBlock, nBlocks)) {
            AudSetLastError(AUD_ERR_CANCELLED, 0, E_ABORT, "Processing cancelled.");
            return FALSE;
        }
        const LONGLONG nDone = static_cast<LONGLONG>(nBlock) * kReadBlock;
        const int nCount = static_cast<int>(std::min<LONGLONG>(kReadBlock, nFrames - nDone));
        float* pBlock = pSource->samples.data() + nDone * nChannels;
        AudAddEventFrames(*pEvent, nFirst - nEventStart + nDone, nCount, nChannels, pBlock);
        Process(pBlock, nCount, nChannels, nFirst - nFrom + nDone, nThru - nFrom);
    }
    if (!pEvent->ReplaceRange(nFirst - nEventStart, nEnd - nEventStart, std::move(pSource))) {
        AudSetLastError(AUD_ERR_PROCESS, 0, E_OUTOFMEMORY, "The processed audio could not be kept.");
        return FALSE;
    }
    return TRUE;
}

CAudFxFade::CAudFxFade(const AudFadeParams* pFade)
{
    for (const AudFadeParams* p = pFade; p && p->nWidth != 0; ++p) {
        m_segments.push_back(*p);
        m_nTotalWidth += p->nWidth;
    }
}

double CAudFxFade::GainAt(LONGLONG nPos, LONGLONG nRangeLength) const
{
    if (m_segments.empty() || m_nTotalWidth <= 0 || nRangeLength <= 0)
        return 1.0;
    // The place in the list's own width units, as a fraction so that long ranges lose nothing.
    const double dAt = static_cast<double>(nPos) * m_nTotalWidth / nRangeLength;
    double dStart = 0.0;
    for (const AudFadeParams& s : m_segments) {
        const double dEnd = dStart + s.nWidth;
        if (dAt < dEnd || &s == &m_segments.back()) {
            const double dShare = s.nWidth > 0 ? std::clamp((dAt - dStart) / s.nWidth, 0.0, 1.0) : 0.0;
            const double dLevel = s.nStartLevel + (s.nEndLevel - s.nStartLevel) * dShare;
            return s.nScale != 0 ? dLevel / s.nScale : 0.0;
        }
        dStart = dEnd;
    }
    return 1.0;
}

void CAudFxFade::Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength)
{
    for (LONGLONG i = 0; i < nFrames; ++i) {
        const float fGain = static_cast<float>(GainAt(nPos + i, nRangeLength));
        for (int c = 0; c < nChannels; ++c)
            pFrames[i * nChannels + c] *= fGain;
    }
}
