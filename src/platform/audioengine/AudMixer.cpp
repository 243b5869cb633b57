#include "platform/audioengine/AudMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudTrack.h"

namespace {

struct CStereoGain
{
    float fLeft;
    float fRight;
};

// The side gains of pan (0 left .. 1 right) for a signal of nChannels.
CStereoGain PanGains(int nChannels, double dPan, double dGain)
{
    if (nChannels == 1) {
        const double dAngle = dPan * std::numbers::pi / 2.0;
        return {static_cast<float>(dGain * std::cos(dAngle)),
                static_cast<float>(dGain * std::sin(dAngle))};
    }
    return {static_cast<float>(dGain * std::min(1.0, 2.0 * (1.0 - dPan))),
            static_cast<float>(dGain * std::min(1.0, 2.0 * dPan))};
}

void AddScaled(const float* pIn, int nChannels, int nFrames, CStereoGain gain, float* pOut)
{
    if (gain.fLeft == 0.0f && gain.fRight == 0.0f)
        return;
    if (nChannels == 1) {
        for (int i = 0; i < nFrames; ++i) {
            pOut[2 * i] += gain.fLeft * pIn[i];
            pOut[2 * i + 1] += gain.fRight * pIn[i];
        }
    } else {
        for (int i = 0; i < 2 * nFrames; i += 2) {
            pOut[i] += gain.fLeft * pIn[i];
            pOut[i + 1] += gain.fRight * pIn[i + 1];
        }
    }
}

// Adds frames [nFrom, nFrom + nFrames) of source to pOut as nChannels.
void AddSourceFrames(const CAudSource& source, LONGLONG nFrom, LONGLONG nFrames, int nChannels,
                     float* pOut)
{
    const LONGLONG nFirst = std::max<LONGLONG>(0, nFrom);
    const LONGLONG nEnd = std::min(source.GetFrameCount(), nFrom + nFrames);
    if (nFirst >= nEnd)
        return;
    pOut += (nFirst - nFrom) * nChannels;
    const float* pIn = source.samples.data() + nFirst * source.nChannels;
    const LONGLONG nCount = nEnd - nFirst;
    if (source.nChannels == nChannels) {
        for (LONGLONG i = 0; i < nCount * nChannels; ++i)
            pOut[i] += pIn[i];
    } else if (source.nChannels == 1) {
        for (LONGLONG i = 0; i < nCount; ++i) {
            pOut[2 * i] += pIn[i];
            pOut[2 * i + 1] += pIn[i];
        }
    } else {
        for (LONGLONG i = 0; i < nCount; ++i)
            pOut[i] += 0.5f * (pIn[2 * i] + pIn[2 * i + 1]);
    }
}

} // namespace

void AudAddEventFrames(const CAudEvent& event, LONGLONG nFrom, int nFrames, int nChannels,
                       float* pOut)
{
    const LONGLONG nEnd = nFrom + nFrames;
    LONGLONG nRegionStart = 0;
    for (int nRegion = 0; nRegion < event.GetRegionCount() && nRegionStart < nEnd; ++nRegion) {
        const CAudRegion& region = event.GetRegion(nRegion);
        const LONGLONG nRegionEnd = nRegionStart + region.nLength;
        const LONGLONG nFirst = std::max(nFrom, nRegionStart);
        const LONGLONG nLast = std::min(nEnd, nRegionEnd);
        if (nFirst < nLast)
            if (const auto pSource = CAudSourceStore::Find(region.nSourceId))
                AddSourceFrames(*pSource, region.nSourceStart + nFirst - nRegionStart,
                                nLast - nFirst, nChannels, pOut + (nFirst - nFrom) * nChannels);
        nRegionStart = nRegionEnd;
    }
}

CAudMixer::CAudMixer(CAudDocument& doc)
    : m_doc(doc), m_nAuxBuses(std::min(AudGetBusCounts().nAuxBuses, CAudTrack::kSendCount))
{
}

void CAudMixer::Mix(LONGLONG nStart, int nFrames, float* pOut)
{
    if (nFrames <= 0)
        return;
    std::fill(pOut, pOut + 2 * nFrames, 0.0f);
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    m_buses.assign(2 * static_cast<std::size_t>(nVirtualBuses + m_nAuxBuses) * nFrames, 0.0f);
    const std::vector<int> numbers = m_doc.GetTrackNumbers();
    bool bSolo = false;
    for (int nTrack : numbers)
        bSolo = bSolo || m_doc.GetTrack(nTrack, FALSE)->GetSolo();
    for (int nTrack : numbers) {
        const CAudTrack& track = *m_doc.GetTrack(nTrack, FALSE);
        if (!track.GetMute() && (!bSolo || track.GetSolo()))
            MixTrack(track, nStart, nFrames);
    }
    for (int nBus = 0; nBus < nVirtualBuses; ++nBus)
        AddScaled(Bus(nBus, nFrames), 2, nFrames,
                  PanGains(2, m_doc.GetVirtualBusPan(nBus), m_doc.GetVirtualBusVolume(nBus)), pOut);
    for (int nAux = 0; nAux < m_nAuxBuses; ++nAux) {
        const float fGain = static_cast<float>(m_doc.GetAuxBusVolume(nAux));
        AddScaled(Bus(nVirtualBuses + nAux, nFrames), 2, nFrames, {fGain, fGain}, pOut);
    }
}

void CAudMixer::MixTrack(const CAudTrack& track, LONGLONG nStart, int nFrames)
{
    const int nChannels = track.GetPlaybackInterleave();
    const LONGLONG nEnd = nStart + nFrames;
    m_track.assign(static_cast<std::size_t>(nFrames) * nChannels, 0.0f);
    bool bAny = false;
    for (int i = 0; i < track.GetEventCount(); ++i) {
        const CAudEvent& event = *track.GetEvent(i);
        // Events are kept in the order they sound, so the first one after the block ends all.
        const LONGLONG nSounds = track.GetEventSample(i) - event.GetStartOffset()
                                 - event.GetAnchorPoint();
        if (nSounds >= nEnd)
            break;
        const LONGLONG nFirst = std::max(nStart, nSounds);
        const LONGLONG nLast = std::min(nEnd, nSounds + event.GetDuration());
        if (nFirst >= nLast)
            continue;
        AudAddEventFrames(event, nFirst - nSounds, static_cast<int>(nLast - nFirst), nChannels,
                          m_track.data() + (nFirst - nStart) * nChannels);
        bAny = true;
    }
    if (!bAny)
        return;
    const double dTrim = std::pow(10.0, track.GetTrimDB() / 20.0);
    const int nBus = track.GetOutputChannel();
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    if (nBus >= 0 && nBus < nVirtualBuses)
        AddScaled(m_track.data(), nChannels, nFrames,
                  PanGains(nChannels, track.GetPan(), dTrim * track.GetVolume()), Bus(nBus, nFrames));
    for (int nSend = 0; nSend < m_nAuxBuses; ++nSend) {
        if (!track.GetUseAuxBus(nSend))
            continue;
        const double dFader = track.GetPostFaderSend(nSend) ? track.GetVolume() : 1.0;
        AddScaled(m_track.data(), nChannels, nFrames,
                  PanGains(nChannels, track.GetSendPan(nSend),
                           dTrim * dFader * track.GetSendLevel(nSend)),
                  Bus(nVirtualBuses + nSend, nFrames));
    }
}
