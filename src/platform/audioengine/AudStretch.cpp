// Time stretch and pitch shift of an event's samples, on Rubber Band in its offline mode: the
// stretcher studies the whole range first, then makes it; a variable ratio becomes its key-frame
// map (input sample -> output sample at each segment's start).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <rubberband/RubberBandStretcher.h>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

using RubberBand::RubberBandStretcher;

constexpr double kMinRatio = 0.25;
constexpr double kMaxRatio = 4.0;
constexpr double kMaxSemitones = 12.0;
// The quality for short regions.
constexpr int kShortRegionQuality = 13;
// Samples handed to the stretcher at a time.
constexpr int kStretchBlock = 8192;

bool g_bPolyStretch = false;

// The Rubber Band options of a quality value (the table in the README).
RubberBandStretcher::Options StretchOptions(int nQuality)
{
    using R = RubberBandStretcher;
    const R::Options common = R::OptionProcessOffline | R::OptionChannelsTogether | R::OptionPitchHighQuality;
    if (nQuality == kShortRegionQuality)
        return common | R::OptionEngineFiner | R::OptionWindowShort;
    return common | R::OptionEngineFiner;
}

BOOL Refuse(const char* pszWhy)
{
    AudSetLastError(AUD_ERR_PROCESS, 0, E_INVALIDARG, pszWhy);
    return FALSE;
}

bool InRange(double dRatio)
{
    return dRatio >= kMinRatio && dRatio <= kMaxRatio;
}

// The key frames of a variable stretch over nLength samples and the output length they give;
// false when pVari fails or gives a ratio out of range.
bool PlanVariable(IVariTimeStretch& vari, LONGLONG nLength, std::map<size_t, size_t>& keyFrames,
                  LONGLONG& nOutLength)
{
    LONG nPos = 0;
    while (nPos < nLength) {
        double dRatio = 0.0;
        LONG nRun = 0;
        LONG nOutPos = 0;
        if (vari.GetStretchAt(nPos, &dRatio, &nRun, &nOutPos) != S_OK || !InRange(dRatio))
            return false;
        keyFrames[static_cast<size_t>(nPos)] = static_cast<size_t>(std::max<LONG>(0, nOutPos));
        // A run of 0 would never end: the rest of the window goes at this ratio.
        if (nRun <= 0)
            nRun = static_cast<LONG>(nLength - nPos);
        nRun = static_cast<LONG>(std::min<LONGLONG>(nRun, nLength - nPos));
        nOutLength = nOutPos + std::llround(nRun * dRatio);
        nPos += nRun;
    }
    // One segment: its start alone is no map (the stretcher cannot compute a ratio from one
    // key frame); the overall ratio is the segment's.
    if (keyFrames.size() == 1)
        keyFrames.clear();
    return nOutLength > 0;
}

// Runs the stretcher over in (nChannels interleaved), with the key frames of a variable
// ratio (none: the stretcher's own ratio throughout); false when cancelled.
bool RunStretcher(RubberBandStretcher& stretcher, const std::vector<float>& in, int nChannels,
                  LONGLONG nFrames, const std::map<size_t, size_t>& keyFrames,
                  std::vector<float>& out, CAudProgress& progress)
{
    std::vector<std::vector<float>> planes(nChannels, std::vector<float>(kStretchBlock));
    std::vector<const float*> inPtrs(nChannels);
    std::vector<float*> outPtrs(nChannels);
    auto feed = [&](bool bStudy, LONGLONG nFrom) {
        const int nCount = static_cast<int>(std::min<LONGLONG>(kStretchBlock, nFrames - nFrom));
        for (int c = 0; c < nChannels; ++c) {
            for (int i = 0; i < nCount; ++i)
                planes[c][i] = in[(nFrom + i) * nChannels + c];
            inPtrs[c] = planes[c].data();
        }
        const bool bFinal = nFrom + nCount >= nFrames;
        if (bStudy)
            stretcher.study(inPtrs.data(), nCount, bFinal);
        else
            stretcher.process(inPtrs.data(), nCount, bFinal);
    };
    std::vector<std::vector<float>> got(nChannels, std::vector<float>(kStretchBlock));
    auto drain = [&] {
        for (int nAvailable; (nAvailable = stretcher.available()) > 0;) {
            const auto nTake = static_cast<size_t>(std::min(nAvailable, kStretchBlock));
            for (int c = 0; c < nChannels; ++c)
                outPtrs[c] = got[c].data();
            const size_t nGot = stretcher.retrieve(outPtrs.data(), nTake);
            for (size_t i = 0; i < nGot; ++i)
                for (int c = 0; c < nChannels; ++c)
                    out.push_back(got[c][i]);
        }
    };
    const int nBlocks = static_cast<int>((nFrames + kStretchBlock - 1) / kStretchBlock);
    for (LONGLONG nFrom = 0; nFrom < nFrames; nFrom += kStretchBlock)
        feed(true, nFrom);
    // The stretcher takes the key frames once it has studied the whole range.
    if (!keyFrames.empty())
        stretcher.setKeyFrameMap(keyFrames);
    int nBlock = 0;
    for (LONGLONG nFrom = 0; nFrom < nFrames; nFrom += kStretchBlock) {
        feed(false, nFrom);
        drain();
        if (!progress.Update(++nBlock, nBlocks))
            return false;
    }
    drain();
    return true;
}

} // namespace

