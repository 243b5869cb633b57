#include "platform/audioengine/AudMixerLevels.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "foundation/XTime.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"

namespace {

using ETarget = CAudMixerLevels::ETarget;
using EParam = CAudMixerLevels::EParam;

std::optional<ETarget> TargetOf(REFGUID type)
{
    if (type == kTrackOwnerClass)
        return ETarget::Track;
    if (type == kMainBusOwnerClass)
        return ETarget::MainBus;
    if (type == kAuxBusOwnerClass)
        return ETarget::AuxBus;
    if (type == kClipOwnerClass)
        return ETarget::Clip;
    return std::nullopt;
}

// What the parameter id means on a target of that kind; nothing for a setting the mix has not.
std::optional<EParam> ParamOf(ETarget target, REFGUID paramId)
{
    if (paramId == PARAMKIND_AudioVolume)
        return EParam::Volume;
    if (paramId == PARAMKIND_AudioPan)
        return EParam::Pan;
    if (target == ETarget::Track && paramId == PARAMKIND_AuxSendLevel)
        return EParam::SendLevel;
    if (target == ETarget::Track && paramId == PARAMKIND_AuxSendPan)
        return EParam::SendPan;
    if (target == ETarget::AuxBus && paramId == PARAMKIND_Gain)
        return EParam::SendMaster;
    if (target == ETarget::AuxBus && paramId == PARAMKIND_Pan)
        return EParam::SendMasterPan;
    if (target == ETarget::MainBus && paramId == PARAMKIND_BusInterleave)
        return EParam::Interleave;
    return std::nullopt;
}

bool IsGain(EParam param)
{
    return param == EParam::Volume || param == EParam::SendLevel || param == EParam::SendMaster;
}

// Only a track's volume, pan and sends tell their parameters apart by number.
bool IsNumbered(ETarget target)
{
    return target == ETarget::Track;
}

}   // namespace

CAudMixerLevels::~CAudMixerLevels()
{
    ForgetParams();
}

void CAudMixerLevels::ForgetParams()
{
    for (const CParamSlot& slot : m_params)
        slot.pParam->Release();
    m_params.clear();
    IndexSlots();
    if (m_pAutomation)
        m_pAutomation->Release();
    m_pAutomation = nullptr;
}

void CAudMixerLevels::BeginBlock(const CAudDocument& doc, LONGLONG nStart, int nFrames)
{
    const LONGLONG nRate = std::max(1, doc.GetSampleRate());
    m_rtStart = nStart * CXTime::kRefTimePerSecond / nRate;
    m_rtEnd = (nStart + nFrames) * CXTime::kRefTimePerSecond / nRate;
    m_nStart = nStart;
    m_nEnd = nStart + nFrames;
    ++m_nBlock;
    m_bEnvelopes = true;
    m_nRenderFlags = IAutomationRender::kAll;
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(&doc);
    if (!pAutomation) {
        ForgetParams();
        return;
    }
    LONG nState = 1;
    pAutomation->GetPlaybackState(&nState);
    m_bEnvelopes = nState != 2;
    pAutomation->GetFlags(&m_nRenderFlags);
    // What the parameters drive is looked up again only when they changed.
    const unsigned nChanges = pAutomation->GetParamsChangeCount();
    if (pAutomation == m_pAutomation && nChanges == m_nParamsChanges) {
        pAutomation->Release();
        return;
    }
    std::vector<CParamSlot> previous;
    previous.swap(m_params);
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        CParamDescription description;
        const auto target = pParam->GetDescription(&description) ? TargetOf(description.type) : std::nullopt;
        const auto param = target ? ParamOf(*target, description.paramId) : std::nullopt;
        if (param)
            m_params.push_back({KeyOf(*target, description.nIndex, *param, description.nNumber,
                                      description.instance),
                                pParam, pParam->Envelopes(), {}});
        else
            pParam->Release();
    }
    // Of two parameters with one description, the first the document holds counts.
    std::stable_sort(m_params.begin(), m_params.end(),
                     [](const CParamSlot& a, const CParamSlot& b) { return a.key < b.key; });
    IndexSlots();
    // A parameter that stays keeps the level it reached, so its ramp goes on.
    for (CParamSlot& slot : m_params) {
        const auto it = std::lower_bound(previous.begin(), previous.end(), slot.key, SlotBefore);
        if (it != previous.end() && it->key == slot.key && it->pParam == slot.pParam)
            slot.kept = it->kept;
    }
    for (const CParamSlot& slot : previous)
        slot.pParam->Release();
    if (m_pAutomation)
        m_pAutomation->Release();
    m_pAutomation = pAutomation;
    m_nParamsChanges = nChanges;
}

