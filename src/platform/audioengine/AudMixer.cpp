#include "platform/audioengine/AudMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/audioengine/AudClipParams.h"
#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AudMixerLevels.h"
#include "platform/audioengine/AudPreviewChannels.h"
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

void Scale(float* pStereo, int nFrames, CStereoGain gain)
{
    for (int i = 0; i < nFrames; ++i) {
        pStereo[2 * i] *= gain.fLeft;
        pStereo[2 * i + 1] *= gain.fRight;
    }
}

// Side gains that move linearly over a block from the block's first frame (from) to the first
// frame of the next (to).
struct CStereoRamp
{
    CStereoGain from;
    CStereoGain to;

    bool IsFlat() const { return from.fLeft == to.fLeft && from.fRight == to.fRight; }
    // What a meter reads of a block through the ramp: its mean gain.
    CStereoGain Mean() const
    {
        return {0.5f * (from.fLeft + to.fLeft), 0.5f * (from.fRight + to.fRight)};
    }
};

CStereoRamp PanRamp(int nChannels, CLevelRamp pan, CLevelRamp gain, double dFactor = 1.0)
{
    return {PanGains(nChannels, pan.dFrom, dFactor * gain.dFrom),
            PanGains(nChannels, pan.dTo, dFactor * gain.dTo)};
}

// The ramp's per-frame steps, so that frame i of the block gets from + i * step.
CStereoGain RampStep(const CStereoRamp& ramp, int nFrames)
{
    const float fFrames = static_cast<float>(nFrames);
    return {(ramp.to.fLeft - ramp.from.fLeft) / fFrames, (ramp.to.fRight - ramp.from.fRight) / fFrames};
}

// The loop for one channel count, so that the compiler can vectorise it.
template <int nChannels>
void AddRampedFrames(const float* pIn, int nFrames, CStereoGain from, CStereoGain step, float* pOut)
{
    for (int i = 0; i < nFrames; ++i) {
        const auto f = static_cast<float>(i);
        pOut[2 * i] += (from.fLeft + f * step.fLeft) * pIn[nChannels * i];
        pOut[2 * i + 1] += (from.fRight + f * step.fRight) * pIn[nChannels * i + nChannels - 1];
    }
}

void AddRamped(const float* pIn, int nChannels, int nFrames, const CStereoRamp& ramp, float* pOut)
{
    if (ramp.IsFlat()) {
        AddScaled(pIn, nChannels, nFrames, ramp.to, pOut);
        return;
    }
    const CStereoGain step = RampStep(ramp, nFrames);
    if (nChannels == 1)
        AddRampedFrames<1>(pIn, nFrames, ramp.from, step, pOut);
    else
        AddRampedFrames<2>(pIn, nFrames, ramp.from, step, pOut);
}

void ScaleRamped(float* pStereo, int nFrames, const CStereoRamp& ramp)
{
    if (ramp.IsFlat()) {
        Scale(pStereo, nFrames, ramp.to);
        return;
    }
    const CStereoGain step = RampStep(ramp, nFrames);
    for (int i = 0; i < nFrames; ++i) {
        pStereo[2 * i] *= ramp.from.fLeft + static_cast<float>(i) * step.fLeft;
        pStereo[2 * i + 1] *= ramp.from.fRight + static_cast<float>(i) * step.fRight;
    }
}

// Adds nFrames of pIn (nChannels) to pOut, frame i scaled by the gains ramp gives frame
// nOffset + i of a block of nBlockFrames; a mono signal takes the left gain.
void AddRampedPart(const float* pIn, int nChannels, int nFrames, const CStereoRamp& ramp,
                   int nBlockFrames, int nOffset, float* pOut)
{
    const CStereoGain step = RampStep(ramp, nBlockFrames);
    for (int i = 0; i < nFrames; ++i) {
        const auto f = static_cast<float>(nOffset + i);
        pOut[nChannels * i] += (ramp.from.fLeft + f * step.fLeft) * pIn[nChannels * i];
        if (nChannels == 2)
            pOut[2 * i + 1] += (ramp.from.fRight + f * step.fRight) * pIn[2 * i + 1];
    }
}

