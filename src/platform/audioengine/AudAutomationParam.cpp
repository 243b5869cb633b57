/*
 * Holds each automation parameter's current value, a number from 0 to 1, and carries every change
 * to the connections attached to it and to the other members of its group. A value arrives by
 * SetValueFrom, which tells the connections and then has the group move its members, or by
 * PlayEnvelope, which reads it from an attached envelope and leaves the group alone. Connection,
 * envelope and member lists are immutable snapshots: a change builds a new list and swaps it in
 * under the lock, and readers walk their copy with no lock held, so a called object may call back.
 * A parameter and its group hold references to each other until RemoveParam or DropMembers parts
 * them.
 */
#include "platform/audioengine/AudAutomationParam.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/audioengine/AudEnumItems.h"
#include "platform/base/TaskMem.h"

namespace {

// Both ends are allowed. NaN fails both comparisons, so it is refused as out of range.
bool InUnitRange(double dValue)
{
    return dValue >= 0.0 && dValue <= 1.0;
}

// The list is const once made, so threads can share it without a lock; changing membership means
// building another one.
template <class Item>
std::shared_ptr<const CRefList<Item>> MakeRefList(std::vector<Item*> items)
{
    return std::make_shared<const CRefList<Item>>(std::move(items));
}

// pConnection's envelope interface (a reference), or null when it is no envelope connection.
IParamConnectionEnvelope* EnvelopeOf(IParamConnection* pConnection)
{
    IParamConnectionEnvelope* pEnvelope = nullptr;
    if (FAILED(pConnection->QueryInterface(IID_IParamConnectionEnvelope, reinterpret_cast<void**>(&pEnvelope))))
        return nullptr;
    return pEnvelope;
}

}   // namespace

// Descriptions -----------------------------------------------------------------------------

bool CParamDescription::FromConnection(IParamConnection* pConnection, CParamDescription* pOut)
{
    // Works on a local copy, so *pOut stays untouched on failure. All three calls must succeed,
    // and a connection that answers with nothing but default fields counts as having no
    // description.
    CParamDescription d;
    if (FAILED(pConnection->GetTarget(&d.type, &d.nIndex, &d.instance)) ||
        FAILED(pConnection->GetClass(&d.category, &d.classId)) ||
        FAILED(pConnection->GetParamId(&d.paramId, &d.nNumber)) || d == CParamDescription())
        return false;
    *pOut = d;
    return true;
}

// The wildcards count in wanted alone: a null GUID, kAnyTargetIndex or kAnyParamNumber there
// accepts whatever this description holds. A null GUID on this side matches only a wanted one that
// is null too, so swapping the two descriptions can change the answer.
bool CParamDescription::Matches(const CParamDescription& wanted) const
{
    auto same = [](REFGUID want, REFGUID have) { return want == GUID_NULL || want == have; };
    return same(wanted.type, type) && (wanted.nIndex == kAnyTargetIndex || wanted.nIndex == nIndex) &&
           same(wanted.instance, instance) && same(wanted.category, category) &&
           same(wanted.classId, classId) && same(wanted.paramId, paramId) &&
           (wanted.nNumber == kAnyParamNumber || wanted.nNumber == nNumber);
}

// Parameters -------------------------------------------------------------------------------

CAudAutomationParam* CAudAutomationParam::Create(REFGUID id)
{
    return new (std::nothrow) CAudAutomationParam(id);
}

// Null for a null pointer or for an object of another class. The result carries no new reference,
// so the caller's hold on pParam must outlast its use.
CAudAutomationParam* CAudAutomationParam::From(IUnknown* pParam)
{
    return dynamic_cast<CAudAutomationParam*>(pParam);
}

// Gives back the reference ExchangeGang took. A group's member list holds its parameters, so no
// group still lists this one when it goes.
CAudAutomationParam::~CAudAutomationParam()
{
    if (m_pGang)
        m_pGang->Release();
}

std::shared_ptr<const CRefList<IParamConnection>> CAudAutomationParam::Connections() const
{
    std::lock_guard lock(m_lock);
    return m_pConnections;
}

// Edits nest, and only the outermost pair is a gesture: for Begin, Begin, End, End the depth runs
// 1, 2, 1, 0, and the envelopes hear the punch in at the first call and the punch out at the last.
HRESULT CAudAutomationParam::BeginEdit()
{
    if (m_nEditDepth.fetch_add(1) == 0)
        TellGesture(true);
    return S_OK;
}

