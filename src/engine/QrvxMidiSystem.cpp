/*
 * Presents a mixer reached over MIDI as a tree of COM objects. A class factory opens a link to the
 * configured ports and wraps it in a system object, whose enumerators create channels, buses,
 * clocks and outputs. These objects hold little more than an address: reads look in the link's
 * current description or ask it for a value, and writes go to the link under that address. They
 * share the link and the patch groups by shared pointer, so they stay usable after the system
 * object is released. Saving and loading walk the same addressed values.
 */
#include "engine/QrvxMidiSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/QrvxMixerLink.h"
#include "engine/QrvxSystems.h"
#include "engine/Transport.h"
#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/MediaParams.h"
#include "platform/base/PropertyPages.h"
#include "platform/base/Registry.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/hwmixer/QrvxMixerState.h"

using namespace QrvxProtocol;

namespace {

using LinkPtr = std::shared_ptr<CQrvxMixerLink>;

LPWSTR DupUtf8(const std::string& str)
{
    return CoTaskMemDupString(Utf8ToUtf16(str).c_str());
}

// The copy is task memory, so the caller frees it with CoTaskMemFree. A failed allocation leaves
// null in the output and becomes E_OUTOFMEMORY.
HRESULT OutString(const std::string& str, LPWSTR* ppsz)
{
    if (!ppsz)
        return E_POINTER;
    *ppsz = DupUtf8(str);
    return *ppsz ? S_OK : E_OUTOFMEMORY;
}

// Both arguments must deduce the same type, which is why callers write DWORD{0} or cast a size to
// int before passing it.
template <class Value>
HRESULT OutValue(Value value, Value* pOut)
{
    if (!pOut)
        return E_POINTER;
    *pOut = value;
    return S_OK;
}

// An enumerator over a fixed list of items, each holding one reference.
template <class Enum, class Item>
class CQrvxEnum final : public CUnknownImpl<Enum>
{
public:
    // Takes over the one reference that comes with each item; no AddRef happens here. Clone passes
    // its position as nNext.
    explicit CQrvxEnum(std::vector<Item*> items, std::size_t nNext = 0) : m_items(std::move(items)), m_nNext(nNext) {}
    ~CQrvxEnum() override
    {
        for (Item* p : m_items)
            p->Release();
    }
    // S_FALSE tells the caller that fewer items came than were asked for. With three items,
    // Next(2) gives two and S_OK, and the following Next(2) gives one and S_FALSE. Each item
    // handed out carries a reference of its own, apart from the enumerator's.
    HRESULT Next(ULONG nCount, Item** ppItems, ULONG* pnFetched) override
    {
        if (!ppItems)
            return E_POINTER;
        ULONG n = 0;
        for (; n < nCount && m_nNext < m_items.size(); ++n, ++m_nNext) {
            ppItems[n] = m_items[m_nNext];
            ppItems[n]->AddRef();
        }
        if (pnFetched)
            *pnFetched = n;
        return n == nCount ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG nCount) override
    {
        m_nNext = std::min(m_items.size(), m_nNext + nCount);
        return m_nNext < m_items.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_nNext = 0;
        return S_OK;
    }
    HRESULT Clone(Enum** ppEnum) override
    {
        if (!ppEnum)
            return E_POINTER;
        // The copy releases its items when it is destroyed, so it needs its own reference to each
        // of them. It continues from the current position, not from the start.
        for (Item* p : m_items)
            p->AddRef();
        *ppEnum = new CQrvxEnum(m_items, m_nNext);
        return S_OK;
    }

private:
    std::vector<Item*> m_items;
    std::size_t m_nNext;
};

// Takes over the items' references in every case. With a null output it releases them itself, so
// callers can build the list first and return this result without cleaning up.
template <class Enum, class Item>
HRESULT OutEnum(std::vector<Item*> items, Enum** ppEnum)
{
    if (!ppEnum) {
        for (Item* p : items)
            p->Release();
        return E_POINTER;
    }
    *ppEnum = new CQrvxEnum<Enum, Item>(std::move(items));
    return S_OK;
}

// A patch group: one input or bus signal group. The system keeps one object per group, so the
// same group compares equal by identity wherever it is listed.
class CPatchGroup final : public CUnknownImpl<IQrvxPatchGroup, IQrvxNamed>
{
public:
    CPatchGroup(int nIndex, std::string strName) : m_nIndex(nIndex), m_strName(std::move(strName)) {}
    HRESULT GetIndex(int* pnIndex) override { return OutValue(m_nIndex, pnIndex); }
    HRESULT GetName(LPWSTR* ppszName) override { return OutString(m_strName, ppszName); }
    // The second field of these made-up ids tells the kinds apart: 0 for patch groups, 1 for
    // clocks and 2 for outputs. Group 3 and clock 3 therefore have different ids.
    HRESULT GetId(GUID* pId) override { return OutValue(GUID{static_cast<DWORD>(m_nIndex), 0, 0, {}}, pId); }

private:
    const int m_nIndex;
    const std::string m_strName;
};

// Turns an interface pointer from the caller back into a position in the description. It asks the
// object for its own index instead of comparing pointers, which lets it serve patch groups and
// buses alike. A null pointer or an object without IQrvxNamed gives -1.
int IndexOf(IUnknown* pObject)
{
    IQrvxNamed* pNamed = nullptr;
    if (!pObject || FAILED(pObject->QueryInterface(IID_IQrvxNamed, reinterpret_cast<void**>(&pNamed))))
        return -1;
    int nIndex = -1;
    pNamed->GetIndex(&nIndex);
    pNamed->Release();
    return nIndex;
}

// What every object of one system shares: the mixer link and the patch group objects.
struct CSystemParts
{
    // The channels, buses, clocks and outputs hold these parts by shared pointer, so the link
    // stays open until the last of them is gone.
    LinkPtr pLink;
    std::vector<CPatchGroup*> groups;   // one reference each
    ~CSystemParts()
    {
        for (CPatchGroup* p : groups)
            p->Release();
    }
    // Returns the group with a reference added for the caller, or null when no object has that
    // index.
    IQrvxPatchGroup* Group(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= static_cast<int>(groups.size()))
            return nullptr;
        groups[static_cast<std::size_t>(nIndex)]->AddRef();
        return groups[static_cast<std::size_t>(nIndex)];
    }
};
using PartsPtr = std::shared_ptr<CSystemParts>;