bool CAudMixerLevels::SlotBefore(const CParamSlot& slot, const CKey& key)
{
    return slot.key < key;
}

CAudMixerLevels::CKey CAudMixerLevels::KeyOf(ETarget target, int nIndex, EParam param, int nNumber,
                                             const GUID& clip)
{
    CKey key{target, nIndex, param, IsNumbered(target) ? nNumber : 0};
    // Clips are told apart by their ids alone.
    if (target == ETarget::Clip) {
        key.nIndex = 0;
        std::memcpy(key.clip.data(), &clip, sizeof clip);
    }
    return key;
}

void CAudMixerLevels::IndexSlots()
{
    const int nSlots = static_cast<int>(m_params.size());
    m_trackSlots.clear();
    // Sorted by target, then by index: a target's slots follow each other, and so do a track's.
    for (std::size_t t = 0; t < m_targetSlots.size(); ++t) {
        const auto it = std::partition_point(m_params.begin(), m_params.end(), [&](const CParamSlot& slot) {
            return static_cast<std::size_t>(slot.key.target) < t;
        });
        m_targetSlots[t] = static_cast<int>(it - m_params.begin());
    }
    for (int i = 0; i < nSlots; ++i) {
        const CKey& key = m_params[i].key;
        if (key.target != ETarget::Track || key.nIndex < 0)
            continue;
        if (key.nIndex >= static_cast<int>(m_trackSlots.size()))
            m_trackSlots.resize(static_cast<std::size_t>(key.nIndex) + 1, {i, i});
        m_trackSlots[key.nIndex].second = i + 1;
    }
}

CAudMixerLevels::CParamSlot* CAudMixerLevels::FindOfTrack(int nTrack, EParam param, int nNumber, bool bOtherNumber)
{
    if (nTrack >= static_cast<int>(m_trackSlots.size()))
        return nullptr;
    // A track has a few slots, in the order of their parameters and numbers.
    CParamSlot* pFirstOfParam = nullptr;
    const auto [nFirst, nEnd] = m_trackSlots[nTrack];
    for (int i = nFirst; i < nEnd; ++i) {
        CParamSlot& slot = m_params[i];
        if (slot.key.param != param)
            continue;
        if (slot.key.nNumber == nNumber)
            return &slot;
        if (!pFirstOfParam)
            pFirstOfParam = &slot;
    }
    return bOtherNumber ? pFirstOfParam : nullptr;
}

CAudMixerLevels::CParamSlot* CAudMixerLevels::Find(const CKey& key, bool bOtherNumber)
{
    const auto nTarget = static_cast<std::size_t>(key.target);
    const auto first = m_params.begin() + m_targetSlots[nTarget];
    const auto end = m_params.begin() + m_targetSlots[nTarget + 1];
    auto before = [](const CParamSlot& slot, const CKey& k) { return slot.key < k; };
    auto it = std::lower_bound(first, end, key, before);
    if (it != end && it->key == key)
        return &*it;
    if (!bOtherNumber)
        return nullptr;
    CKey anyNumber = key;
    anyNumber.nNumber = INT_MIN;
    it = std::lower_bound(first, end, anyNumber, before);
    if (it == end || it->key.target != key.target || it->key.nIndex != key.nIndex ||
        it->key.param != key.param || it->key.clip != key.clip)
        return nullptr;
    return &*it;
}

double CAudMixerLevels::AsLevel(EParam param, double dValue)
{
    return IsGain(param) ? FaderPosToGain(static_cast<float>(dValue)) : dValue;
}