HRESULT CAudAutomationParam::EndEdit()
{
    // A plain decrement could take the depth below zero on an unmatched call. The loop lowers it
    // only from a value it has seen to be non-zero; a failed exchange reloads nDepth, so the zero
    // test runs again.
    int nDepth = m_nEditDepth.load();
    do {
        if (nDepth == 0)
            return E_UNEXPECTED;
    } while (!m_nEditDepth.compare_exchange_weak(nDepth, nDepth - 1));
    if (nDepth == 1)
        TellGesture(false);
    return S_OK;
}

// Gestures reach the envelopes only while the transport records and this parameter is armed. The
// state is copied under the lock and used after it, so the envelopes are called with no lock held
// and the state lives through the calls.
void CAudAutomationParam::TellGesture(bool bBegin)
{
    std::shared_ptr<const CAutomationTransportState> pState;
    {
        std::lock_guard lock(m_lock);
        pState = m_pTransport;
    }
    if (!pState || !pState->bRecording.load() || !m_bArmed.load())
        return;
    const LONGLONG rtNow = pState->rtNow.load();
    constexpr DWORD kGesture = CAutomationTransportState::kGesturePunch;
    ForEachEnvelope([&](IParamConnection* pEnvelope) {
        if (bBegin)
            pEnvelope->OnPunchIn(rtNow, kGesture);
        else
            pEnvelope->OnPunchOut(rtNow, kGesture);
    });
}

void CAudAutomationParam::SetTransportState(std::shared_ptr<const CAutomationTransportState> pState)
{
    std::lock_guard lock(m_lock);
    m_pTransport = std::move(pState);
}

bool CAudAutomationParam::IsEnvelope(IParamConnection* pConnection)
{
    IParamConnectionEnvelope* pEnvelope = EnvelopeOf(pConnection);
    if (pEnvelope)
        pEnvelope->Release();
    return pEnvelope != nullptr;
}

namespace {

// Such a connection is passed over by PlayEnvelope's notifications, as the envelopes themselves
// are.
bool RendersEnvelope(IParamConnection* pConnection)
{
    IParamConnection* pRenderer = nullptr;
    if (FAILED(pConnection->QueryInterface(IID_IParamConnectionRendersEnvelope,
                                           reinterpret_cast<void**>(&pRenderer))))
        return false;
    pRenderer->Release();
    return true;
}

}   // namespace

bool CAudAutomationParam::PlayedValueOf(const CEnvelopeList& envelopes, LONGLONG rtTime, double* pValue)
{
    // Only a node covering the time, or one still ahead, gives a value: past the last node
    // (S_FALSE) the parameter keeps the value it reached.
    for (IParamConnectionEnvelope* pEnvelope : envelopes.items) {
        // GetValueAt may write to the time it is given, so each envelope gets a fresh copy. An
        // envelope whose answer is not S_OK or lies outside 0 to 1 is passed over for the next
        // one; *pValue means something only when the result is true.
        LONGLONG rt = rtTime;
        if (pEnvelope->GetValueAt(&rt, pValue) == S_OK && InUnitRange(*pValue))
            return true;
    }
    return false;
}

bool CAudAutomationParam::PlayedEnvelopeValue(LONGLONG rtTime, double* pValue) const
{
    if (!FollowsEnvelopes())
        return false;
    const auto pEnvelopes = Envelopes();
    return pEnvelopes && PlayedValueOf(*pEnvelopes, rtTime, pValue);
}

std::shared_ptr<const CAudAutomationParam::CEnvelopeList> CAudAutomationParam::Envelopes() const
{
    std::lock_guard lock(m_lock);
    return m_pEnvelopes;
}

// The caller holds m_lock and keeps its own pointer to the old list, so that the list's references
// are released after the lock is let go. An empty list is stored as null. The change count moves
// because an envelope joined or left.
void CAudAutomationParam::ReplaceEnvelopes(std::vector<IParamConnectionEnvelope*> envelopes)
{
    m_pEnvelopes = envelopes.empty() ? nullptr : MakeRefList(std::move(envelopes));
    if (m_pTransport)
        m_pTransport->nParamsChanged.fetch_add(1);
}