// Chooses a patch group for the value at m_address (a channel's source, an output's signal).
class CSourceSelectPart
{
protected:
    CSourceSelectPart(PartsPtr pParts, CAddress address) : m_pSelParts(std::move(pParts)), m_sourceAddress(address) {}

    // Lists the indexes of the groups that may be chosen, from a fresh description at each call.
    // An output has its own list and other targets use their strip's sources. The list is empty
    // when the output or strip is no longer described.
    std::vector<int> Choices() const
    {
        const CDescription d = m_pSelParts->pLink->GetDescription();
        if (m_sourceAddress.nTarget == kTargetOutput)
            return m_sourceAddress.nIndex < static_cast<int>(d.outputs.size())
                       ? d.outputs[static_cast<std::size_t>(m_sourceAddress.nIndex)].groups : std::vector<int>();
        const CStrip* pStrip = StripAt(d, m_sourceAddress);
        return pStrip ? pStrip->sources : std::vector<int>();
    }
    HRESULT EnumChoices(IEnumQrvxPatchGroups** ppEnum) const
    {
        std::vector<IQrvxPatchGroup*> items;
        // An index without a group object gives null and is left out, so that the enumerator never
        // holds a null item.
        for (int n : Choices())
            if (IQrvxPatchGroup* p = m_pSelParts->Group(n))
                items.push_back(p);
        return OutEnum(std::move(items), ppEnum);
    }
    // Compares indexes, not pointers. A refusal is S_FALSE, which counts as success for SUCCEEDED,
    // so callers must compare the result with S_OK.
    HRESULT TestChoice(IQrvxPatchGroup* pGroup) const
    {
        const int nIndex = IndexOf(pGroup);
        for (int n : Choices())
            if (n == nIndex)
                return S_OK;
        return S_FALSE;
    }
    // The mixer holds the choice as a group index in a float. A value of 2.0 gives group 2, while
    // -1, the value Choose sends for null, finds no group and ends as null with S_FALSE.
    HRESULT CurrentChoice(IQrvxPatchGroup** ppGroup) const
    {
        if (!ppGroup)
            return E_POINTER;
        *ppGroup = nullptr;
        float f = -1;
        const HRESULT hr = m_pSelParts->pLink->GetValue(m_sourceAddress, &f);
        if (FAILED(hr))
            return hr;
        *ppGroup = m_pSelParts->Group(static_cast<int>(f));
        return *ppGroup ? S_OK : S_FALSE;
    }
    // Null takes the group away, as GetSource reports none.
    HRESULT Choose(IQrvxPatchGroup* pGroup)
    {
        if (!pGroup)
            return m_pSelParts->pLink->SetValue(m_sourceAddress, -1.0f);
        // SUCCEEDED would let a group outside the choices through, since TestChoice refuses with
        // S_FALSE.
        if (TestChoice(pGroup) != S_OK)
            return E_INVALIDARG;
        return m_pSelParts->pLink->SetValue(m_sourceAddress, static_cast<float>(IndexOf(pGroup)));
    }

    // Named differently from the strip's m_pParts because a channel inherits both classes and the
    // same name in each would be ambiguous.
    PartsPtr m_pSelParts;
    CAddress m_sourceAddress;
};

// An effect insert's object: its parameters through IMediaParams. It names the insert by its
// position when it was handed out.
class CInsertObject final : public CUnknownImpl<IMediaParams, IMediaParamInfo, ISpecifyPropertyPages>
{
public:
    CInsertObject(LinkPtr pLink, CAddress address) : m_pLink(std::move(pLink)), m_address(address) {}
    // Fails with E_FAIL once the insert's position no longer exists.
    HRESULT GetParamCount(DWORD* pdwParams) override
    {
        const CDescription d = m_pLink->GetDescription();
        const CInsert* pInsert = Find(d);
        return pInsert ? OutValue(static_cast<DWORD>(pInsert->params.size()), pdwParams) : E_FAIL;
    }
    HRESULT GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) override
    {
        if (!pInfo)
            return E_POINTER;
        // Find returns a pointer into this copy, so the description must stay alive as long as the
        // insert is used.
        const CDescription d = m_pLink->GetDescription();
        const CInsert* pInsert = Find(d);
        if (!pInsert || dwParamIndex >= pInsert->params.size())
            return E_INVALIDARG;
        const CInsertParam& p = pInsert->params[dwParamIndex];
        *pInfo = MP_PARAMINFO();
        pInfo->mpType = MPT_FLOAT;
        pInfo->mpdMinValue = p.fMin;
        pInfo->mpdMaxValue = p.fMax;
        pInfo->mpdNeutralValue = p.fNeutral;
        // At most 31 UTF-16 units are copied into the 32-unit label. The structure was cleared
        // just above, so the unit after the text is already the terminator.
        const std::u16string strLabel = Utf8ToUtf16(p.strName).substr(0, 31);
        std::copy(strLabel.begin(), strLabel.end(), pInfo->szLabel);
        return S_OK;
    }
    HRESULT GetParam(DWORD dwParamIndex, MP_DATA* pValue) override
    {
        // E_NOTIMPL from the link is reported as a bad parameter index; other results pass through
        // unchanged.
        const HRESULT hr = m_pLink->GetValue(ParamAddress(dwParamIndex), pValue);
        return hr == E_NOTIMPL ? E_INVALIDARG : hr;
    }
    HRESULT SetParam(DWORD dwParamIndex, MP_DATA value) override
    {
        // The range is asked of the link first. Failure to get one is taken as a bad index, and
        // otherwise the value is pulled into the range: with 0 to 1, a value of 1.5 is sent as 1.
        float fMin = 0, fMax = 0;
        if (FAILED(m_pLink->GetRange(ParamAddress(dwParamIndex), &fMin, &fMax)))
            return E_INVALIDARG;
        return m_pLink->SetValue(ParamAddress(dwParamIndex), std::clamp(value, fMin, fMax));
    }
    // The parameters are shown by the program's own parameter page.
    HRESULT GetPages(CAUUID* pPages) override
    {
        if (!pPages)
            return E_POINTER;
        *pPages = CAUUID();
        return S_OK;
    }