// The block's gains of the clip pClip (an audio event's, may be null) from its own volume and
// pan; none when it has neither. On a mono track (nChannels 1) only the track's panner places
// the sound, so the clip's pan waits for it.
std::optional<CStereoRamp> ClipRamp(CAudMixerLevels& levels, IUnknown* pClip, int nChannels)
{
    IAudClip* pAudClip = nullptr;
    if (!pClip || FAILED(pClip->QueryInterface(IID_IAudClip, reinterpret_cast<void**>(&pAudClip))))
        return std::nullopt;
    GUID id{};
    const HRESULT hr = pAudClip->GetGuid(&id);
    pAudClip->Release();
    if (FAILED(hr))
        return std::nullopt;
    using L = CAudMixerLevels;
    const std::optional<CLevelRamp> volume = levels.ClipLevel(id, L::EParam::Volume);
    const std::optional<CLevelRamp> pan =
        nChannels == 2 ? levels.ClipLevel(id, L::EParam::Pan) : std::nullopt;
    if (!volume && !pan)
        return std::nullopt;
    // The clip is balanced before the track's panner: centred, both sides stay whole.
    return PanRamp(2, pan.value_or(CLevelRamp{0.5, 0.5}), volume.value_or(CLevelRamp{1.0, 1.0}));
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
    doc.FoldStoredDests();
}

namespace {

// The meters of a block are sorted by tap, then id, for the lookups of each track and bus.
bool MeterBefore(const std::shared_ptr<CAudMeterSlot>& pSlot, std::pair<int, int> key)
{
    return std::pair(pSlot->GetTap(), pSlot->GetId()) < key;
}

} // namespace

bool CAudMixer::IsMetered(int nTap, int nId) const
{
    const auto it = std::lower_bound(m_meters.begin(), m_meters.end(), std::pair(nTap, nId), MeterBefore);
    return it != m_meters.end() && (*it)->GetTap() == nTap && (*it)->GetId() == nId;
}

void CAudMixer::AddReading(int nTap, int nId, const CAudBlockLevels& levels)
{
    for (auto it = std::lower_bound(m_meters.begin(), m_meters.end(), std::pair(nTap, nId), MeterBefore);
         it != m_meters.end() && (*it)->GetTap() == nTap && (*it)->GetId() == nId; ++it)
        m_pReadings->push_back({*it, levels});
}

void CAudMixer::Mix(LONGLONG nStart, int nFrames, float* pOut,
                    std::vector<CAudMeterReading>* pReadings)
{
    if (nFrames <= 0)
        return;
    MixBuses(nStart, nFrames, pReadings);
    std::fill(pOut, pOut + 2 * nFrames, 0.0f);
    for (int nBus = 0; nBus < m_doc.GetVirtualBusCount() + m_nAuxBuses; ++nBus)
        AddScaled(Bus(nBus, nFrames), 2, nFrames, {1.0f, 1.0f}, pOut);
}

void CAudMixer::MixToOutputs(LONGLONG nStart, int nFrames, int nOutputs, float* pOut,
                             std::vector<CAudMeterReading>* pReadings)
{
    if (nFrames <= 0 || nOutputs <= 0)
        return;
    MixBuses(nStart, nFrames, pReadings);
    std::fill(pOut, pOut + static_cast<std::size_t>(nOutputs) * nFrames, 0.0f);
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    for (int nBus = 0; nBus < nVirtualBuses; ++nBus)
        Route(Bus(nBus, nFrames), nBus, nFrames, nOutputs, pOut);
    for (int nAux = 0; nAux < m_nAuxBuses; ++nAux)
        Route(Bus(nVirtualBuses + nAux, nFrames), AuxReturnBus(nAux), nFrames, nOutputs, pOut);
}