// Unlike SetOwnValue it does not raise m_nSetCount and does not involve the group, so a played
// value stays distinguishable from a set one.
bool CAudAutomationParam::PlayEnvelope(LONGLONG rtTime)
{
    const auto pConnections = Connections();
    double dValue = 0.0;
    if (!pConnections || !PlayedEnvelopeValue(rtTime, &dValue))
        return false;
    // The value goes in before the flag that announces it, so a thread that acquires the flag as
    // true does not read a value from before the first one.
    m_dValue.store(dValue, std::memory_order_release);
    m_bHasValue.store(true, std::memory_order_release);
    // Windows may overlap a little; only a jump back beyond the spacing (a loop, a locate)
    // tells the connections at once.
    const LONGLONG rtLast = m_rtLastPlayNotify.load();
    // The value is already stored here, so this thins out only the notifications. The first play
    // has no earlier time to measure from and tells the connections at once.
    if (rtLast != kNeverPlayed && std::llabs(rtTime - rtLast) < kPlayNotifySpacing)
        return true;
    m_rtLastPlayNotify.store(rtTime);
    for (IParamConnection* pConnection : pConnections->items) {
        if (!IsEnvelope(pConnection) && !RendersEnvelope(pConnection))
            pConnection->OnNotify(dValue);
    }
    return true;
}

// The connections hear OnEnableRecord only on a real change. The exchange yields the earlier
// setting in one step, so of two threads arming at once just one tells them and the other returns
// S_FALSE.
HRESULT CAudAutomationParam::SetRecordArm(BOOL bArm)
{
    if (m_bArmed.exchange(bArm != FALSE) == (bArm != FALSE))
        return S_FALSE;
    if (const auto pConnections = Connections()) {
        for (IParamConnection* pConnection : pConnections->items)
            pConnection->OnEnableRecord(bArm != FALSE);
    }
    return S_OK;
}

HRESULT CAudAutomationParam::IsRecordArmed()
{
    return m_bArmed.load() ? S_OK : S_FALSE;
}

HRESULT CAudAutomationParam::SetPlaybackEnabled(BOOL bOn)
{
    return m_bPlayback.exchange(bOn != FALSE) == (bOn != FALSE) ? S_FALSE : S_OK;
}

HRESULT CAudAutomationParam::IsPlaybackEnabled()
{
    return m_bPlayback.load() ? S_OK : S_FALSE;
}

// With no sender to leave out, every connection hears the new value.
HRESULT CAudAutomationParam::SetValue(LONG, double dValue)
{
    return SetValueFrom(nullptr, dValue);
}

// S_FALSE with 0.0 means that no value was ever given, which sets it apart from a real value of 0.
HRESULT CAudAutomationParam::GetValue(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    const bool bHas = HasValue();
    *pValue = bHas ? Value() : 0.0;
    return bHas ? S_OK : S_FALSE;
}

// An envelope's answer wins over the parameter's own value, whether or not the parameter currently
// follows its envelopes.
HRESULT CAudAutomationParam::GetValueAt(LONGLONG rtTime, double* pValue)
{
    if (!pValue)
        return E_POINTER;
    if (GetEnvelopeValue(rtTime, pValue, nullptr))
        return S_OK;
    return GetValue(pValue);
}

// More lenient than PlayedValueOf: past the last node (S_FALSE) the envelope's value still counts,
// and neither range nor playback setting is checked. The first envelope that answers wins.
// *ppEnvelope gets no reference of its own, and both outputs stay untouched when the result is
// false.
bool CAudAutomationParam::GetEnvelopeValue(LONGLONG rtTime, double* pValue,
                                           IParamConnection** ppEnvelope)
{
    const auto pConnections = Connections();
    if (!pConnections)
        return false;
    for (IParamConnection* pConnection : pConnections->items) {
        IParamConnectionEnvelope* pEnvelope = nullptr;
        if (FAILED(pConnection->QueryInterface(IID_IParamConnectionEnvelope,
                                               reinterpret_cast<void**>(&pEnvelope))))
            continue;
        LONGLONG rt = rtTime;
        double dValue = 0.0;
        // 2: the envelope has no nodes and tells nothing.
        const HRESULT hr = pEnvelope->GetValueAt(&rt, &dValue);
        pEnvelope->Release();
        if (SUCCEEDED(hr) && hr != 2) {
            *pValue = dValue;
            if (ppEnvelope)
                *ppEnvelope = pConnection;
            return true;
        }
    }
    return false;
}

HRESULT CAudAutomationParam::GetState(LONG* pnState)
{
    if (!pnState)
        return E_POINTER;
    *pnState = m_nState.load();
    return S_OK;
}

HRESULT CAudAutomationParam::SetState(LONG nState)
{
    m_nState.store(nState);
    return S_OK;
}

HRESULT CAudAutomationParam::GetId(GUID* pId)
{
    if (!pId)
        return E_POINTER;
    *pId = m_id;
    return S_OK;
}