private:
    // The result points into d and is null when the strip or the insert position is gone.
    const CInsert* Find(const CDescription& d) const
    {
        const CStrip* pStrip = StripAt(d, m_address);
        return pStrip && m_address.nSub < static_cast<int>(pStrip->inserts.size())
                   ? &pStrip->inserts[static_cast<std::size_t>(m_address.nSub)] : nullptr;
    }
    CAddress ParamAddress(DWORD dwParamIndex) const
    {
        CAddress a = m_address;
        // Capped before the cast so that a huge index cannot become a negative int: 0xFFFFFFFF
        // turns into 0x3FFF. This is the same 14-bit limit that Load applies to addresses.
        a.nItem = static_cast<int>(std::min<DWORD>(dwParamIndex, 0x3FFF));
        a.nParam = kParamInsertParam;
        return a;
    }

    LinkPtr m_pLink;
    // Since only the position is kept, edits to the chain shift what the object refers to. With
    // inserts A, B and C, an object for position 1 means B; after A is removed it means C.
    CAddress m_address;     // target, index, sub: the insert
};

// What a channel and a bus share: the main controls, the levels, the inserts and the name.
template <class Interface, class... More>
class CStripObject : public CUnknownImpl<Interface, IQrvxNamed, IQrvxPatchPoint, More...>
{
    using Base = CUnknownImpl<Interface, IQrvxNamed, IQrvxPatchPoint, More...>;

public:
    // Answers by what the strip can do at present, not only by what the class implements. The
    // feature tests must come before the base call, which knows only the list of implemented
    // interfaces and would hand out balance, source or insert control regardless.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        const CStrip strip = Strip();
        // The meter interface is a base of the main interface and not an entry in the list given
        // to CUnknownImpl, so it is handled here, with the cast going through Interface and the
        // reference added by hand.
        if (riid == IID_IQrvxMeterSource) {
            if (strip.nMeterChannels <= 0)
                return E_NOINTERFACE;
            *ppv = static_cast<IQrvxMeterSource*>(static_cast<Interface*>(this));
            this->AddRef();
            return S_OK;
        }
        if (riid == IID_IQrvxPatchPoint && !(strip.nFeatures & kHasInserts))
            return E_NOINTERFACE;
        if (riid == IID_IQrvxBalance && !(strip.nFeatures & kHasBalance))
            return E_NOINTERFACE;
        if (riid == IID_IQrvxSourceSelect && !(strip.nFeatures & kHasSourceSelect))
            return E_NOINTERFACE;
        return Base::QueryInterface(riid, ppv);
    }

    // IQrvxMeterSource, IQrvxNamed, IQrvxPatchPoint
    HRESULT GetState(DWORD* pdwState) override { return OutValue(DWORD{0}, pdwState); }
    HRESULT GetIndex(int* pnIndex) override { return OutValue(m_address.nIndex, pnIndex); }
    // Unlike groups, clocks and outputs, a strip takes its id from the mixer's description.
    HRESULT GetId(GUID* pId) override { return OutValue(Strip().id, pId); }
    HRESULT GetName(LPWSTR* ppszName) override { return OutString(Strip().strName, ppszName); }
    // The channels metered; a strip without levels counts its audio channels.
    HRESULT GetChannelCount(int* pnChannels) override
    {
        const CStrip strip = Strip();
        return OutValue(strip.nMeterChannels > 0 ? strip.nMeterChannels : strip.nChannels, pnChannels);
    }
    HRESULT SetPan(float fPan) override { return Set(kParamPan, fPan); }
    HRESULT GetPan(float* pfPan) override { return Get(kParamPan, pfPan); }
    HRESULT GetVolumeRange(float* pfMin, float* pfMax) override { return Range(kParamVolume, pfMin, pfMax); }
    HRESULT GetVolume(float* pfGain) override { return Get(kParamVolume, pfGain); }
    HRESULT SetVolume(float fGain) override { return Set(kParamVolume, fGain); }
    HRESULT GetMute(int* pnMute) override { return GetInt(kParamMute, pnMute); }
    // Switches travel as floats like every other value: any non-zero argument is sent as 1.0, and
    // GetInt turns the answer back into an integer.
    HRESULT SetMute(int nMute) override { return Set(kParamMute, nMute ? 1.0f : 0.0f); }
    HRESULT GetPhase(int* pnPhase) override { return GetInt(kParamPhase, pnPhase); }
    HRESULT SetPhase(int nPhase) override { return Set(kParamPhase, nPhase ? 1.0f : 0.0f); }
    HRESULT GetAttenuatorRange(float* pfMin, float* pfMax) override { return Range(kParamAttenuator, pfMin, pfMax); }
    HRESULT GetAttenuator(float* pfGain) override { return Get(kParamAttenuator, pfGain); }
    HRESULT SetAttenuator(float fGain) override { return Set(kParamAttenuator, fGain); }
    // Metering is addressed to the whole system, not to this strip, so switching it through one
    // channel or bus changes what GetMetering reports on all of them.
    HRESULT SetMetering(BOOL bOn) override
    {
        return m_pParts->pLink->SetValue({kTargetSystem, 0, 0, 0, kParamMetering}, bOn ? 1.0f : 0.0f);
    }
    HRESULT GetMetering(BOOL* pbOn) override
    {
        float f = 0;
        const HRESULT hr = m_pParts->pLink->GetValue({kTargetSystem, 0, 0, 0, kParamMetering}, &f);
        return SUCCEEDED(hr) ? OutValue(f != 0 ? TRUE : FALSE, pbOn) : hr;
    }
    // The count is cut to the strip's metered channels: asking for eight levels on a two-channel
    // strip requests two.
    HRESULT ReadLevels(int nCount, float* pfLevels, int* pnRead) override
    {
        return m_pParts->pLink->ReadLevels(m_address, std::min(nCount, Strip().nMeterChannels), pfLevels, pnRead);
    }

    HRESULT GetMaxCount(int* pnMax) override { return OutValue(Strip().nMaxInserts, pnMax); }
    // Copies the caller's UTF-16 texts into UTF-8 strings, with null taken as empty, so nothing of
    // pInfo is needed afterwards. A negative position means the front of the chain; an upper limit
    // is left to the link.
    HRESULT Insert(int nPosition, const QRVXINSERTINFO* pInfo) override
    {
        if (!pInfo)
            return E_POINTER;
        CInsert insert;
        insert.clsid = pInfo->clsid;
        insert.strDescription = pInfo->pszDescription ? Utf16ToUtf8(pInfo->pszDescription) : std::string();
        insert.strName = pInfo->pszName ? Utf16ToUtf8(pInfo->pszName) : std::string();
        insert.bFixed = pInfo->bFixed != 0;
        return m_pParts->pLink->Insert(m_address, std::max(nPosition, 0), insert);
    }
    HRESULT Remove(int nIndex, int nCount) override { return m_pParts->pLink->Remove(m_address, nIndex, nCount); }
    HRESULT GetCount(int* pnCount) override { return OutValue(static_cast<int>(Strip().inserts.size()), pnCount); }
    // The structure and its two strings are three separate task-memory blocks, and all three pass
    // to the caller to free.
    HRESULT GetInfo(int nIndex, QRVXINSERTINFO** ppInfo) override
    {
        if (!ppInfo)
            return E_POINTER;
        *ppInfo = nullptr;
        // The strip is copied once, so that the bounds check and the fields read below refer to
        // the same state of the chain.
        const CStrip strip = Strip();
        if (nIndex < 0 || nIndex >= static_cast<int>(strip.inserts.size()))
            return E_INVALIDARG;
        const CInsert& insert = strip.inserts[static_cast<std::size_t>(nIndex)];
        auto* pInfo = static_cast<QRVXINSERTINFO*>(CoTaskMemAlloc(sizeof(QRVXINSERTINFO)));
        if (!pInfo)
            return E_OUTOFMEMORY;
        pInfo->clsid = insert.clsid;
        pInfo->pszDescription = DupUtf8(insert.strDescription);
        pInfo->pszName = DupUtf8(insert.strName);
        pInfo->bFixed = insert.bFixed ? 1 : 0;
        *ppInfo = pInfo;
        return S_OK;
    }
    // Creates a new object at every call, so two calls for one position do not give the same
    // pointer. The creation reference goes to the caller.
    HRESULT GetObject(int nIndex, IUnknown** ppObject) override
    {
        if (!ppObject)
            return E_POINTER;
        *ppObject = nullptr;
        if (nIndex < 0 || nIndex >= static_cast<int>(Strip().inserts.size()))
            return E_INVALIDARG;
        CAddress a = m_address;
        a.nSub = nIndex;
        *ppObject = static_cast<IMediaParams*>(new CInsertObject(m_pParts->pLink, a));
        return S_OK;
    }