BOOL CAudEvent::BeginPolyStretch(CAudDocument* pDoc)
{
    if (!pDoc || g_bPolyStretch)
        return FALSE;
    g_bPolyStretch = true;
    return TRUE;
}

BOOL CAudEvent::EndPolyStretch()
{
    if (!g_bPolyStretch)
        return FALSE;
    g_bPolyStretch = false;
    return TRUE;
}

BOOL CAudEvent::Stretch(CAudDocument* pDoc, LONGLONG nFrom, LONGLONG nThru, double dRatio,
                        double dSemitones, int nQuality, IVariTimeStretch* pVari)
{
    const LONGLONG nDuration = GetDuration();
    if (nFrom < 0 || nThru > nDuration || nFrom >= nThru)
        return Refuse("Stretch: the range lies outside the event.");
    if (!pVari && !InRange(dRatio))
        return Refuse("Stretch: the ratio lies outside 0.25..4.");
    if (std::fabs(dSemitones) > kMaxSemitones)
        return Refuse("Stretch: the pitch shift lies outside -12..12 semitones.");
    const LONGLONG nLength = nThru - nFrom;
    std::map<size_t, size_t> keyFrames;
    LONGLONG nOutLength = std::llround(nLength * dRatio);
    if (pVari && !PlanVariable(*pVari, nLength, keyFrames, nOutLength))
        return Refuse("Stretch: the variable ratio failed or lies outside 0.25..4.");

    const int nChannels = GetInterleave();
    int nRate = pDoc ? pDoc->GetSampleRate() : 0;
    if (nRate <= 0)
        if (const auto pSource = CAudSourceStore::Find(m_regions.front().nSourceId))
            nRate = pSource->nSampleRate;
    if (nRate <= 0)
        nRate = CAudDocument::kDefaultSampleRate;
    std::vector<float> in(static_cast<std::size_t>(nLength) * nChannels, 0.0f);
    for (LONGLONG nDone = 0; nDone < nLength; nDone += kStretchBlock) {
        const int nCount = static_cast<int>(std::min<LONGLONG>(kStretchBlock, nLength - nDone));
        AudAddEventFrames(*this, nFrom + nDone, nCount, nChannels, in.data() + nDone * nChannels);
    }

    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    pSource->nSampleRate = nRate;
    {
        CAudProgress progress("Растяжение звука", TRUE);
        RubberBandStretcher stretcher(static_cast<size_t>(nRate), static_cast<size_t>(nChannels),
                                      StretchOptions(nQuality), static_cast<double>(nOutLength) / nLength,
                                      std::pow(2.0, dSemitones / 12.0));
        stretcher.setExpectedInputDuration(static_cast<size_t>(nLength));
        stretcher.setMaxProcessSize(kStretchBlock);
        pSource->samples.reserve(static_cast<std::size_t>(nOutLength + kStretchBlock) * nChannels);
        if (!RunStretcher(stretcher, in, nChannels, nLength, keyFrames, pSource->samples, progress)) {
            AudSetLastError(AUD_ERR_CANCELLED, 0, E_ABORT, "Stretch cancelled.");
            return FALSE;
        }
    }
    if (pSource->samples.empty())
        return Refuse("Stretch: the stretcher gave no audio.");
    // What followed the range follows the stretched part.
    if (!ReplaceRange(nFrom, nThru, std::move(pSource)))
        return Refuse("Stretch: the stretched audio could not be kept.");
    return TRUE;
}