// The steps run in a fixed order: the connection enters the list under the lock, then learns its
// parameter, its group and the envelope segments with the lock free, because these calls may come
// back into the parameter. A connection already listed gives S_FALSE and hears nothing.
HRESULT CAudAutomationParam::Advise(IParamConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    // Read before the lock: the connection takes its own.
    CParamDescription description;
    const bool bDescribed = CParamDescription::FromConnection(pConnection, &description);
    IParamConnectionEnvelope* pJoining = EnvelopeOf(pConnection);
    // Declared outside the locked block so that the replaced lists drop their references only
    // after the lock is released; a last release may run code that needs the lock.
    std::shared_ptr<const CRefList<IParamConnection>> pOld;
    std::shared_ptr<const CEnvelopeList> pOldEnvelopes;
    {
        std::lock_guard lock(m_lock);
        std::vector<IParamConnection*> items;
        if (m_pConnections) {
            items = m_pConnections->items;
            if (std::find(items.begin(), items.end(), pConnection) != items.end()) {
                if (pJoining)
                    pJoining->Release();
                return S_FALSE;
            }
        }
        items.push_back(pConnection);
        auto pNew = MakeRefList(std::move(items));
        pOld = std::exchange(m_pConnections, std::move(pNew));
        if (pJoining) {
            std::vector<IParamConnectionEnvelope*> envelopes;
            if (m_pEnvelopes)
                envelopes = m_pEnvelopes->items;
            envelopes.push_back(pJoining);
            pOldEnvelopes = m_pEnvelopes;
            ReplaceEnvelopes(std::move(envelopes));
        }
        // The first connection that can describe itself names the parameter for good; later ones
        // do not change it, only SetDescription does. If the first to join has no description and
        // the second has one, the second's is taken.
        if (!m_bDescribed && bDescribed) {
            m_description = description;
            m_bDescribed = true;
            if (m_pTransport)
                m_pTransport->nParamsChanged.fetch_add(1);
        }
    }
    if (pJoining)
        pJoining->Release();   // the list holds it
    pConnection->SetParam(this);
    const HRESULT hr = pConnection->OnAdvise(this);
    if (CAudAutomationGang* pGang = PeekGang())
        pConnection->OnGangAdvise(this, pGang);
    // An envelope that attaches gives its segments to the others; a connection that joins an
    // envelope gets them.
    if (IParamConnectionEnvelope* pEnvelope = EnvelopeOf(pConnection)) {
        GiveSegments(pEnvelope, nullptr, 0, kWholeEnvelopeEnd, false);
        pEnvelope->Release();
        TellEnvelopeWatchers(pConnection, true);
    } else if (const auto pList = Connections()) {
        for (IParamConnection* pOther : pList->items) {
            if (IParamConnectionEnvelope* pOtherEnvelope = EnvelopeOf(pOther)) {
                GiveSegments(pOtherEnvelope, pConnection, 0, kWholeEnvelopeEnd, false);
                pOtherEnvelope->Release();
                // One envelope is enough: the first in the list supplies the newcomer, and
                // GiveRemainingEnvelope picks by the same order.
                break;
            }
        }
    }
    return FAILED(hr) ? hr : S_OK;
}

// Hands the stretch from nFrom to nTo out again after an edit of the envelope. The other
// connections flush that stretch before they get the new segments, so removed ones do not linger.
// An envelope that is not attached here is ignored.
void CAudAutomationParam::HandOverEnvelope(IParamConnection* pEnvelopeConnection, LONGLONG nFrom, LONGLONG nTo)
{
    const auto pList = Connections();
    if (!pEnvelopeConnection || !pList ||
        std::find(pList->items.begin(), pList->items.end(), pEnvelopeConnection) == pList->items.end())
        return;
    if (IParamConnectionEnvelope* pEnvelope = EnvelopeOf(pEnvelopeConnection)) {
        GiveSegments(pEnvelope, nullptr, nFrom, nTo, true);
        pEnvelope->Release();
    }
}