protected:
    CStripObject(PartsPtr pParts, CAddress address) : m_pParts(std::move(pParts)), m_address(address) {}

    // Returns a copy because StripAt points into the local description, which dies with this call.
    // A strip that is no longer described comes back as a default one, so getters built on this
    // answer with defaults instead of failing.
    CStrip Strip() const
    {
        const CDescription d = m_pParts->pLink->GetDescription();
        const CStrip* pStrip = StripAt(d, m_address);
        return pStrip ? *pStrip : CStrip();
    }
    // Builds a value's address within this strip. The sub index is 0 for the strip's own controls
    // and the bus index for sends: the level from channel 5 to bus 2 is target channel, index 5,
    // sub 2, item 0.
    CAddress At(BYTE nParam, int nSub = 0) const { return {m_address.nTarget, m_address.nIndex, nSub, 0, nParam}; }
    HRESULT Get(BYTE nParam, float* pf, int nSub = 0) const { return m_pParts->pLink->GetValue(At(nParam, nSub), pf); }
    // Reads the float and drops its fraction. When the link fails, the error is returned and the
    // output is not written.
    HRESULT GetInt(BYTE nParam, int* pn, int nSub = 0) const
    {
        float f = 0;
        const HRESULT hr = Get(nParam, &f, nSub);
        return SUCCEEDED(hr) ? OutValue(static_cast<int>(f), pn) : hr;
    }
    HRESULT Set(BYTE nParam, float f, int nSub = 0) { return m_pParts->pLink->SetValue(At(nParam, nSub), f); }
    HRESULT Range(BYTE nParam, float* pfMin, float* pfMax, int nSub = 0) const
    {
        return m_pParts->pLink->GetRange(At(nParam, nSub), pfMin, pfMax);
    }

    PartsPtr m_pParts;
    const CAddress m_address;
};

class CBusObject final : public CStripObject<IQrvxBus, IQrvxBalance>
{
public:
    CBusObject(PartsPtr pParts, int nIndex) : CStripObject(std::move(pParts), {kTargetBus, nIndex, 0, 0, 0}) {}
    HRESULT GetBalanceRange(float* pfMin, float* pfMax) override { return Range(kParamBalance, pfMin, pfMax); }
    HRESULT SetBalance(float fBalance) override { return Set(kParamBalance, fBalance); }
    HRESULT GetBalance(float* pfBalance) override { return Get(kParamBalance, pfBalance); }
};

// Makes new objects at each call, so the same bus can be represented by several pointers. Code
// that needs to recognise a bus must go by its index, as the send methods do. The caller owns one
// reference to each.
std::vector<IQrvxBus*> MakeBuses(const PartsPtr& pParts, const std::vector<int>& indexes)
{
    std::vector<IQrvxBus*> buses;
    for (int n : indexes)
        buses.push_back(new CBusObject(pParts, n));
    return buses;
}

