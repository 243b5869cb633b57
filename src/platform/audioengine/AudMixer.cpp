#include "platform/audioengine/AudMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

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

// The gain and sum loops are built twice, for any x86-64 processor and for those with AVX2
// (eight samples a step instead of four), and the one that fits is chosen as the program
// loads. Neither fuses a multiply with an add, so both give the same sums to the bit.
// A ThreadSanitizer build has one: the chooser runs while the program loads, before the
// sanitizer's runtime that its instrumented entry calls is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define ZK_MIX_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define ZK_MIX_LOOP
#endif

namespace {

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

ZK_MIX_LOOP void AddScaled(const float* __restrict pIn, int nChannels, int nFrames, CStereoGain gain,
                           float* __restrict pOut)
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

ZK_MIX_LOOP void Scale(float* pStereo, int nFrames, CStereoGain gain)
{
    for (int i = 0; i < nFrames; ++i) {
        pStereo[2 * i] *= gain.fLeft;
        pStereo[2 * i + 1] *= gain.fRight;
    }
}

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

// One loop per channel count, so that the compiler can vectorise each.
ZK_MIX_LOOP void AddRampedFrames(const float* __restrict pIn, int nChannels, int nFrames, CStereoGain from,
                                 CStereoGain step, float* __restrict pOut)
{
    if (nChannels == 1) {
        for (int i = 0; i < nFrames; ++i) {
            const auto f = static_cast<float>(i);
            pOut[2 * i] += (from.fLeft + f * step.fLeft) * pIn[i];
            pOut[2 * i + 1] += (from.fRight + f * step.fRight) * pIn[i];
        }
        return;
    }
    // Four frames a step, their eight samples in place, each lane with its side's gain and
    // its frame's index (counted in floats, exact far beyond any block): the sums of the
    // frame-by-frame loop below, without pulling the sides apart and back.
    using CLanes = float __attribute__((vector_size(8 * sizeof(float))));
    const CLanes fromLanes = {from.fLeft, from.fRight, from.fLeft, from.fRight,
                              from.fLeft, from.fRight, from.fLeft, from.fRight};
    const CLanes stepLanes = {step.fLeft, step.fRight, step.fLeft, step.fRight,
                              step.fLeft, step.fRight, step.fLeft, step.fRight};
    CLanes index = {0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f};
    int i = 0;
    for (; i + 4 <= nFrames; i += 4, index += 4.0f) {
        CLanes in;
        CLanes out;
        std::memcpy(&in, pIn + 2 * i, sizeof in);
        std::memcpy(&out, pOut + 2 * i, sizeof out);
        out += (fromLanes + index * stepLanes) * in;
        std::memcpy(pOut + 2 * i, &out, sizeof out);
    }
    for (; i < nFrames; ++i) {
        const auto f = static_cast<float>(i);
        pOut[2 * i] += (from.fLeft + f * step.fLeft) * pIn[2 * i];
        pOut[2 * i + 1] += (from.fRight + f * step.fRight) * pIn[2 * i + 1];
    }
}

void AddRamped(const float* pIn, int nChannels, int nFrames, const CStereoRamp& ramp, float* pOut)
{
    if (ramp.IsFlat()) {
        AddScaled(pIn, nChannels, nFrames, ramp.to, pOut);
        return;
    }
    AddRampedFrames(pIn, nChannels, nFrames, ramp.from, RampStep(ramp, nFrames), pOut);
}

ZK_MIX_LOOP void ScaleRamped(float* pStereo, int nFrames, const CStereoRamp& ramp)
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

// Adds nFrames of pIn (nInChannels) to pOut (nOutChannels), frame i scaled by the gains ramp
// gives frame nOffset + i of a block of nBlockFrames: into mono by the left gain, a mono signal
// into stereo on both sides.
ZK_MIX_LOOP void AddRampedPart(const float* __restrict pIn, int nInChannels, int nOutChannels, int nFrames,
                               const CStereoRamp& ramp, int nBlockFrames, int nOffset, float* __restrict pOut)
{
    const CStereoGain step = RampStep(ramp, nBlockFrames);
    for (int i = 0; i < nFrames; ++i) {
        const auto f = static_cast<float>(nOffset + i);
        const float fLeft = ramp.from.fLeft + f * step.fLeft;
        if (nOutChannels == 1) {
            pOut[i] += fLeft * pIn[i];
            continue;
        }
        pOut[2 * i] += fLeft * pIn[nInChannels * i];
        pOut[2 * i + 1] += (ramp.from.fRight + f * step.fRight) * pIn[nInChannels * i + nInChannels - 1];
    }
}

// The block's gains of the clip whose id is pClipId (an audio event's, may be null) from its own
// volume and pan, the pan as a balance; none when it has neither.
std::optional<CStereoRamp> ClipRamp(CAudMixerLevels& levels, const GUID* pClipId)
{
    if (!pClipId)
        return std::nullopt;
    using L = CAudMixerLevels;
    const std::optional<CLevelRamp> volume = levels.ClipLevel(*pClipId, L::EParam::Volume);
    const std::optional<CLevelRamp> pan = levels.ClipLevel(*pClipId, L::EParam::Pan);
    if (!volume && !pan)
        return std::nullopt;
    // The clip is balanced: centred, both sides stay whole.
    return PanRamp(2, pan.value_or(CLevelRamp{0.5, 0.5}), volume.value_or(CLevelRamp{1.0, 1.0}));
}

// Whether the gains leave one side louder than the other somewhere in the block.
bool IsOffCentre(const CStereoRamp& ramp)
{
    return ramp.from.fLeft != ramp.from.fRight || ramp.to.fLeft != ramp.to.fRight;
}

// How much of a source past the frames a block read is fetched into the caches at once. A track
// plays on from there in the next block; with many tracks each reading a short run per block,
// the processor's own prefetching would start too late on every run.
constexpr LONGLONG kPrefetchBytes = 2048;
constexpr LONGLONG kCacheLineBytes = 64;

// Asks for source's frames from nEnd on, as the next block will read them. Always inlined: a
// function that only prefetches counts for the optimiser as one without effect, and its calls
// are dropped.
[[gnu::always_inline]] inline void PrefetchAfter(const CAudSource& source, LONGLONG nEnd)
{
    const LONGLONG nFrameBytes = static_cast<LONGLONG>(sizeof(float)) * source.nChannels;
    const LONGLONG nStop = std::min(source.GetFrameCount(), nEnd + kPrefetchBytes / nFrameBytes);
    if (nEnd < 0 || nEnd >= nStop)
        return;
    const auto* pFirst = reinterpret_cast<const char*>(source.samples.data() + nEnd * source.nChannels);
    const LONGLONG nBytes = (nStop - nEnd) * nFrameBytes;
    for (LONGLONG nByte = 0; nByte < nBytes; nByte += kCacheLineBytes)
        __builtin_prefetch(pFirst + nByte);
}

// Adds frames [nFrom, nFrom + nFrames) of source to pOut as nChannels.
ZK_MIX_LOOP void AddSourceFrames(const CAudSource& source, LONGLONG nFrom, LONGLONG nFrames, int nChannels,
                                 float* __restrict pOut)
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
    PrefetchAfter(source, nEnd);
}

} // namespace