// With pTarget only that connection is served, otherwise all that are attached; envelopes are
// skipped, as they are sources. A failed GetSegments counts as no segments, so with bFlush the
// targets end up empty over the range.
void CAudAutomationParam::GiveSegments(IParamConnectionEnvelope* pEnvelope, IParamConnection* pTarget,
                                       LONGLONG nFrom, LONGLONG nTo, bool bFlush)
{
    int nCount = 0;
    MP_ENVELOPE_SEGMENT* pSegments = nullptr;
    if (FAILED(pEnvelope->GetSegments(nFrom, nTo, &nCount, &pSegments, 0)))
        nCount = 0;
    const auto pList = Connections();
    std::vector<IParamConnection*> targets;
    if (pTarget)
        targets.push_back(pTarget);
    else if (pList)
        targets = pList->items;
    for (IParamConnection* pConnection : targets) {
        if (IParamConnectionEnvelope* pOther = EnvelopeOf(pConnection)) {
            pOther->Release();
            continue;
        }
        if (bFlush)
            pConnection->OnFlushEnvelope(nFrom, nTo);
        if (nCount > 0)
            pConnection->OnAddEnvelope(nCount, pSegments, 0, 0, 0, 0);
    }
    // One buffer served every target, and it is freed here, so a target must copy what it wants to
    // keep.
    CoTaskMemFree(pSegments);
}

HRESULT CAudAutomationParam::Unadvise(IParamConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    IParamConnectionEnvelope* pLeaving = EnvelopeOf(pConnection);
    if (pLeaving)
        pLeaving->Release();   // compared only; the connection lists hold it
    // As in Advise, the old lists outlive the lock, and here they also hold what may be the last
    // reference to the leaving connection.
    std::shared_ptr<const CRefList<IParamConnection>> pOld;
    std::shared_ptr<const CEnvelopeList> pOldEnvelopes;
    {
        std::lock_guard lock(m_lock);
        if (!m_pConnections)
            return S_FALSE;
        std::vector<IParamConnection*> items = m_pConnections->items;
        const auto it = std::find(items.begin(), items.end(), pConnection);
        if (it == items.end())
            return S_FALSE;
        items.erase(it);
        auto pNew = items.empty() ? nullptr : MakeRefList(std::move(items));
        pOld = std::exchange(m_pConnections, std::move(pNew));
        if (pLeaving && m_pEnvelopes) {
            std::vector<IParamConnectionEnvelope*> envelopes = m_pEnvelopes->items;
            std::erase(envelopes, pLeaving);
            pOldEnvelopes = m_pEnvelopes;
            ReplaceEnvelopes(std::move(envelopes));
        }
    }
    // pOld keeps the connection alive through its last calls.
    pConnection->SetParam(nullptr);
    // The connection has left the list before it is told, so a change made during this call no
    // longer notifies it. Watchers and the remaining envelope follow, and they too see the list
    // without it.
    pConnection->OnUnadvise(this);
    if (pLeaving) {
        TellEnvelopeWatchers(pConnection, false);
        GiveRemainingEnvelope();
    }
    return S_OK;
}

// Runs after an envelope has left. The first one still attached replaces the whole curve in the
// other connections; with none left they are flushed from end to end, or they would go on holding
// the departed envelope's segments.
void CAudAutomationParam::GiveRemainingEnvelope()
{
    const auto pList = Connections();
    if (!pList)
        return;
    for (IParamConnection* pConnection : pList->items) {
        if (IParamConnectionEnvelope* pEnvelope = EnvelopeOf(pConnection)) {
            GiveSegments(pEnvelope, nullptr, 0, kWholeEnvelopeEnd, true);
            pEnvelope->Release();
            return;
        }
    }
    for (IParamConnection* pConnection : pList->items)
        pConnection->OnFlushEnvelope(0, kWholeEnvelopeEnd);
}

// Only connections that offer the watch interface are told, and the envelope concerned is left
// out, since on attaching it is already in the list.
void CAudAutomationParam::TellEnvelopeWatchers(IParamConnection* pEnvelope, bool bAttached)
{
    const auto pList = Connections();
    if (!pList)
        return;
    for (IParamConnection* pConnection : pList->items) {
        IParamConnectionEnvelopeWatch* pWatch = nullptr;
        if (pConnection == pEnvelope ||
            FAILED(pConnection->QueryInterface(IID_IParamConnectionEnvelopeWatch, reinterpret_cast<void**>(&pWatch))))
            continue;
        if (bAttached)
            pWatch->OnEnvelopeAttached(pEnvelope);
        else
            pWatch->OnEnvelopeDetached(pEnvelope);
        pWatch->Release();
    }
}

// All connections go at once, so nobody remains to receive segments or watch calls, and none are
// made. pOld keeps each connection alive through its last two calls.
void CAudAutomationParam::UnadviseAll()
{
    std::shared_ptr<const CRefList<IParamConnection>> pOld;
    std::shared_ptr<const CEnvelopeList> pOldEnvelopes;
    {
        std::lock_guard lock(m_lock);
        pOld = std::exchange(m_pConnections, nullptr);
        pOldEnvelopes = m_pEnvelopes;
        ReplaceEnvelopes({});
    }
    if (!pOld)
        return;
    for (IParamConnection* pConnection : pOld->items) {
        pConnection->SetParam(nullptr);
        pConnection->OnUnadvise(this);
    }
}