// Combines the strip's controls with the choice of a source and adds the sends. Each send method
// names its bus by object, and IndexOf turns that object into the sub index of the address.
class CChannelObject final : public CStripObject<IQrvxChannel, IQrvxSourceSelect>, private CSourceSelectPart
{
public:
    // The shared pointer is copied into both bases. Moving it into the first would leave the
    // second with an empty one.
    CChannelObject(PartsPtr pParts, int nIndex)
        : CStripObject(pParts, {kTargetChannel, nIndex, 0, 0, 0}),
          CSourceSelectPart(pParts, {kTargetChannel, nIndex, 0, 0, kParamSource})
    {
    }
    HRESULT GetSendRange(IQrvxBus* pBus, float* pfMin, float* pfMax) override
    {
        return Range(kParamSendLevel, pfMin, pfMax, IndexOf(pBus));
    }
    HRESULT GetSendLevel(IQrvxBus* pBus, float* pf) override { return Get(kParamSendLevel, pf, IndexOf(pBus)); }
    HRESULT SetSendLevel(IQrvxBus* pBus, float f) override { return Set(kParamSendLevel, f, IndexOf(pBus)); }
    HRESULT GetSendMute(IQrvxBus* pBus, int* pn) override { return GetInt(kParamSendMute, pn, IndexOf(pBus)); }
    HRESULT SetSendMute(IQrvxBus* pBus, int n) override { return Set(kParamSendMute, n ? 1.0f : 0.0f, IndexOf(pBus)); }
    HRESULT GetSendPan(IQrvxBus* pBus, float* pf) override { return Get(kParamSendPan, pf, IndexOf(pBus)); }
    HRESULT SetSendPan(IQrvxBus* pBus, float f) override { return Set(kParamSendPan, f, IndexOf(pBus)); }
    HRESULT GetSendPrePost(IQrvxBus* pBus, int* pn) override { return GetInt(kParamSendPrePost, pn, IndexOf(pBus)); }
    HRESULT SetSendPrePost(IQrvxBus* pBus, int n) override { return Set(kParamSendPrePost, n ? 1.0f : 0.0f, IndexOf(pBus)); }
    // Lists only the buses this channel has a send to, in the order of its sends, whereas the
    // system's method of the same name lists all buses.
    HRESULT EnumBuses(IEnumQrvxBuses** ppEnum) override
    {
        std::vector<int> indexes;
        for (const CSend& send : Strip().sends)
            indexes.push_back(send.nBus);
        return OutEnum(MakeBuses(m_pParts, indexes), ppEnum);
    }
    HRESULT EnumSources(IEnumQrvxPatchGroups** ppEnum) override { return EnumChoices(ppEnum); }
    HRESULT TestSource(IQrvxPatchGroup* pGroup) override { return TestChoice(pGroup); }
    HRESULT GetSourceCount(int* pnCount) override { return OutValue(static_cast<int>(Choices().size()), pnCount); }
    HRESULT GetSource(IQrvxPatchGroup** ppGroup) override { return CurrentChoice(ppGroup); }
    HRESULT SetSource(IQrvxPatchGroup* pGroup) override { return Choose(pGroup); }
};

class CClockObject final : public CUnknownImpl<IQrvxClockSource, IQrvxNamed>
{
public:
    CClockObject(PartsPtr pParts, int nIndex) : m_pParts(std::move(pParts)), m_nIndex(nIndex) {}
    HRESULT GetIndex(int* pnIndex) override { return OutValue(m_nIndex, pnIndex); }
    HRESULT GetId(GUID* pId) override { return OutValue(GUID{static_cast<DWORD>(m_nIndex), 1, 0, {}}, pId); }
    HRESULT GetName(LPWSTR* ppszName) override { return OutString(Clock().strName, ppszName); }
    HRESULT GetState(DWORD* pdwState) override { return OutValue(DWORD{0}, pdwState); }
    HRESULT GetActive(int* pnActive) override { return OutValue(Clock().nActive, pnActive); }
    HRESULT SetActive(int nActive) override
    {
        return m_pParts->pLink->SetValue({kTargetClock, m_nIndex, 0, 0, kParamClockActive}, nActive ? 1.0f : 0.0f);
    }
    // A clock without varispeed answers E_NOTIMPL before the pointers are looked at. Both pointers
    // are required, so neither value is written unless both can be.
    HRESULT GetVarispeedRange(float* pfFirst, float* pfSecond) override
    {
        const CClock clock = Clock();
        if (!clock.bVarispeed)
            return E_NOTIMPL;
        if (!pfFirst || !pfSecond)
            return E_POINTER;
        *pfFirst = clock.fFirst;
        *pfSecond = clock.fSecond;
        return S_OK;
    }
    HRESULT GetSpeed(float* pfSpeed) override { return OutValue(Clock().fSpeed, pfSpeed); }
    HRESULT SetSpeed(float fSpeed) override
    {
        return m_pParts->pLink->SetValue({kTargetClock, m_nIndex, 0, 0, kParamClockSpeed}, fSpeed);
    }
    HRESULT GetSampleRate(DWORD* pdwRate) override { return OutValue(Clock().dwRate, pdwRate); }

private:
    // Falls back to a default clock when the index is past the current list, which keeps the
    // getters from reading outside it.
    CClock Clock() const
    {
        const CDescription d = m_pParts->pLink->GetDescription();
        return m_nIndex < static_cast<int>(d.clocks.size()) ? d.clocks[static_cast<std::size_t>(m_nIndex)] : CClock();
    }

    PartsPtr m_pParts;
    const int m_nIndex;
};

