/*
 * Runs an effect over the parts of events that lie in a range, and holds the effects themselves.
 * Apply makes a measuring pass first if the effect asks for one, then the changing pass. ApplyPass
 * reads an event into a new buffer block by block, calls Begin, Process and End on it, and puts
 * the buffer into the event as its new source. Fade, normalise and reverse change the samples,
 * while the gate and the pulse finder only collect points to be read after Apply.
 */
#include "platform/audioengine/AudFxProcess.h"

#include <algorithm>
#include <cmath>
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
    // Measuring covers all the events before the first one is changed, so the effect can use one
    // result for the whole range, and a failure here leaves the track untouched.
    if (Measures() && !ApplyPass(pTrack, nFrom, nThru, EPass::kMeasure))
        return FALSE;
    return ApplyPass(pTrack, nFrom, nThru, EPass::kChange);
}

BOOL CAudFx::Apply(CAudEvent* pEvent, LONGLONG nEventStart, LONGLONG nFrom, LONGLONG nThru)
{
    if (Measures() && !ApplyPass(pEvent, nEventStart, nFrom, nThru, EPass::kMeasure))
        return FALSE;
    return ApplyPass(pEvent, nEventStart, nFrom, nThru, EPass::kChange);
}

BOOL CAudFx::ApplyPass(CAudTrack* pTrack, LONGLONG nFrom, LONGLONG nThru, EPass pass)
{
    for (int i = 0; i < pTrack->GetEventCount(); ++i) {
        CAudEvent* pEvent = pTrack->GetEvent(i);
        const LONGLONG nStart = pTrack->GetEventSample(i) - pEvent->GetStartOffset() - pEvent->GetAnchorPoint();
        if (!ApplyPass(pEvent, nStart, nFrom, nThru, pass))
            return FALSE;
    }
    return TRUE;
}