// The enumerator gets the connections of this moment; later Advise and Unadvise calls do not alter
// it.
HRESULT CAudAutomationParam::EnumConnections(IEnumParamConnections** ppEnum)
{
    const auto pConnections = Connections();
    return CAudEnumConnections::Create(pConnections ? pConnections->items
                                                    : std::vector<IParamConnection*>(),
                                       ppEnum);
}

// An out-of-range value is refused before anything changes. dOld has to be read before SetOwnValue
// overwrites it, because a group in mode 1 moves its members by the difference.
HRESULT CAudAutomationParam::SetValueFrom(IParamConnection* pSender, double dValue)
{
    if (!InUnitRange(dValue))
        return E_INVALIDARG;
    const double dOld = Value();
    SetOwnValue(pSender, dValue);
    std::unique_lock lock(m_lock);
    CAudAutomationGang* pGang = m_pGang;
    if (!pGang)
        return S_OK;
    // The reference is taken under the lock, so the group cannot vanish between the two. The lock
    // must be free before Follow, which calls GetLimits on this same parameter and would deadlock
    // on the non-recursive mutex.
    pGang->AddRef();
    lock.unlock();
    pGang->Follow(this, dOld, dValue);
    pGang->Release();
    return S_OK;
}

// Stores and announces a value without involving the group. Follow uses it for the members, so
// that a member's move does not set the group going again.
void CAudAutomationParam::SetOwnValue(IParamConnection* pSender, double dValue)
{
    m_dValue.store(dValue, std::memory_order_release);
    m_bHasValue.store(true, std::memory_order_release);
    m_nSetCount.fetch_add(1, std::memory_order_acq_rel);
    const auto pConnections = Connections();
    if (!pConnections)
        return;
    for (IParamConnection* pConnection : pConnections->items) {
        // The sender already has the value; telling it would echo its own change back.
        if (pConnection != pSender)
            pConnection->OnNotify(dValue);
    }
}

HRESULT CAudAutomationParam::SetActive(BOOL bActive)
{
    m_bActive.store(bActive != FALSE);
    return S_OK;
}

HRESULT CAudAutomationParam::IsActive()
{
    return m_bActive.load() ? S_OK : S_FALSE;
}

HRESULT CAudAutomationParam::GetLimits(double* pLow, double* pHigh)
{
    if (!pLow || !pHigh)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *pLow = m_dLow;
    *pHigh = m_dHigh;
    return S_OK;
}

// Each limit must lie in 0 to 1, but dLow may exceed dHigh: in a mode 2 group such a parameter
// moves against the others.
HRESULT CAudAutomationParam::SetLimits(double dLow, double dHigh)
{
    if (!InUnitRange(dLow) || !InUnitRange(dHigh))
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_dLow = dLow;
    m_dHigh = dHigh;
    return S_OK;
}

HRESULT CAudAutomationParam::GetGang(IAutomationGang** ppGang)
{
    if (!ppGang)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *ppGang = m_pGang;
    if (!m_pGang)
        return S_FALSE;
    m_pGang->AddRef();
    return S_OK;
}

// A parameter has a single target, number 0, and none until it has a description; other requests
// give E_INVALIDARG.
HRESULT CAudAutomationParam::GetTarget(int nTarget, GUID* pParamId, int* pIndex)
{
    if (!pParamId || !pIndex)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    if (nTarget != 0 || !m_bDescribed)
        return E_INVALIDARG;
    *pParamId = m_description.paramId;
    *pIndex = m_description.nNumber;
    return S_OK;
}

bool CAudAutomationParam::GetDescription(CParamDescription* pOut) const
{
    std::lock_guard lock(m_lock);
    if (m_bDescribed)
        *pOut = m_description;
    return m_bDescribed;
}

void CAudAutomationParam::SetDescription(const CParamDescription& description)
{
    std::lock_guard lock(m_lock);
    m_description = description;
    m_bDescribed = true;
    if (m_pTransport)
        m_pTransport->nParamsChanged.fetch_add(1);
}