class COutputObject final : public CUnknownImpl<IQrvxIO, IQrvxNamed, IQrvxSourceSelect>, private CSourceSelectPart
{
public:
    // Here the pointer can be moved, since the source part is its only holder; Output reads the
    // description through that part's member.
    COutputObject(PartsPtr pParts, int nIndex)
        : CSourceSelectPart(std::move(pParts), {kTargetOutput, nIndex, 0, 0, kParamSource}), m_nIndex(nIndex)
    {
    }
    HRESULT GetIndex(int* pnIndex) override { return OutValue(m_nIndex, pnIndex); }
    HRESULT GetId(GUID* pId) override { return OutValue(GUID{static_cast<DWORD>(m_nIndex), 2, 0, {}}, pId); }
    HRESULT GetName(LPWSTR* ppszName) override { return OutString(Output().strName, ppszName); }
    HRESULT GetChannelCount(int* pnChannels) override { return OutValue(Output().nChannels, pnChannels); }
    HRESULT EnumSources(IEnumQrvxPatchGroups** ppEnum) override { return EnumChoices(ppEnum); }
    HRESULT TestSource(IQrvxPatchGroup* pGroup) override { return TestChoice(pGroup); }
    HRESULT GetSourceCount(int* pnCount) override { return OutValue(static_cast<int>(Choices().size()), pnCount); }
    HRESULT GetSource(IQrvxPatchGroup** ppGroup) override { return CurrentChoice(ppGroup); }
    HRESULT SetSource(IQrvxPatchGroup* pGroup) override { return Choose(pGroup); }

private:
    // Returned by value for the same reason as a strip: the description it comes from is local.
    COutput Output() const
    {
        const CDescription d = m_pSelParts->pLink->GetDescription();
        return m_nIndex < static_cast<int>(d.outputs.size()) ? d.outputs[static_cast<std::size_t>(m_nIndex)] : COutput();
    }

    const int m_nIndex;
};

class CEmptyTransports final : public CUnknownImpl<IEnumQrvxTransports>
{
public:
    // Reports the end at once. The item array is never touched, and the fetched count may be null.
    HRESULT Next(ULONG, IQrvxTransport**, ULONG* pnFetched) override
    {
        if (pnFetched)
            *pnFetched = 0;
        return S_FALSE;
    }
    HRESULT Reset() override { return S_OK; }
};

// The saved values: a u32 count, then per value its address (target u8, index, sub and item
// u16, parameter u8) and the value (float), little-endian.
constexpr DWORD kSavedValueBytes = 12;

