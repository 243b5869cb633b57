/*
 * Finds values in a mixer description by protocol address, and reads, stores, limits or lists
 * them. ValueAt and ApplyValue both try ClockRateAt first and then Locate, so a value that can be
 * read at an address can also be written there. ValuesOf builds candidate addresses and lets
 * ValueAt drop those without a value. ApplyInsert and ApplyRemove change a strip's insert list,
 * which renumbers the inserts behind the change, so addresses built earlier may then name another
 * insert.
 */
#include "platform/hwmixer/QrvxMixerState.h"

#include <algorithm>
#include <type_traits>

namespace QrvxProtocol {
namespace {

// One template serves const and mutable descriptions. A target other than a channel or bus gives
// no list and so null, as does an index outside the list.
template <class Description, class Strip>
Strip* FindStrip(Description& d, const CAddress& a)
{
    auto* pList = a.nTarget == kTargetChannel ? &d.channels : a.nTarget == kTargetBus ? &d.buses : nullptr;
    if (!pList || a.nIndex < 0 || a.nIndex >= static_cast<int>(pList->size()))
        return nullptr;
    return &(*pList)[static_cast<std::size_t>(a.nIndex)];
}

// Looks for the bus number stored in the send, not for the send's place in the list. A null strip
// gives null, so callers can pass on a failed lookup, and if two sends named the same bus the
// later one would win.
template <class Strip>
auto* SendOf(Strip* pStrip, int nBus)
{
    using Send = std::conditional_t<std::is_const_v<Strip>, const CSend, CSend>;
    Send* pSend = nullptr;
    if (pStrip)
        for (auto& send : pStrip->sends)
            if (send.nBus == nBus)
                pSend = &send;
    return pSend;
}

// a.nSub picks the insert and a.nItem the parameter within it: 1 and 2 name the third parameter of
// the second insert.
template <class Strip>
auto* InsertParamOf(Strip* pStrip, const CAddress& a)
{
    using Param = std::conditional_t<std::is_const_v<Strip>, const CInsertParam, CInsertParam>;
    if (!pStrip || a.nSub >= static_cast<int>(pStrip->inserts.size()))
        return static_cast<Param*>(nullptr);
    auto& params = pStrip->inserts[static_cast<std::size_t>(a.nSub)].params;
    return a.nItem < static_cast<int>(params.size()) ? &params[static_cast<std::size_t>(a.nItem)] : static_cast<Param*>(nullptr);
}

// The stored value an address names, as a float or an int; both null when there is none.
// One function for reading and writing, so the two can never disagree.
template <class Description>
void Locate(Description& d, const CAddress& a, auto*& pfValue, auto*& pnValue)
{
    // Both are cleared first, so each early return below means that the address names no value.
    pfValue = nullptr;
    pnValue = nullptr;
    // The system has just two values, and the index plays no part in finding them.
    if (a.nTarget == kTargetSystem) {
        if (a.nParam == kParamMetering)
            pnValue = &d.nMetering;
        else if (a.nParam == kParamDirty)
            pnValue = &d.nDirty;
        return;
    }
    if (a.nTarget == kTargetClock || a.nTarget == kTargetOutput) {
        const std::size_t nCount = a.nTarget == kTargetClock ? d.clocks.size() : d.outputs.size();
        if (a.nIndex >= static_cast<int>(nCount))
            return;
        const auto i = static_cast<std::size_t>(a.nIndex);
        // The speed exists only for a source with varispeed. The rate is not found here, because
        // it is a DWORD and fits neither pointer; ClockRateAt handles it.
        if (a.nTarget == kTargetClock && a.nParam == kParamClockActive)
            pnValue = &d.clocks[i].nActive;
        else if (a.nTarget == kTargetClock && a.nParam == kParamClockSpeed && d.clocks[i].bVarispeed)
            pfValue = &d.clocks[i].fSpeed;
        else if (a.nTarget == kTargetOutput && a.nParam == kParamSource)
            pnValue = &d.outputs[i].nGroup;
        return;
    }
    // The strip type is taken from d, so a const description yields pointers to const values.
    auto* pStrip = FindStrip<Description, std::remove_reference_t<decltype(d.channels[0])>>(d, a);
    if (!pStrip)
        return;
    const bool bChannel = a.nTarget == kTargetChannel;
    // A control the strip lacks leaves both pointers null, so reading and writing it fail alike.
    // Pan belongs to channels alone, while mute, phase, balance and source depend on the strip's
    // feature bits. For sends a.nSub is the bus number.
    switch (a.nParam) {
    case kParamVolume: pfValue = &pStrip->fVolume; break;
    case kParamPan: if (bChannel) pfValue = &pStrip->fPan; break;
    case kParamMute: if (pStrip->nFeatures & kHasMute) pnValue = &pStrip->nMute; break;
    case kParamPhase: if (pStrip->nFeatures & kHasPhase) pnValue = &pStrip->nPhase; break;
    case kParamAttenuator: pfValue = &pStrip->fAttenuator; break;
    case kParamBalance: if (pStrip->nFeatures & kHasBalance) pfValue = &pStrip->fBalance; break;
    case kParamSource: if (pStrip->nFeatures & kHasSourceSelect) pnValue = &pStrip->nSource; break;
    case kParamSendLevel: if (auto* p = SendOf(pStrip, a.nSub)) pfValue = &p->fLevel; break;
    case kParamSendMute: if (auto* p = SendOf(pStrip, a.nSub)) pnValue = &p->nMute; break;
    case kParamSendPan: if (auto* p = SendOf(pStrip, a.nSub)) pfValue = &p->fPan; break;
    case kParamSendPrePost: if (auto* p = SendOf(pStrip, a.nSub)) pnValue = &p->nPrePost; break;
    case kParamInsertParam: if (auto* p = InsertParamOf(pStrip, a)) pfValue = &p->fValue; break;
    default: break;
    }
}

// A clock source's sample rate, which only the mixer changes (it follows the clock it locks to).
template <class Description>
auto* ClockRateAt(Description& d, const CAddress& a)
{
    using Rate = std::conditional_t<std::is_const_v<Description>, const DWORD, DWORD>;
    if (a.nTarget != kTargetClock || a.nParam != kParamClockRate || a.nIndex < 0 ||
        a.nIndex >= static_cast<int>(d.clocks.size()))
        return static_cast<Rate*>(nullptr);
    return &d.clocks[static_cast<std::size_t>(a.nIndex)].dwRate;
}

}   // namespace

CStrip* StripAt(CDescription& d, const CAddress& a)
{
    return FindStrip<CDescription, CStrip>(d, a);
}

const CStrip* StripAt(const CDescription& d, const CAddress& a)
{
    return FindStrip<const CDescription, const CStrip>(d, a);
}

bool ValueAt(const CDescription& d, const CAddress& a, float* pfValue)
{
    // A float holds whole numbers exactly up to 16777216, so a rate that ApplyValue accepted,
    // being below ten million, comes back unchanged.
    if (const DWORD* pdwRate = ClockRateAt(d, a)) {
        *pfValue = static_cast<float>(*pdwRate);
        return true;
    }
    const float* pf = nullptr;
    const int* pn = nullptr;
    // At most one of the two pointers is set, and the result tells whether either was.
    Locate(d, a, pf, pn);
    if (pf)
        *pfValue = *pf;
    else if (pn)
        *pfValue = static_cast<float>(*pn);
    return pf || pn;
}

bool ApplyValue(CDescription& d, const CAddress& a, float fValue)
{
    if (DWORD* pdwRate = ClockRateAt(d, a)) {
        // Written as a negated test so that NaN is refused too. The upper bound keeps the
        // conversion to DWORD in range.
        if (!(fValue > 0.0f && fValue < 1e7f))
            return false;
        *pdwRate = static_cast<DWORD>(fValue);
        return true;
    }
    float* pf = nullptr;
    int* pn = nullptr;
    Locate(d, a, pf, pn);
    // The value is stored as given, without being held to RangeAt's limits. An int value drops its
    // fraction, so 2.9 is stored as 2.
    if (pf)
        *pf = fValue;
    else if (pn)
        *pn = static_cast<int>(fValue);
    return pf || pn;
}

// Only strips have ranges here, so clock, output and system addresses give false and leave *pfMin
// and *pfMax alone.
bool RangeAt(const CDescription& d, const CAddress& a, float* pfMin, float* pfMax)
{
    const CStrip* pStrip = StripAt(d, a);
    if (!pStrip)
        return false;
    switch (a.nParam) {
    case kParamVolume: *pfMin = pStrip->fVolumeMin; *pfMax = pStrip->fVolumeMax; return true;
    case kParamAttenuator: *pfMin = pStrip->fAttenuatorMin; *pfMax = pStrip->fAttenuatorMax; return true;
    case kParamPan: case kParamBalance: case kParamSendPan: *pfMin = -1; *pfMax = 1; return true;
    case kParamSendLevel:
        if (const CSend* p = SendOf(pStrip, a.nSub)) {
            *pfMin = p->fMin;
            *pfMax = p->fMax;
            return true;
        }
        return false;
    case kParamInsertParam:
        if (const CInsertParam* p = InsertParamOf(pStrip, a)) {
            *pfMin = p->fMin;
            *pfMax = p->fMax;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The system's flags and the clocks' sample rates are not listed. The order follows the loops:
// channels, buses, clocks, outputs.
std::vector<std::pair<CAddress, float>> ValuesOf(const CDescription& d)
{
    std::vector<std::pair<CAddress, float>> values;
    // Drops an address without a value, so the loops below can offer every control without testing
    // the strip's features.
    auto add = [&](const CAddress& a) {
        float f = 0;
        if (ValueAt(d, a, &f))
            values.emplace_back(a, f);
    };
    for (BYTE nTarget : {kTargetChannel, kTargetBus}) {
        const std::vector<CStrip>& strips = nTarget == kTargetChannel ? d.channels : d.buses;
        for (int i = 0; i < static_cast<int>(strips.size()); ++i) {
            for (BYTE nParam : {kParamVolume, kParamPan, kParamMute, kParamPhase, kParamAttenuator,
                                kParamBalance, kParamSource})
                add({nTarget, i, 0, 0, nParam});
            // The address carries the send's bus number, since that is what SendOf searches for.
            for (const CSend& send : strips[static_cast<std::size_t>(i)].sends)
                for (BYTE nParam : {kParamSendLevel, kParamSendMute, kParamSendPan, kParamSendPrePost})
                    add({nTarget, i, send.nBus, 0, nParam});
            const std::vector<CInsert>& inserts = strips[static_cast<std::size_t>(i)].inserts;
            // Inserts and parameters are addressed by position, so a listed value finds its
            // parameter again only while the insert stays at the same index.
            for (int n = 0; n < static_cast<int>(inserts.size()); ++n)
                for (int p = 0; p < static_cast<int>(inserts[static_cast<std::size_t>(n)].params.size()); ++p)
                    add({nTarget, i, n, p, kParamInsertParam});
        }
    }
    for (int i = 0; i < static_cast<int>(d.clocks.size()); ++i) {
        add({kTargetClock, i, 0, 0, kParamClockActive});
        add({kTargetClock, i, 0, 0, kParamClockSpeed});
    }
    for (int i = 0; i < static_cast<int>(d.outputs.size()); ++i)
        add({kTargetOutput, i, 0, 0, kParamSource});
    return values;
}

bool ApplyInsert(CDescription& d, const CAddress& a, const CInsert& insert)
{
    CStrip* pStrip = StripAt(d, a);
    if (!pStrip || !(pStrip->nFeatures & kHasInserts) ||
        static_cast<int>(pStrip->inserts.size()) >= pStrip->nMaxInserts)
        return false;
    // A position out of range is moved to the nearest end: in a list of three, 9 becomes 3 and -2
    // becomes 0.
    const std::size_t nAt = std::min<std::size_t>(static_cast<std::size_t>(std::max(a.nSub, 0)), pStrip->inserts.size());
    // Inserts from this position on move up by one, and pointers into the list taken earlier may
    // no longer be valid.
    pStrip->inserts.insert(pStrip->inserts.begin() + static_cast<std::ptrdiff_t>(nAt), insert);
    return true;
}

bool ApplyRemove(CDescription& d, const CAddress& a, int nCount)
{
    CStrip* pStrip = StripAt(d, a);
    // The bounds are checked before any iterator is formed. With four inserts, removing three from
    // index 2 would reach 5 and is refused.
    if (!pStrip || nCount <= 0 || a.nSub < 0 || a.nSub + nCount > static_cast<int>(pStrip->inserts.size()))
        return false;
    const auto first = pStrip->inserts.begin() + a.nSub;
    // The whole run is searched for a fixed insert before anything is erased, so a refusal leaves
    // the list complete.
    for (auto it = first; it != first + nCount; ++it)
        if (it->bFixed)
            return false;
    pStrip->inserts.erase(first, first + nCount);
    return true;
}

}   // namespace QrvxProtocol