CLevelRamp CAudMixerLevels::Level(ETarget target, int nIndex, EParam param, int nNumber, double dOwn)
{
    // A song without automation asks this for every track and bus in every block.
    if (m_params.empty())
        return {dOwn, dOwn};
    const bool bOtherNumber = param == EParam::Volume || param == EParam::Pan;
    CParamSlot* pSlot = target == ETarget::Track && nIndex >= 0
                            ? FindOfTrack(nIndex, param, nNumber, bOtherNumber)
                            : Find(KeyOf(target, nIndex, param, nNumber, GUID_NULL), bOtherNumber);
    if (!pSlot)
        return {dOwn, dOwn};
    return Ramp(*pSlot, param, dOwn);
}

std::optional<CLevelRamp> CAudMixerLevels::ClipLevel(const GUID& clip, EParam param)
{
    if (m_params.empty())
        return std::nullopt;
    CParamSlot* pSlot = Find(KeyOf(ETarget::Clip, 0, param, 0, clip), false);
    if (!pSlot)
        return std::nullopt;
    // A clip sounds in several events of a block (a loop): each gets the block's one ramp.
    if (pSlot->nRampBlock == m_nBlock)
        return pSlot->ramp;
    // Unset, a clip plays at unity and centred.
    return Ramp(*pSlot, param, param == EParam::Volume ? 1.0 : 0.5);
}

bool CAudMixerLevels::PlaysEnvelopesOf(ETarget target) const
{
    if (!m_bEnvelopes)
        return false;
    switch (target) {
    case ETarget::Track: return (m_nRenderFlags & IAutomationRender::kTracks) != 0;
    case ETarget::Clip: return (m_nRenderFlags & IAutomationRender::kClips) != 0;
    default: return (m_nRenderFlags & IAutomationRender::kBuses) != 0;
    }
}

int CAudMixerLevels::BusInterleave(int nBus, int nOwn)
{
    CParamSlot* pSlot = Find(KeyOf(ETarget::MainBus, nBus, EParam::Interleave, 0, GUID_NULL), false);
    double dValue = 0.0;
    if (!pSlot || !PlaysEnvelopesOf(ETarget::MainBus) || !pSlot->pEnvelopes ||
        !pSlot->pParam->FollowsEnvelopes() ||
        !CAudAutomationParam::PlayedValueOf(*pSlot->pEnvelopes, m_rtEnd, &dValue))
        return nOwn;
    return dValue >= 0.5 ? 2 : 1;
}

CLevelRamp CAudMixerLevels::Ramp(CParamSlot& slot, EParam param, double dOwn)
{
    const CAudAutomationParam& automation = *slot.pParam;
    const CKept kept = slot.kept;
    const bool bFollows = kept.nEnd == m_nStart;
    const bool bEnvelopes = PlaysEnvelopesOf(slot.key.target);
    // The envelopes kept with the slot: the list changes only with the change count.
    auto envelopeAt = [&](LONGLONG rtTime, double* pValue) {
        return bEnvelopes && slot.pEnvelopes && automation.FollowsEnvelopes() &&
               CAudAutomationParam::PlayedValueOf(*slot.pEnvelopes, rtTime, pValue);
    };

    CKept ending{m_nEnd, dOwn, false, automation.SetCount()};
    double dValue = 0.0;
    if (envelopeAt(m_rtEnd, &dValue)) {
        ending.dLevel = AsLevel(param, dValue);
        ending.bEnvelope = true;
    } else if (bFollows && kept.bEnvelope && bEnvelopes && kept.nSetCount == ending.nSetCount) {
        // Past its envelope's last node a parameter keeps the value playback reached, until
        // someone sets another.
        ending.dLevel = kept.dLevel;
        ending.bEnvelope = true;
    } else if (automation.HasValue()) {
        ending.dLevel = AsLevel(param, automation.Value());
    }
    slot.kept = ending;

    // A block that follows another glides on from the level that one reached; one that does
    // not (a start, a jump) has nothing to glide from and starts at its own level.
    CLevelRamp ramp{ending.dLevel, ending.dLevel};
    if (bFollows)
        ramp.dFrom = kept.dLevel;
    else if (envelopeAt(m_rtStart, &dValue))
        ramp.dFrom = AsLevel(param, dValue);
    slot.ramp = ramp;
    slot.nRampBlock = m_nBlock;
    return ramp;
}