void CAudMixer::MixToBusStems(LONGLONG nStart, int nFrames, float* pStems,
                              std::vector<CAudMeterReading>* pReadings)
{
    if (nFrames <= 0)
        return;
    MixBuses(nStart, nFrames, pReadings);
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    std::copy_n(m_buses.data(), 2 * static_cast<std::size_t>(nVirtualBuses) * nFrames, pStems);
    if (nVirtualBuses == 0)
        return;
    for (int nAux = 0; nAux < m_nAuxBuses; ++nAux)
        AddScaled(Bus(nVirtualBuses + nAux, nFrames), 2, nFrames, {1.0f, 1.0f},
                  pStems + 2 * static_cast<std::size_t>(AuxReturnBus(nAux)) * nFrames);
}

int CAudMixer::AuxReturnBus(int nAux) const
{
    IFxLoop* pLoop = m_doc.GetFxLoop(nAux);
    // The loop numbers its return parameters by the bus it returns to.
    const int nMain = pLoop ? pLoop->GetReturnParamValue() : 0;
    return nMain >= 0 && nMain < m_doc.GetVirtualBusCount() ? nMain : 0;
}

void CAudMixer::Route(const float* pStereo, int nMainBus, int nFrames, int nOutputs, float* pOut) const
{
    const int nDest = m_doc.GetVirtualBusHardwareDest(nMainBus);
    if (nDest < 0 || nDest >= nOutputs)
        return;
    const bool bPair = m_doc.GetVirtualBusInterleave(nMainBus) == 2 && nDest + 1 < nOutputs;
    for (int i = 0; i < nFrames; ++i) {
        float* pFrame = pOut + static_cast<std::size_t>(i) * nOutputs + nDest;
        if (bPair) {
            pFrame[0] += pStereo[2 * i];
            pFrame[1] += pStereo[2 * i + 1];
        } else {
            pFrame[0] += 0.5f * (pStereo[2 * i] + pStereo[2 * i + 1]);
        }
    }
}

void CAudMixer::MixBuses(LONGLONG nStart, int nFrames, std::vector<CAudMeterReading>* pReadings)
{
    m_pReadings = pReadings;
    m_levels.BeginBlock(m_doc, nStart, nFrames);
    m_meters.clear();
    if (pReadings) {
        m_meters = CAudMeters::GetActive(&m_doc);
        std::sort(m_meters.begin(), m_meters.end(), [](const auto& a, const auto& b) {
            return std::pair(a->GetTap(), a->GetId()) < std::pair(b->GetTap(), b->GetId());
        });
    }
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    m_buses.assign(2 * static_cast<std::size_t>(nVirtualBuses + m_nAuxBuses) * nFrames, 0.0f);
    const std::vector<int> numbers = m_doc.GetTrackNumbers();
    // An archived track is out of the song's sound: it neither plays nor silences by solo.
    bool bSolo = false;
    for (int nTrack : numbers) {
        const CAudTrack& track = *m_doc.GetTrack(nTrack, FALSE);
        bSolo = bSolo || (track.GetSolo() && !track.GetArchive());
    }
    for (int nTrack : numbers) {
        const CAudTrack& track = *m_doc.GetTrack(nTrack, FALSE);
        if (!track.GetMute() && !track.GetArchive() && (!bSolo || track.GetSolo()))
            MixTrack(nTrack, track, nStart, nFrames);
    }
    const int nRate = m_doc.GetSampleRate();
    IAudFilterGraph* pGraph = nullptr;
    m_doc.GetFilterGraph(&pGraph);
    for (int nBus = 0; nBus < nVirtualBuses; ++nBus) {
        float* pBus = Bus(nBus, nFrames);
        CAudPreviewChannels::MixInto(pGraph, static_cast<DWORD>(nBus), pBus, nFrames);
        CAudBlockLevels levels;
        if (IsMetered(kTapBusPreMixer, nBus)) {
            levels.Measure(pBus, 2, nFrames);
            AddReading(kTapBusPreMixer, nBus, levels);
        }
        IFxMaster* pMaster = m_doc.GetFxMaster(nBus);
        if (pMaster && AudChainSounds(pMaster->GetChain())) {
            AudRunChain(pMaster->GetChain(), pBus, nFrames, nRate);
            levels = {};
        }
        using L = CAudMixerLevels;
        const CStereoRamp gain = PanRamp(
            2, m_levels.Level(L::ETarget::MainBus, nBus, L::EParam::Pan, 0, m_doc.GetVirtualBusPan(nBus)),
            m_levels.Level(L::ETarget::MainBus, nBus, L::EParam::Volume, 0, m_doc.GetVirtualBusVolume(nBus)));
        if (IsMetered(kTapBusPreFader, nBus) || IsMetered(kTapBusPostMixer, nBus)) {
            if (levels.nFrames == 0)
                levels.Measure(pBus, 2, nFrames);
            AddReading(kTapBusPreFader, nBus, levels);
            const CStereoGain mean = gain.Mean();
            AddReading(kTapBusPostMixer, nBus, levels.Scaled(mean.fLeft, mean.fRight));
        }
        ScaleRamped(pBus, nFrames, gain);
    }
    if (pGraph)
        pGraph->Release();
    for (int nAux = 0; nAux < m_nAuxBuses; ++nAux)
        MixAuxBus(nAux, Bus(nVirtualBuses + nAux, nFrames), nFrames);
    m_meters.clear();
    m_pReadings = nullptr;
}