class CMidiSystem final
    : public CUnknownImpl<IQrvxSystem, IQrvxSystem2, IQrvxProperties, IPersistStream, IPersistStreamInit>
{
public:
    // The patch group objects are made once, in the order of the description, so that an object's
    // place in the vector equals its group index. The list is not rebuilt later, even though the
    // other getters read a fresh description.
    CMidiSystem(REFCLSID clsid, LinkPtr pLink) : m_clsid(clsid), m_pParts(std::make_shared<CSystemParts>())
    {
        m_pParts->pLink = std::move(pLink);
        const CDescription d = m_pParts->pLink->GetDescription();
        for (int i = 0; i < static_cast<int>(d.groups.size()); ++i)
            m_pParts->groups.push_back(new CPatchGroup(i, d.groups[static_cast<std::size_t>(i)]));
    }

    HRESULT GetVersion(DWORD* pdwVersion) override { return OutValue(kVersion, pdwVersion); }
    HRESULT EnumBuses(IEnumQrvxBuses** ppEnum) override
    {
        // Every bus is wanted here, so the list of indexes is simply 0, 1, 2 and so on up to the
        // bus count.
        std::vector<int> indexes(Description().buses.size());
        for (std::size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = static_cast<int>(i);
        return OutEnum(MakeBuses(m_pParts, indexes), ppEnum);
    }
    HRESULT EnumChannels(IEnumQrvxChannels** ppEnum) override
    {
        std::vector<IQrvxChannel*> items;
        for (std::size_t i = 0; i < Description().channels.size(); ++i)
            items.push_back(new CChannelObject(m_pParts, static_cast<int>(i)));
        return OutEnum(std::move(items), ppEnum);
    }
    HRESULT EnumClockSources(IEnumQrvxClockSources** ppEnum) override
    {
        std::vector<IQrvxClockSource*> items;
        for (std::size_t i = 0; i < Description().clocks.size(); ++i)
            items.push_back(new CClockObject(m_pParts, static_cast<int>(i)));
        return OutEnum(std::move(items), ppEnum);
    }
    // Hands out the stored objects with a reference added instead of making new ones. This is what
    // lets callers compare groups by pointer.
    HRESULT EnumPatchGroups(IEnumQrvxPatchGroups** ppEnum) override
    {
        std::vector<IQrvxPatchGroup*> items;
        for (std::size_t i = 0; i < m_pParts->groups.size(); ++i)
            items.push_back(m_pParts->Group(static_cast<int>(i)));
        return OutEnum(std::move(items), ppEnum);
    }
    HRESULT GetChannelCount(int* pnCount) override { return OutValue(static_cast<int>(Description().channels.size()), pnCount); }
    HRESULT GetBusCount(int* pnCount) override { return OutValue(static_cast<int>(Description().buses.size()), pnCount); }
    HRESULT GetSampleRate(DWORD* pdwRate) override { return OutValue(Description().dwSampleRate, pdwRate); }
    // Joins two independent flags, so a mixer that is both changed and metering reports both bits.
    HRESULT GetStatus(DWORD* pdwStatus) override
    {
        const CDescription d = Description();
        return OutValue((d.nDirty ? kQrvxStatusDirty : 0) | (d.nMetering ? kQrvxStatusMetering : 0), pdwStatus);
    }
    HRESULT EnumOutputs(IEnumQrvxIO** ppEnum) override
    {
        std::vector<IQrvxIO*> items;
        for (std::size_t i = 0; i < Description().outputs.size(); ++i)
            items.push_back(new COutputObject(m_pParts, static_cast<int>(i)));
        return OutEnum(std::move(items), ppEnum);
    }

    HRESULT EnumTransports(IEnumQrvxTransports** ppEnum) override
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = new CEmptyTransports;
        return S_OK;
    }

    HRESULT Set(REFGUID, DWORD, const void*, DWORD, const void*, DWORD) override { return E_NOTIMPL; }
    // The sample rate is the one readable property; the instance data is ignored. It is copied
    // with memcpy because the caller's buffer is untyped and need not be aligned for a DWORD.
    HRESULT Get(REFGUID set, DWORD dwId, const void*, DWORD, void* pData, DWORD cbData, DWORD* pcbReturned) override
    {
        if (set != QRVXPROPSETID_System || dwId != QRVXPROPERTY_SampleRate)
            return E_NOTIMPL;
        if (!pData || cbData < sizeof(DWORD))
            return E_POINTER;
        const DWORD dwRate = Description().dwSampleRate;
        std::memcpy(pData, &dwRate, sizeof dwRate);
        if (pcbReturned)
            *pcbReturned = sizeof dwRate;
        return S_OK;
    }
    // The support word is written for unknown properties too, as 0, so the caller finds a defined
    // value beside the E_NOTIMPL.
    HRESULT QuerySupported(REFGUID set, DWORD dwId, DWORD* pdwSupport) override
    {
        const bool bKnown = set == QRVXPROPSETID_System && dwId == QRVXPROPERTY_SampleRate;
        if (pdwSupport)
            *pdwSupport = bKnown ? 1 : 0;
        return bKnown ? S_OK : E_NOTIMPL;
    }

    HRESULT GetClassID(CLSID* pClassID) override { return OutValue(m_clsid, pClassID); }
    HRESULT IsDirty() override { return Description().nDirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    // Matches what Save writes for the current values: 4 bytes of count and 12 per value, so ten
    // values need 124 bytes.
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override
    {
        if (!pcbSize)
            return E_POINTER;
        pcbSize->QuadPart = 4 + kSavedValueBytes * ValuesOf(Description()).size();
        return S_OK;
    }
    HRESULT InitNew() override { return m_pParts->pLink->Reset(); }

private:
    CDescription Description() const { return m_pParts->pLink->GetDescription(); }
    // The dirty mark is kept by the link as a system value and not in this object, so it is
    // cleared by writing 0 to it.
    HRESULT ClearDirty() { return m_pParts->pLink->SetValue({kTargetSystem, 0, 0, 0, kParamDirty}, 0); }

    const CLSID m_clsid;
    PartsPtr m_pParts;
};

// Appends the low nBytes bytes, lowest first, and drops the rest: 0x1234 with two bytes becomes 34
// 12. Shifting keeps the stored order independent of the host.
void PutLe(std::vector<BYTE>& bytes, DWORD dw, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bytes.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

// The reverse of PutLe: it starts at the last byte and shifts upward, so 34 12 gives 0x1234. At
// most four bytes fit in the result.
DWORD GetLe(const BYTE* p, int nBytes)
{
    DWORD dw = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        dw = (dw << 8) | p[i];
    return dw;
}

// Builds the whole block in memory and writes it with one call. The order and widths of the fields
// must match the offsets in Load and add up to kSavedValueBytes.
HRESULT CMidiSystem::Save(IStream* pStm, BOOL fClearDirty)
{
    if (!pStm)
        return E_POINTER;
    const std::vector<std::pair<CAddress, float>> values = ValuesOf(Description());
    std::vector<BYTE> bytes;
    PutLe(bytes, static_cast<DWORD>(values.size()), 4);
    for (const auto& [a, f] : values) {
        DWORD dw = 0;
        // The float's bits are copied unchanged into an integer, so the value survives saving and
        // loading exactly.
        std::memcpy(&dw, &f, sizeof dw);
        PutLe(bytes, a.nTarget, 1);
        PutLe(bytes, static_cast<DWORD>(a.nIndex), 2);
        PutLe(bytes, static_cast<DWORD>(a.nSub), 2);
        PutLe(bytes, static_cast<DWORD>(a.nItem), 2);
        PutLe(bytes, a.nParam, 1);
        PutLe(bytes, dw, 4);
    }
    ULONG cbWritten = 0;
    HRESULT hr = pStm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &cbWritten);
    // A stream may report success after writing only part of the data, so the byte count is
    // checked as well.
    if (SUCCEEDED(hr) && cbWritten != bytes.size())
        hr = E_FAIL;
    // The mark is cleared only after a complete write. A failed save leaves the mixer marked as
    // changed.
    if (SUCCEEDED(hr) && fClearDirty)
        hr = ClearDirty();
    return hr;
}

// Reads and checks the complete block before it sends anything, so a stream that is cut short
// changes no value on the mixer.
HRESULT CMidiSystem::Load(IStream* pStm)
{
    if (!pStm)
        return E_POINTER;
    BYTE count[4];
    ULONG cbRead = 0;
    if (FAILED(pStm->Read(count, sizeof count, &cbRead)) || cbRead != sizeof count)
        return E_FAIL;
    const DWORD dwCount = GetLe(count, 4);
    // A count no stream of ours holds: refused before anything is read or sent.
    if (dwCount > 0x100000)
        return E_FAIL;
    // With the count limited above, the product is at most 12,582,912 and cannot overflow a DWORD.
    std::vector<BYTE> bytes(dwCount * kSavedValueBytes);
    if (FAILED(pStm->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &cbRead)) || cbRead != bytes.size())
        return E_FAIL;
    // Only values that differ go to the mixer; a value the mixer does not have is passed over.
    for (DWORD i = 0; i < dwCount; ++i) {
        const BYTE* p = bytes.data() + i * kSavedValueBytes;
        // The offsets follow Save: target at 0, index at 1, sub at 3, item at 5, parameter at 7
        // and value at 8. The masks force the numbers into 14 bits and the parameter into 7,
        // whatever the stream holds.
        const CAddress a{static_cast<BYTE>(p[0]), static_cast<int>(GetLe(p + 1, 2) & 0x3FFF),
                         static_cast<int>(GetLe(p + 3, 2) & 0x3FFF), static_cast<int>(GetLe(p + 5, 2) & 0x3FFF),
                         static_cast<BYTE>(p[7] & 0x7F)};
        const DWORD dw = GetLe(p + 8, 4);
        float f = 0, fNow = 0;
        std::memcpy(&f, &dw, sizeof f);
        // The dirty and metering values describe the state of the system and are not restored as
        // settings. Reading the current value serves two tests: whether the mixer has this
        // address, and whether there is anything to change.
        if (a.nTarget > kTargetOutput || a.nParam == kParamDirty || a.nParam == kParamMetering ||
            FAILED(m_pParts->pLink->GetValue(a, &fNow)) || fNow == f)
            continue;
        // The first value that cannot be sent ends the load. Those sent before it stay in force,
        // and the dirty mark is not cleared.
        if (const HRESULT hr = m_pParts->pLink->SetValue(a, f); FAILED(hr))
            return hr;
    }
    return ClearDirty();
}