namespace {

// Calls visit(source, nSourceFrom, nFirst, nCount) for each region part of frames nFrom to
// nFrom + nFrames of event whose source is found: nCount frames from the source's frame
// nSourceFrom, which are the event's frames nFirst on.
template <typename Visit>
void ForEachRegionPart(const CAudEvent& event, LONGLONG nFrom, int nFrames, CAudSourceCache* pSources,
                       Visit visit)
{
    const LONGLONG nEnd = nFrom + nFrames;
    LONGLONG nRegionStart = 0;
    for (int nRegion = 0; nRegion < event.GetRegionCount() && nRegionStart < nEnd; ++nRegion) {
        const CAudRegion& region = event.GetRegion(nRegion);
        const LONGLONG nRegionEnd = nRegionStart + region.nLength;
        const LONGLONG nFirst = std::max(nFrom, nRegionStart);
        const LONGLONG nLast = std::min(nEnd, nRegionEnd);
        if (nFirst < nLast) {
            std::shared_ptr<const CAudSource> pStored;
            const CAudSource* pSource = nullptr;
            if (pSources) {
                pSource = pSources->Find(region.nSourceId);
            } else {
                pStored = CAudSourceStore::Find(region.nSourceId);
                pSource = pStored.get();
            }
            if (pSource)
                visit(*pSource, region.nSourceStart + nFirst - nRegionStart, nFirst, nLast - nFirst);
        }
        nRegionStart = nRegionEnd;
    }
}

} // namespace