void CAudMixer::MixAuxBus(int nAux, float* pBus, int nFrames)
{
    using L = CAudMixerLevels;
    // The sends' master level and balance meet the bus first; 1 and the centre leave it whole.
    ScaleRamped(pBus, nFrames,
                PanRamp(2, m_levels.Level(L::ETarget::AuxBus, nAux, L::EParam::SendMasterPan, 0, 0.5),
                        m_levels.Level(L::ETarget::AuxBus, nAux, L::EParam::SendMaster, 0, 1.0)));
    IFxLoop* pLoop = m_doc.GetFxLoop(nAux);
    if (pLoop && (pLoop->GetFlags() & IFxLoop::kHasChain))
        AudRunChain(pLoop->GetChain(), pBus, nFrames, m_doc.GetSampleRate());
    const CStereoRamp gain =
        PanRamp(2, m_levels.Level(L::ETarget::AuxBus, nAux, L::EParam::Pan, 0, 0.5),
                m_levels.Level(L::ETarget::AuxBus, nAux, L::EParam::Volume, 0, m_doc.GetAuxBusVolume(nAux)));
    if (IsMetered(kTapAuxOutput, nAux)) {
        CAudBlockLevels levels;
        levels.Measure(pBus, 2, nFrames);
        const CStereoGain mean = gain.Mean();
        AddReading(kTapAuxOutput, nAux, levels.Scaled(mean.fLeft, mean.fRight));
    }
    ScaleRamped(pBus, nFrames, gain);
}