// Puts back stored state silently: neither connections nor group hear of it. The set count still
// rises, so the restored value counts as a new one. The values are taken unchecked, so the caller
// must have verified the ranges.
void CAudAutomationParam::Restore(bool bHasValue, double dValue, bool bActive, LONG nState,
                                  double dLow, double dHigh)
{
    m_dValue.store(dValue);
    m_bHasValue.store(bHasValue);
    m_nSetCount.fetch_add(1);
    m_bActive.store(bActive);
    m_nState.store(nState);
    std::lock_guard lock(m_lock);
    m_dLow = dLow;
    m_dHigh = dHigh;
}

// Adds no reference, so the result is good for comparing, or for use while something else keeps
// the group alive.
CAudAutomationGang* CAudAutomationParam::PeekGang() const
{
    std::lock_guard lock(m_lock);
    return m_pGang;
}

// Takes a reference to the new group and passes the old one's reference to the caller, who must
// release it. Leaving that to the caller keeps a group's last release out of the lock.
CAudAutomationGang* CAudAutomationParam::ExchangeGang(CAudAutomationGang* pGang)
{
    if (pGang)
        pGang->AddRef();
    std::lock_guard lock(m_lock);
    return std::exchange(m_pGang, pGang);
}

void CAudAutomationParam::TellConnectionsGang(IAutomationGang* pGang, bool bJoin)
{
    const auto pConnections = Connections();
    if (!pConnections)
        return;
    for (IParamConnection* pConnection : pConnections->items) {
        if (bJoin)
            pConnection->OnGangAdvise(this, pGang);
        else
            pConnection->OnGangUnadvise(this, pGang);
    }
}

// Groups -----------------------------------------------------------------------------------

CAudAutomationGang* CAudAutomationGang::Create(int nNumber, LPCWSTR pszName)
{
    return new (std::nothrow) CAudAutomationGang(nNumber, pszName);
}

CAudAutomationGang* CAudAutomationGang::From(IUnknown* pGang)
{
    return dynamic_cast<CAudAutomationGang*>(pGang);
}

CAudAutomationGang::CAudAutomationGang(int nNumber, LPCWSTR pszName)
    : m_nNumber(nNumber), m_name(pszName ? pszName : u"")
{
}

std::shared_ptr<const CRefList<CAudAutomationParam>> CAudAutomationGang::Members() const
{
    std::lock_guard lock(m_lock);
    return m_pMembers;
}

// Needs no lock: the constructor sets the number and no method here changes it.
HRESULT CAudAutomationGang::GetNumber(int* pnNumber)
{
    if (!pnNumber)
        return E_POINTER;
    *pnNumber = m_nNumber;
    return S_OK;
}

std::u16string CAudAutomationGang::Name() const
{
    std::lock_guard lock(m_lock);
    return m_name;
}

// The caller frees the string with CoTaskMemFree. Name makes its copy under the lock, so the
// allocation happens outside it.
HRESULT CAudAutomationGang::GetName(LPWSTR* ppszName)
{
    if (!ppszName)
        return E_POINTER;
    *ppszName = CoTaskMemDupString(Name().c_str());
    return *ppszName ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAudAutomationGang::SetName(LPCWSTR pszName)
{
    if (!pszName)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    m_name = pszName;
    return S_OK;
}

HRESULT CAudAutomationGang::GetColor(COLORREF* pColor)
{
    if (!pColor)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *pColor = m_color;
    return S_OK;
}

HRESULT CAudAutomationGang::SetColor(COLORREF color)
{
    std::lock_guard lock(m_lock);
    m_color = color;
    return S_OK;
}

HRESULT CAudAutomationGang::GetMode(LONG* pnMode)
{
    if (!pnMode)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    *pnMode = m_nMode;
    return S_OK;
}

// The modes decide how Follow moves the members: 0 gives them the leader's value, 1 the same
// change, 2 the same relative position within their own limits.
HRESULT CAudAutomationGang::SetMode(LONG nMode)
{
    if (nMode < 0 || nMode > 2)
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_nMode = nMode;
    return S_OK;
}

// False when there is nothing to do: adding a parameter that is listed or removing one that is
// not. It touches only the list; the parameter's own pointer to its group is the caller's job.
bool CAudAutomationGang::ChangeMembers(CAudAutomationParam* pParam, bool bAdd)
{
    // Declared before the lock so that it is destroyed after it: the old list's references are
    // released with the lock free.
    std::shared_ptr<const CRefList<CAudAutomationParam>> pOld;
    std::lock_guard lock(m_lock);
    std::vector<CAudAutomationParam*> items;
    if (m_pMembers)
        items = m_pMembers->items;
    const auto it = std::find(items.begin(), items.end(), pParam);
    if ((it != items.end()) == bAdd)
        return false;
    if (bAdd)
        items.push_back(pParam);
    else
        items.erase(it);
    auto pNew = items.empty() ? nullptr : MakeRefList(std::move(items));
    pOld = std::exchange(m_pMembers, std::move(pNew));
    return true;
}

// A parameter belongs to one group at a time, so joining this one ends an earlier membership.
// Connections hear OnGangUnadvise for the old group before OnGangAdvise for the new one. The two
// groups' locks are taken one after the other, never together, so opposite moves cannot deadlock.
HRESULT CAudAutomationGang::AddParam(IAutomationParam* pParam)
{
    if (!pParam)
        return E_POINTER;
    CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam);
    if (!pOurs)
        return E_INVALIDARG;
    if (!ChangeMembers(pOurs, true))
        return S_FALSE;
    if (CAudAutomationGang* pOld = pOurs->ExchangeGang(this)) {
        pOld->ChangeMembers(pOurs, false);
        pOurs->TellConnectionsGang(pOld, false);
        pOld->Release();
    }
    pOurs->TellConnectionsGang(this, true);
    return S_OK;
}

