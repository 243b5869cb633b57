#include "platform/audioengine/AudMixerLevels.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"

namespace {

using ETarget = CAudMixerLevels::ETarget;
using EParam = CAudMixerLevels::EParam;

constexpr LONGLONG kRefTimePerSecond = 10000000;

std::optional<ETarget> TargetOf(REFGUID type)
{
    if (type == kTrackOwnerClass)
        return ETarget::Track;
    if (type == kMainBusOwnerClass)
        return ETarget::MainBus;
    if (type == kAuxBusOwnerClass)
        return ETarget::AuxBus;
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
    ReleaseParams();
}

void CAudMixerLevels::ReleaseParams()
{
    for (const CParamSlot& slot : m_params)
        slot.pParam->Release();
    m_params.clear();
}

void CAudMixerLevels::BeginBlock(const CAudDocument& doc, LONGLONG nStart, int nFrames)
{
    ReleaseParams();
    const LONGLONG nRate = std::max(1, doc.GetSampleRate());
    m_rtStart = nStart * kRefTimePerSecond / nRate;
    m_rtEnd = (nStart + nFrames) * kRefTimePerSecond / nRate;
    m_bFollows = nStart == m_nEnd;
    m_nEnd = nStart + nFrames;
    m_ending.clear();
    m_bEnvelopes = true;
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(&doc);
    if (!pAutomation)
        return;
    LONG nState = 1;
    pAutomation->GetPlaybackState(&nState);
    m_bEnvelopes = nState != 2;
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        CParamDescription description;
        const auto target = pParam->GetDescription(&description) ? TargetOf(description.type) : std::nullopt;
        const auto param = target ? ParamOf(*target, description.paramId) : std::nullopt;
        if (param)
            m_params.push_back({{*target, description.nIndex, *param,
                                 IsNumbered(*target) ? description.nNumber : 0}, pParam});
        else
            pParam->Release();
    }
    pAutomation->Release();
    // Of two parameters with one description, the first the document holds counts.
    std::stable_sort(m_params.begin(), m_params.end(),
                     [](const CParamSlot& a, const CParamSlot& b) { return a.key < b.key; });
}

const CAudAutomationParam* CAudMixerLevels::Find(const CKey& key, bool bAnyNumber) const
{
    CKey first = key;
    if (bAnyNumber)
        first.nNumber = INT_MIN;
    const auto it = std::lower_bound(m_params.begin(), m_params.end(), first,
                                     [](const CParamSlot& slot, const CKey& k) { return slot.key < k; });
    if (it == m_params.end() || it->key.target != key.target || it->key.nIndex != key.nIndex ||
        it->key.param != key.param || (!bAnyNumber && it->key.nNumber != key.nNumber))
        return nullptr;
    return it->pParam;
}

double CAudMixerLevels::AsLevel(EParam param, double dValue)
{
    return IsGain(param) ? FaderPosToGain(static_cast<float>(dValue)) : dValue;
}

CLevelRamp CAudMixerLevels::Level(ETarget target, int nIndex, EParam param, int nNumber, double dOwn)
{
    const CKey key{target, nIndex, param, IsNumbered(target) ? nNumber : 0};
    const CAudAutomationParam* pParam = Find(key, false);
    if (!pParam && (param == EParam::Volume || param == EParam::Pan))
        pParam = Find(key, true);
    const auto it = std::lower_bound(m_kept.begin(), m_kept.end(), key,
                                     [](const CKept& kept, const CKey& k) { return kept.key < k; });
    const CKept* pKept = m_bFollows && it != m_kept.end() && it->key == key ? &*it : nullptr;

    CKept ending{key, dOwn, false, pParam ? pParam->SetCount() : 0};
    double dValue = 0.0;
    if (pParam && m_bEnvelopes && pParam->PlayedEnvelopeValue(m_rtEnd, &dValue)) {
        ending.dLevel = AsLevel(param, dValue);
        ending.bEnvelope = true;
    } else if (pKept && pKept->bEnvelope && m_bEnvelopes && pKept->nSetCount == ending.nSetCount) {
        // Past its envelope's last node a parameter keeps the value playback reached, until
        // someone sets another.
        ending.dLevel = pKept->dLevel;
        ending.bEnvelope = true;
    } else if (pParam && pParam->HasValue()) {
        ending.dLevel = AsLevel(param, pParam->Value());
    }
    m_ending.push_back(ending);

    // A block that follows another glides on from the level that one reached; one that does
    // not (a start, a jump) has nothing to glide from and starts at its own level.
    CLevelRamp ramp{ending.dLevel, ending.dLevel};
    if (pKept)
        ramp.dFrom = pKept->dLevel;
    else if (pParam && m_bEnvelopes && pParam->PlayedEnvelopeValue(m_rtStart, &dValue))
        ramp.dFrom = AsLevel(param, dValue);
    return ramp;
}

void CAudMixerLevels::EndBlock()
{
    ReleaseParams();
    std::sort(m_ending.begin(), m_ending.end(),
              [](const CKept& a, const CKept& b) { return a.key < b.key; });
    m_kept.swap(m_ending);
    m_ending.clear();
}