// Creates a system bound to the mixer configured for its class; fails when it does not answer.
class CMidiSystemFactory final : public CUnknownImpl<IClassFactory>
{
public:
    explicit CMidiSystemFactory(int nMixer) : m_nMixer(nMixer) {}
    // Each call opens a link and builds a new system object on it. The output is cleared before
    // anything can fail, so the caller finds null beside every later error.
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        // The engine reads MIDI input only while a play sequence is attached: before that no
        // answer could arrive, and waiting for one would only hold up the caller.
        if (!CTransport::GetPlaySequence())
            return kQrvxNoInput;
        CString strOut, strIn;
        GetQrvxMidiSystemPorts(strOut, strIn, m_nMixer);
        HRESULT hr = S_OK;
        // When no link comes back, hr holds the reason and is passed on to the caller.
        LinkPtr pLink = CQrvxMixerLink::Open(strOut, strIn, &hr);
        if (!pLink)
            return hr;
        CMidiSystem* pSystem = new CMidiSystem(QrvxMidiSystemClsid(m_nMixer), std::move(pLink));
        // The query adds the caller's reference and the Release drops the one from creation. If
        // the interface is not supported, that Release destroys the system and its hold on the
        // link.
        hr = pSystem->QueryInterface(riid, ppv);
        pSystem->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    const int m_nMixer;
};

DWORD g_classCookies[kQrvxMidiSystemCount] = {};     // of the registered class factories; 0 while none

std::string ClassKey(int nMixer)
{
    return "CLSID\\" + GuidToString(QrvxMidiSystemClsid(nMixer));
}

// Gives an empty name when the value is missing, is no string or does not fit the buffer. The
// query is offered one byte less than the buffer, so the text is terminated even if the stored
// data is not.
CString ReadPort(HKEY hKey, const char* pszValue)
{
    char szName[256] = {};
    DWORD cb = sizeof szName - 1;
    DWORD dwType = 0;
    if (RegQueryValueEx(hKey, pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(szName), &cb) != ERROR_SUCCESS ||
        dwType != REG_SZ)
        return CString();
    return CString(szName);
}

}   // namespace

// Derives the class ids by adding the mixer number to the last byte of the base id: mixer 0 has
// the base id itself, and mixer 2 an id whose last byte is higher by 2. The registry entries use
// these ids, so changing the scheme would lose the stored ports.
CLSID QrvxMidiSystemClsid(int nMixer)
{
    CLSID clsid = CLSID_QrvxMidiSystem;
    clsid.Data4[7] = static_cast<BYTE>(clsid.Data4[7] + nMixer);
    return clsid;
}

// The first mixer has the plain name and later ones count from 2, so mixer 1 gets the suffix " 2".
CString QrvxMidiSystemTypeName(int nMixer)
{
    CString strName = kQrvxMidiSystemTypeName;
    if (nMixer > 0)
        strName += (" " + std::to_string(nMixer + 1)).c_str();
    return strName;
}

// May be called again: classes that already have a cookie are passed over. An error other than
// "already registered" stops the loop, and the classes registered before it stay registered.
HRESULT RegisterQrvxMidiSystemClass()
{
    for (int i = 0; i < kQrvxMidiSystemCount; ++i) {
        if (g_classCookies[i] != 0)
            continue;
        CMidiSystemFactory* pFactory = new CMidiSystemFactory(i);
        DWORD dwCookie = 0;
        const HRESULT hr = CoRegisterClassObject(QrvxMidiSystemClsid(i), pFactory, CLSCTX_INPROC_SERVER,
                                                 REGCLS_MULTIPLEUSE, &dwCookie);
        // COM holds its own reference to a registered factory, so ours can go at once. If the
        // registration failed, this destroys the factory.
        pFactory->Release();
        // For a class that was already registered elsewhere the cookie stays 0, so
        // RevokeQrvxMidiSystemClass leaves that registration alone.
        if (SUCCEEDED(hr))
            g_classCookies[i] = dwCookie;
        else if (hr != CO_E_OBJISREG)
            return hr;
    }
    return S_OK;
}

// Setting the cookies back to 0 makes a second call harmless and lets the classes be registered
// again.
void RevokeQrvxMidiSystemClass()
{
    for (DWORD& dwCookie : g_classCookies) {
        if (dwCookie != 0)
            CoRevokeClassObject(dwCookie);
        dwCookie = 0;
    }
}

// Both names are emptied first, so a class without a key gives two empty names, and
// InstallQrvxClassList does not list such a system.
void GetQrvxMidiSystemPorts(CString& strOutPort, CString& strInPort, int nMixer)
{
    strOutPort.Empty();
    strInPort.Empty();
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, ClassKey(nMixer).c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    strOutPort = ReadPort(hKey, "OutPort");
    strInPort = ReadPort(hKey, "InPort");
    RegCloseKey(hKey);
}

// Stores the names where GetQrvxMidiSystemPorts reads them, with null stored as an empty string.
// Only the class's key changes; the list of installed systems follows when InstallQrvxClassList
// next runs, and links already open are not affected.
void SetQrvxMidiSystemPorts(const char* pszOutPort, const char* pszInPort, int nMixer)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, ClassKey(nMixer).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (const auto& [pszValue, pszPort] : {std::pair{"OutPort", pszOutPort}, std::pair{"InPort", pszInPort}}) {
        const std::string str = pszPort ? pszPort : "";
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(str.c_str()),
                      static_cast<DWORD>(str.size() + 1));
    }
    RegCloseKey(hKey);
}