// The caller needs its own reference to pParam, because the one in the member list goes before the
// connections are told. A parameter that is not a member gives S_FALSE.
HRESULT CAudAutomationGang::RemoveParam(IAutomationParam* pParam)
{
    if (!pParam)
        return E_POINTER;
    CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam);
    if (!pOurs || !ChangeMembers(pOurs, false))
        return S_FALSE;
    // Only this group's own membership ends here.
    if (pOurs->PeekGang() == this) {
        if (CAudAutomationGang* pOld = pOurs->ExchangeGang(nullptr))
            pOld->Release();
    }
    pOurs->TellConnectionsGang(this, false);
    return S_OK;
}

HRESULT CAudAutomationGang::EnumParams(IEnumAutomationParams** ppEnum)
{
    const auto pMembers = Members();
    std::vector<IAutomationParam*> items;
    if (pMembers)
        items.assign(pMembers->items.begin(), pMembers->items.end());
    return CAudEnumParams::Create(std::move(items), ppEnum);
}

// Moves the other members after the leader went from dOld to dNew. The snapshot keeps them alive
// even if one leaves the group during a notification.
void CAudAutomationGang::Follow(CAudAutomationParam* pLeader, double dOld, double dNew)
{
    const auto pMembers = Members();
    if (!pMembers)
        return;
    LONG nMode = 0;
    GetMode(&nMode);
    double dLow = 0.0;
    double dHigh = 1.0;
    pLeader->GetLimits(&dLow, &dHigh);
    // Mode 2: where the leader stands within its own limits.
    const double dPosition =
        dHigh != dLow ? std::clamp((dNew - dLow) / (dHigh - dLow), 0.0, 1.0) : 0.0;
    for (CAudAutomationParam* pMember : pMembers->items) {
        if (pMember == pLeader)
            continue;
        double dValue = dNew;
        if (nMode == 1) {
            // Keeps the distance between the members until one reaches an end: if the leader goes
            // from 0.5 to 0.7, a member at 0.4 goes to 0.6, but one at 0.9 stops at 1.0 and stands
            // closer to the leader from then on.
            dValue = std::clamp(pMember->Value() + (dNew - dOld), 0.0, 1.0);
        } else if (nMode == 2) {
            double dMemberLow = 0.0;
            double dMemberHigh = 1.0;
            pMember->GetLimits(&dMemberLow, &dMemberHigh);
            // With leader limits 0.2 to 0.6, a new value of 0.3 is position 0.25, which puts a
            // member with limits 0.4 to 0.8 at 0.5.
            dValue = dMemberLow + dPosition * (dMemberHigh - dMemberLow);
        }
        pMember->SetOwnValue(nullptr, dValue);
    }
}

// Breaks the circle of references between group and members, which would otherwise keep both
// alive. The connections are not told. The caller must hold a reference to the group, since the
// members give theirs up here.
void CAudAutomationGang::DropMembers()
{
    std::shared_ptr<const CRefList<CAudAutomationParam>> pOld;
    {
        std::lock_guard lock(m_lock);
        pOld = std::exchange(m_pMembers, nullptr);
    }
    if (!pOld)
        return;
    for (CAudAutomationParam* pMember : pOld->items) {
        // A member that has meanwhile joined another group keeps that one.
        if (pMember->PeekGang() == this) {
            if (CAudAutomationGang* pGang = pMember->ExchangeGang(nullptr))
                pGang->Release();
        }
    }
}