BOOL CAudFx::ApplyPass(CAudEvent* pEvent, LONGLONG nEventStart, LONGLONG nFrom, LONGLONG nThru, EPass pass)
{
    if (!pEvent)
        return FALSE;
    // Clips the event to the range: with a range of 1000 to 5000 and an event at 4000 lasting
    // 3000, frames 4000 to 5000 remain. Events with nothing left return before Begin, so the
    // effect does not hear of them.
    const LONGLONG nFirst = std::max(nFrom, nEventStart);
    const LONGLONG nEnd = std::min(nThru, nEventStart + pEvent->GetDuration());
    if (nFirst >= nEnd)
        return TRUE;
    const int nChannels = pEvent->GetInterleave();
    const LONGLONG nFrames = nEnd - nFirst;
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    // The first region's source stands for the whole event's rate. If there is none, the new
    // source keeps its default rate.
    if (pEvent->GetRegionCount() > 0)
        if (const auto pFirst = CAudSourceStore::Find(pEvent->GetRegion(0).nSourceId))
            pSource->nSampleRate = pFirst->nSampleRate;
    // Gets the start of the range, not of the event, because the positions given to Process count
    // from there too.
    if (pass == EPass::kChange)
        Begin(pSource->nSampleRate, nFrom);
    pSource->samples.assign(static_cast<std::size_t>(nFrames) * nChannels, 0.0f);
    CAudProgress progress("Обработка звука", TRUE);
    // Rounded up so that a partial block counts: 20000 frames make 3 blocks, the last of 3616.
    const int nBlocks = static_cast<int>((nFrames + kReadBlock - 1) / kReadBlock);
    for (int nBlock = 0; nBlock < nBlocks; ++nBlock) {
        if (!progress.Update(nBlock, nBlocks)) {
            AudSetLastError(AUD_ERR_CANCELLED, 0, E_ABORT, "Processing cancelled.");
            // The event is replaced only after the last block, so leaving here just drops the new
            // buffer.
            return FALSE;
        }
        const LONGLONG nDone = static_cast<LONGLONG>(nBlock) * kReadBlock;
        const int nCount = static_cast<int>(std::min<LONGLONG>(kReadBlock, nFrames - nDone));
        float* pBlock = pSource->samples.data() + nDone * nChannels;
        AudAddEventFrames(*pEvent, nFirst - nEventStart + nDone, nCount, nChannels, pBlock);
        // Process gets the place in the range, not in the event. For an event starting 3000 frames
        // into the range, the second block is at 3000 + 8192 = 11192, which lets a fade run on
        // across events.
        if (pass == EPass::kMeasure)
            Measure(pBlock, nCount, nChannels);
        else
            Process(pBlock, nCount, nChannels, nFirst - nFrom + nDone, nThru - nFrom);
    }
    if (pass == EPass::kMeasure)
        return TRUE;
    End(pSource->samples.data(), nFrames, nChannels);
    // Comes after End so that listening effects still get their full run; their buffer is then
    // discarded.
    if (!ChangesAudio())
        return TRUE;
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
    // Example: widths 1 and 3 over 8000 frames put frame 5000 at 2.5. That is in the second
    // segment, at (2.5 - 1) / 3 = 0.5 of its way, so levels 100 to 0 on a scale of 100 give a gain
    // of 0.5.
    double dStart = 0.0;
    for (const AudFadeParams& s : m_segments) {
        const double dEnd = dStart + s.nWidth;
        // The last segment also takes positions at or past the end, where the clamped share holds
        // its end level.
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

void CAudFxNormalize::Measure(const float* pFrames, LONGLONG nFrames, int nChannels)
{
    // The peak is carried over from call to call and taken over all channels, so one gain fits
    // every event and the channel balance is kept.
    for (LONGLONG i = 0; i < nFrames * nChannels; ++i)
        m_fPeak = std::max(m_fPeak, std::fabs(pFrames[i]));
}

void CAudFxNormalize::Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG, LONGLONG)
{
    if (m_fPeak <= 0.0f)
        return;
    // A peak of 0.5 gives a gain of 2; a peak above full scale, such as 2.0, gives 0.5 and lowers
    // the audio.
    const float fGain = 1.0f / m_fPeak;
    for (LONGLONG i = 0; i < nFrames * nChannels; ++i)
        pFrames[i] *= fGain;
}

void CAudFxReverse::End(float* pFrames, LONGLONG nFrames, int nChannels)
{
    // Swaps whole frames from both ends inwards; the middle frame of an odd count stays. This
    // needs the event's full buffer, which is why it is done in End and not per block.
    for (LONGLONG a = 0, b = nFrames - 1; a < b; ++a, --b)
        std::swap_ranges(pFrames + a * nChannels, pFrames + (a + 1) * nChannels, pFrames + b * nChannels);
}

const AudGateParams* AudGetStockGate(int nGateType)
{
    // Speech and instruments recorded with some room noise: below -50 dB is silence.
    static constexpr AudGateParams s_stock = {-45, -50, 1, 100, 5, 10};
    return nGateType == 0 ? &s_stock : nullptr;
}

CAudFxGate::CAudFxGate(int nSampleRate, const AudGateParams& params) : m_nSampleRate(nSampleRate), m_params(params)
{
}

void CAudFxGate::Begin(int nRate, LONGLONG nRangeStart)
{
    const int nUsed = m_nSampleRate > 0 ? m_nSampleRate : nRate;
    // Milliseconds to samples, with negative times taken as 0: 100 ms at 44100 Hz is 4410. The
    // product is 64-bit, so long times do not overflow before the division.
    const auto samples = [nUsed](std::int32_t nMs) { return static_cast<LONGLONG>(nUsed) * std::max(0, nMs) / 1000; };
    m_fOpen = static_cast<float>(std::pow(10.0, m_params.nOpenDb / 20.0));
    m_fClose = static_cast<float>(std::pow(10.0, m_params.nCloseDb / 20.0));
    // Holding at least as long as the release keeps the close point from landing more than one
    // frame past the frame that decides it.
    m_nHold = std::max(samples(m_params.nHoldMs), samples(m_params.nReleaseMs));
    m_nRelease = samples(m_params.nReleaseMs);
    m_nLookAhead = samples(m_params.nLookAheadMs);
    m_nRangeStart = nRangeStart;
    m_bOpen = true;
    m_nQuietFrom = -1;
    m_points.clear();
}

void CAudFxGate::Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG)
{
    for (LONGLONG i = 0; i < nFrames; ++i) {
        float fLevel = 0.0f;
        for (int c = 0; c < nChannels; ++c)
            fLevel = std::max(fLevel, std::fabs(pFrames[i * nChannels + c]));
        const LONGLONG nAt = nPos + i;
        if (m_bOpen) {
            // A level between the two thresholds keeps an open gate open but does not open a
            // closed one, so audio hovering near one level does not make it flutter.
            if (fLevel >= m_fClose) {
                m_nQuietFrom = -1;
            } else if (m_nQuietFrom < 0) {
                m_nQuietFrom = nAt;
            } else if (nAt - m_nQuietFrom + 1 >= std::max<LONGLONG>(m_nHold, 1)) {
                // With the stock values at 44100 Hz, quiet from frame 10000 on closes the gate at
                // frame 14409, and the point is placed at 10000 + 220, counted from the range's
                // start.
                m_points.push_back(m_nRangeStart + m_nQuietFrom + m_nRelease);
                m_bOpen = false;
            }
        } else if (fLevel >= m_fOpen) {
            // The list cannot be empty here, since closing the gate added a point. The maximum
            // keeps the points ascending when the look-ahead reaches back past the close.
            const LONGLONG nOpen = std::max(m_nRangeStart + nAt - m_nLookAhead, m_points.back());
            m_points.push_back(nOpen);
            m_bOpen = true;
            m_nQuietFrom = -1;
        }
    }
}