void CAudMixer::MixTrack(int nTrack, const CAudTrack& track, LONGLONG nStart, int nFrames)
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
        const int nCount = static_cast<int>(nLast - nFirst);
        const int nOffset = static_cast<int>(nFirst - nStart);
        float* pInto = m_track.data() + static_cast<std::size_t>(nOffset) * nChannels;
        const std::optional<CStereoRamp> clip = ClipRamp(m_levels, track.GetEventClip(i), nChannels);
        if (clip) {
            m_event.assign(static_cast<std::size_t>(nCount) * nChannels, 0.0f);
            AudAddEventFrames(event, nFirst - nSounds, nCount, nChannels, m_event.data());
            AddRampedPart(m_event.data(), nChannels, nCount, *clip, nFrames, nOffset, pInto);
        } else {
            AudAddEventFrames(event, nFirst - nSounds, nCount, nChannels, pInto);
        }
        bAny = true;
    }
    if (!track.GetPhase())
        for (float& f : m_track)
            f = -f;
    IFxInsert* pInsert = m_doc.GetFxInsert(nTrack, FALSE);
    IFxChain* pChain = pInsert ? pInsert->GetChain() : nullptr;
    const bool bEffects = AudChainSounds(pChain);
    // Effects may sound on after the track's events end (tails), so a track with effects
    // always runs them.
    if (!bAny && !bEffects) {
        // Its meters fall to silence all the same.
        CAudBlockLevels silence;
        silence.nFrames = nFrames;
        AddReading(kTapTrackPreMixer, nTrack, silence);
        AddReading(kTapTrackPostMixer, nTrack, silence);
        return;
    }
    // The trim goes into the gains below, unless effects sit between it and the fader.
    double dTrim = std::pow(10.0, track.GetTrimDB() / 20.0);
    if (bEffects) {
        const auto fTrim = static_cast<float>(dTrim);
        for (float& f : m_track)
            f *= fTrim;
        dTrim = 1.0;
        if (nChannels == 2) {
            AudRunChain(pChain, m_track.data(), nFrames, m_doc.GetSampleRate());
        } else {
            // Effects take stereo: a mono track goes through them on both sides and comes back
            // as the mean of the two.
            m_stereo.resize(2 * static_cast<std::size_t>(nFrames));
            for (int i = 0; i < nFrames; ++i)
                m_stereo[2 * i] = m_stereo[2 * i + 1] = m_track[i];
            AudRunChain(pChain, m_stereo.data(), nFrames, m_doc.GetSampleRate());
            for (int i = 0; i < nFrames; ++i)
                m_track[i] = 0.5f * (m_stereo[2 * i] + m_stereo[2 * i + 1]);
        }
    }
    const int nBus = track.GetOutputChannel();
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    using L = CAudMixerLevels;
    const CLevelRamp volume = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::Volume, nBus, track.GetVolume());
    const CStereoRamp gain = PanRamp(
        nChannels, m_levels.Level(L::ETarget::Track, nTrack, L::EParam::Pan, nBus, track.GetPan()), volume, dTrim);
    if (IsMetered(kTapTrackPreMixer, nTrack) || IsMetered(kTapTrackPostMixer, nTrack)) {
        // Both taps follow from one measure, the post-mixer one through the block's mean gains.
        CAudBlockLevels levels;
        levels.Measure(m_track.data(), nChannels, nFrames);
        const auto fTrim = static_cast<float>(dTrim);
        AddReading(kTapTrackPreMixer, nTrack, levels.Scaled(fTrim, fTrim));
        const CStereoGain mean = gain.Mean();
        AddReading(kTapTrackPostMixer, nTrack, levels.Scaled(mean.fLeft, mean.fRight));
    }
    if (nBus >= 0 && nBus < nVirtualBuses)
        AddRamped(m_track.data(), nChannels, nFrames, gain, Bus(nBus, nFrames));
    for (int nSend = 0; nSend < m_nAuxBuses; ++nSend) {
        if (!track.GetUseAuxBus(nSend))
            continue;
        CLevelRamp level = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::SendLevel, nSend,
                                          track.GetSendLevel(nSend));
        if (track.GetPostFaderSend(nSend))
            level = {level.dFrom * volume.dFrom, level.dTo * volume.dTo};
        const CLevelRamp pan = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::SendPan, nSend,
                                              track.GetSendPan(nSend));
        AddRamped(m_track.data(), nChannels, nFrames, PanRamp(nChannels, pan, level, dTrim),
                  Bus(nVirtualBuses + nSend, nFrames));
    }
}