void AudAddEventFrames(const CAudEvent& event, LONGLONG nFrom, int nFrames, int nChannels,
                       float* pOut, CAudSourceCache* pSources)
{
    ForEachRegionPart(event, nFrom, nFrames, pSources,
                      [&](const CAudSource& source, LONGLONG nSourceFrom, LONGLONG nFirst, LONGLONG nCount) {
                          AddSourceFrames(source, nSourceFrom, nCount, nChannels, pOut + (nFirst - nFrom) * nChannels);
                      });
}

const float* AudEventFramesInPlace(const CAudEvent& event, LONGLONG nFrom, int nFrames, int nChannels,
                                   CAudSourceCache& sources)
{
    const float* pFrames = nullptr;
    int nParts = 0;
    ForEachRegionPart(event, nFrom, nFrames, &sources,
                      [&](const CAudSource& source, LONGLONG nSourceFrom, LONGLONG, LONGLONG nCount) {
                          ++nParts;
                          if (nCount == nFrames && source.nChannels == nChannels && nSourceFrom >= 0 &&
                              nSourceFrom + nCount <= source.GetFrameCount()) {
                              pFrames = source.samples.data() + nSourceFrom * nChannels;
                              PrefetchAfter(source, nSourceFrom + nCount);
                          }
                      });
    return nParts == 1 ? pFrames : nullptr;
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

void CAudMixer::ListMeters()
{
    // Read before the list is taken: a change while it is taken lists them again next block.
    const unsigned nChanges = CAudMeters::GetChangeCount();
    if (m_bMetersListed && nChanges == m_nMeterChanges)
        return;
    CAudMeters::GetActive(&m_doc, m_meters);
    std::sort(m_meters.begin(), m_meters.end(), [](const auto& a, const auto& b) {
        return std::pair(a->GetTap(), a->GetId()) < std::pair(b->GetTap(), b->GetId());
    });
    m_nMeterChanges = nChanges;
    m_bMetersListed = true;
}

bool CAudMixer::IsMetered(int nTap, int nId) const
{
    if (!m_pReadings)
        return false;
    const auto it = std::lower_bound(m_meters.begin(), m_meters.end(), std::pair(nTap, nId), MeterBefore);
    return it != m_meters.end() && (*it)->GetTap() == nTap && (*it)->GetId() == nId;
}

void CAudMixer::AddReading(int nTap, int nId, const CAudBlockLevels& levels)
{
    if (!m_pReadings)
        return;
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
    const bool bPair = m_busInterleave[nMainBus] == 2 && nDest + 1 < nOutputs;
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

void CAudMixer::GetInputGains(int nTrack, int nOutputs, float* pGains) const
{
    std::fill(pGains, pGains + nOutputs, 0.0f);
    if (nTrack < 0 || nTrack >= static_cast<int>(m_trackFaders.size()))
        return;
    const CTrackFader& fader = m_trackFaders[static_cast<std::size_t>(nTrack)];
    if (fader.nBus < 0 || fader.nBus >= static_cast<int>(m_busGains.size()))
        return;
    const int nDest = m_doc.GetVirtualBusHardwareDest(fader.nBus);
    if (nDest < 0 || nDest >= nOutputs)
        return;
    const CStereoGain track = PanGains(1, fader.dPan, fader.bInverted ? -fader.dGain : fader.dGain);
    const CStereoGain& bus = m_busGains[fader.nBus];
    float fLeft = track.fLeft * bus.fLeft;
    float fRight = track.fRight * bus.fRight;
    // A mono bus, or a stereo one on the last output, plays the mean of its sides.
    if (m_busInterleave[fader.nBus] != 2 || nDest + 1 >= nOutputs) {
        pGains[nDest] = 0.5f * (fLeft + fRight);
        return;
    }
    pGains[nDest] = fLeft;
    pGains[nDest + 1] = fRight;
}

void CAudMixer::MixBuses(LONGLONG nStart, int nFrames, std::vector<CAudMeterReading>* pReadings)
{
    m_pReadings = pReadings;
    m_levels.BeginBlock(m_doc, nStart, nFrames);
    m_rtBlock = nStart * 10000000 / std::max(1, m_doc.GetSampleRate());
    if (pReadings)
        ListMeters();
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    m_buses.assign(2 * static_cast<std::size_t>(nVirtualBuses + m_nAuxBuses) * nFrames, 0.0f);
    m_busInterleave.assign(static_cast<std::size_t>(nVirtualBuses), 2);
    m_busGains.assign(static_cast<std::size_t>(nVirtualBuses), CStereoGain{1.0f, 1.0f});
    // Kept in place, not cleared: a block after the first allocates nothing.
    for (CTrackFader& fader : m_trackFaders)
        fader.nBus = -1;
    // An archived track is out of the song's sound: it neither plays nor silences by solo.
    bool bSolo = false;
    m_playing.clear();
    m_doc.ForEachTrack([&](int nTrack, const CAudTrack& track) {
        if (track.GetArchive())
            return;
        bSolo = bSolo || track.GetSolo();
        if (!track.GetMute())
            m_playing.emplace_back(nTrack, &track);
    });
    for (const auto& [nTrack, pTrack] : m_playing)
        if (!bSolo || pTrack->GetSolo())
            MixTrack(nTrack, *pTrack, nStart, nFrames);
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
            AudFollowChainAutomation(pMaster->GetChain(), m_rtBlock);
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
        m_busGains[nBus] = gain.to;
        m_busInterleave[nBus] = m_levels.BusInterleave(nBus, m_doc.GetVirtualBusInterleave(nBus));
        if (m_busInterleave[nBus] == 1)
            for (int i = 0; i < nFrames; ++i)
                pBus[2 * i] = pBus[2 * i + 1] = 0.5f * (pBus[2 * i] + pBus[2 * i + 1]);
    }
    if (pGraph)
        pGraph->Release();
    for (int nAux = 0; nAux < m_nAuxBuses; ++nAux)
        MixAuxBus(nAux, Bus(nVirtualBuses + nAux, nFrames), nFrames);
    m_pReadings = nullptr;
    m_sources.EndBlock();
}

void CAudMixer::MixAuxBus(int nAux, float* pBus, int nFrames)
{
    using L = CAudMixerLevels;
    // The sends' master level and balance meet the bus first; 1 and the centre leave it whole.
    ScaleRamped(pBus, nFrames,
                PanRamp(2, m_levels.Level(L::ETarget::AuxBus, nAux, L::EParam::SendMasterPan, 0, 0.5),
                        m_levels.Level(L::ETarget::AuxBus, nAux, L::EParam::SendMaster, 0, 1.0)));
    IFxLoop* pLoop = m_doc.GetFxLoop(nAux);
    if (pLoop && (pLoop->GetFlags() & IFxLoop::kHasChain)) {
        AudFollowChainAutomation(pLoop->GetChain(), m_rtBlock);
        AudRunChain(pLoop->GetChain(), pBus, nFrames, m_doc.GetSampleRate());
    }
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
    // The pan law follows what the track plays: a mono track is panned at constant power.
    const int nLaw = track.GetPlaybackInterleave();
    const LONGLONG nEnd = nStart + nFrames;
    m_sounding.clear();
    bool bClipSides = false;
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
        const std::optional<CStereoRamp> clip = ClipRamp(m_levels, track.GetEventClipId(i));
        bClipSides = bClipSides || (clip && IsOffCentre(*clip));
        m_sounding.push_back({&event, nFirst - nSounds, static_cast<int>(nFirst - nStart),
                              static_cast<int>(nLast - nFirst), clip});
    }
    // A mono track whose clip pans in this block carries the two sides its clips give on to
    // its panner, so that the clip's pan is heard as on a stereo track.
    const int nChannels = bClipSides ? 2 : nLaw;
    IFxInsert* pInsert = m_doc.GetFxInsert(nTrack, FALSE);
    IFxChain* pChain = pInsert ? pInsert->GetChain() : nullptr;
    const bool bEffects = AudChainSounds(pChain);
    // The track's signal: its frames as a source stores them when one event plays the whole
    // block as the track does (nothing to add up, invert or process), else m_track.
    const float* pSignal = nullptr;
    if (m_sounding.size() == 1 && !bEffects && track.GetPhase() && !m_sounding[0].clip &&
        m_sounding[0].nCount == nFrames)
        pSignal = AudEventFramesInPlace(*m_sounding[0].pEvent, m_sounding[0].nFrom, nFrames, nChannels, m_sources);
    if (!pSignal)
        MixTrackSignal(nChannels, nLaw, nFrames);
    const bool bAny = !m_sounding.empty();
    if (!pSignal && !track.GetPhase())
        for (float& f : m_track)
            f = -f;
    // The fader is read also where the track plays nothing: a live input may be heard
    // through it.
    const int nBus = track.GetOutputChannel();
    using L = CAudMixerLevels;
    const CLevelRamp volume = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::Volume, nBus, track.GetVolume());
    const CLevelRamp pan = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::Pan, nBus, track.GetPan());
    if (nTrack >= static_cast<int>(m_trackFaders.size()))
        m_trackFaders.resize(static_cast<std::size_t>(nTrack) + 1);
    CTrackFader& fader = m_trackFaders[static_cast<std::size_t>(nTrack)];
    // A trim seldom moves, and its power costs as much as a short block's gains.
    if (fader.dTrimDB != track.GetTrimDB()) {
        fader.dTrimDB = track.GetTrimDB();
        fader.dTrim = std::pow(10.0, fader.dTrimDB / 20.0);
    }
    double dTrim = fader.dTrim;
    fader.nBus = nBus;
    fader.dGain = dTrim * volume.dTo;
    fader.dPan = pan.dTo;
    fader.bInverted = !track.GetPhase();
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
    if (!pSignal)
        pSignal = m_track.data();
    // The trim goes into the gains below, unless effects sit between it and the fader.
    if (bEffects) {
        const auto fTrim = static_cast<float>(dTrim);
        for (float& f : m_track)
            f *= fTrim;
        dTrim = 1.0;
        AudFollowChainAutomation(pChain, m_rtBlock);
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
    const int nVirtualBuses = m_doc.GetVirtualBusCount();
    const CStereoRamp gain = PanRamp(nLaw, pan, volume, dTrim);
    if (IsMetered(kTapTrackPreMixer, nTrack) || IsMetered(kTapTrackPostMixer, nTrack)) {
        // Both taps follow from one measure, the post-mixer one through the block's mean gains.
        CAudBlockLevels levels;
        levels.Measure(pSignal, nChannels, nFrames);
        const auto fTrim = static_cast<float>(dTrim);
        AddReading(kTapTrackPreMixer, nTrack, levels.Scaled(fTrim, fTrim));
        const CStereoGain mean = gain.Mean();
        AddReading(kTapTrackPostMixer, nTrack, levels.Scaled(mean.fLeft, mean.fRight));
    }
    if (nBus >= 0 && nBus < nVirtualBuses)
        AddRamped(pSignal, nChannels, nFrames, gain, Bus(nBus, nFrames));
    for (int nSend = 0; nSend < m_nAuxBuses; ++nSend) {
        if (!track.GetUseAuxBus(nSend))
            continue;
        CLevelRamp level = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::SendLevel, nSend,
                                          track.GetSendLevel(nSend));
        if (track.GetPostFaderSend(nSend))
            level = {level.dFrom * volume.dFrom, level.dTo * volume.dTo};
        const CLevelRamp pan = m_levels.Level(L::ETarget::Track, nTrack, L::EParam::SendPan, nSend,
                                              track.GetSendPan(nSend));
        AddRamped(pSignal, nChannels, nFrames, PanRamp(nLaw, pan, level, dTrim),
                  Bus(nVirtualBuses + nSend, nFrames));
    }
}

void CAudMixer::MixTrackSignal(int nChannels, int nLaw, int nFrames)
{
    m_track.assign(static_cast<std::size_t>(nFrames) * nChannels, 0.0f);
    constexpr CStereoRamp kUnity{{1.0f, 1.0f}, {1.0f, 1.0f}};
    for (const CSoundingEvent& sounding : m_sounding) {
        float* pInto = m_track.data() + static_cast<std::size_t>(sounding.nOffset) * nChannels;
        if (sounding.clip || nChannels != nLaw) {
            m_event.assign(static_cast<std::size_t>(sounding.nCount) * nLaw, 0.0f);
            AudAddEventFrames(*sounding.pEvent, sounding.nFrom, sounding.nCount, nLaw, m_event.data(), &m_sources);
            AddRampedPart(m_event.data(), nLaw, nChannels, sounding.nCount, sounding.clip.value_or(kUnity),
                          nFrames, sounding.nOffset, pInto);
        } else {
            AudAddEventFrames(*sounding.pEvent, sounding.nFrom, sounding.nCount, nChannels, pInto, &m_sources);
        }
    }
}