const AudPulseParams* AudGetStockPulse(int nPulseType)
{
    // Drums and plucked notes: at most ten beats a second, a beat louder than -24 dB.
    static constexpr AudPulseParams s_stock = {-24, 100};
    return nPulseType == 0 ? &s_stock : nullptr;
}

CAudFxFindPulse::CAudFxFindPulse(int nSampleRate, const AudPulseParams& params)
    : m_nSampleRate(nSampleRate), m_params(params)
{
}

void CAudFxFindPulse::Begin(int nRate, LONGLONG nRangeStart)
{
    const int nUsed = m_nSampleRate > 0 ? m_nSampleRate : nRate;
    constexpr double kReleaseSeconds = 0.02;
    // A trigger above 0 dB is taken as 0 dB.
    m_fTrigger = static_cast<float>(std::pow(10.0, std::min(0, m_params.nTriggerDb) / 20.0));
    // The follower falls to 1/e in 20 ms: 882 frames at 44100 Hz, a factor of about 0.9989 per
    // frame.
    m_fRelease = static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * std::max(nUsed, 1))));
    m_nMinLength = std::max<LONGLONG>(1, static_cast<LONGLONG>(nUsed) * std::max(0, m_params.nMinLengthMs) / 1000);
    m_nRangeStart = nRangeStart;
    m_fFollower = 0.0f;
    // Armed from the start, so audio that is already loud at the first frame counts as a beat.
    m_bArmed = true;
    m_nLastBeat = -1;
}

void CAudFxFindPulse::Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG)
{
    constexpr float kFullScale = 32767.0f;
    for (LONGLONG i = 0; i < nFrames; ++i) {
        float fLevel = 0.0f;
        for (int c = 0; c < nChannels; ++c)
            fLevel = std::max(fLevel, std::fabs(pFrames[i * nChannels + c]));
        // Rises at once with the level and decays slowly, which bridges the dips within a
        // waveform.
        m_fFollower = std::max(fLevel, m_fFollower * m_fRelease);
        const LONGLONG nAt = nPos + i;
        const bool bInBeat = m_nLastBeat >= 0 && nAt - m_nLastBeat < m_nMinLength;
        if (bInBeat) {
            // The level is the second of each pair, so the last element belongs to the current
            // beat. Pushing the pair in another order would break this.
            LONG& nBeatLevel = m_points.back();
            nBeatLevel = std::max(nBeatLevel, static_cast<LONG>(std::min(fLevel, 1.0f) * kFullScale));
        }
        // Arming can happen inside the minimum length, but a beat cannot. At 44100 Hz with 100 ms,
        // a beat at 1000 allows the next at 5410 at the earliest.
        if (m_fFollower < m_fTrigger) {
            m_bArmed = true;
        } else if (m_bArmed && !bInBeat) {
            m_points.push_back(static_cast<LONG>(m_nRangeStart + nAt));
            m_points.push_back(static_cast<LONG>(std::min(fLevel, 1.0f) * kFullScale));
            m_nLastBeat = nAt;
            m_bArmed = false;
        }
    }
}
