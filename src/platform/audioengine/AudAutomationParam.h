#pragma once
// The parameters of the automation document and the groups (gangs) they move in.
// A parameter holds a normalised value (or none yet), its active state, automation state and
// group limits, the description that finds it (taken from the first connection advised to it
// unless the document gave one), and its connections. A group holds its members.
// Thread: any. Setting a value notifies the connections on the setting thread; the lists of
// connections and members are replaced whole when they change, so a notification walks a list
// that no one changes under it, allocates nothing and holds no lock while it calls out.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/ParamTargets.h"

// What a parameter answers to: the target a connection names. kAnyTargetIndex and
// kAnyParamNumber stand for no index and no number.
struct CParamDescription
{
    GUID type = GUID_NULL;
    int nIndex = kAnyTargetIndex;
    GUID instance = GUID_NULL;
    GUID category = GUID_NULL;
    GUID classId = GUID_NULL;
    GUID paramId = GUID_NULL;
    int nNumber = kAnyParamNumber;

    // The description of what pConnection names; false when it tells nothing.
    static bool FromConnection(IParamConnection* pConnection, CParamDescription* pOut);
    // Wanted's null GUIDs, index kAnyTargetIndex and number kAnyParamNumber match anything.
    bool Matches(const CParamDescription& wanted) const;
    bool operator==(const CParamDescription&) const = default;
};

class CAudAutomationGang;

// What a document's parameters share with it while the transport runs: whether armed
// parameters record, and the song's now time (100-nanosecond units).
struct CAutomationTransportState
{
    // Flags of the punches envelope connections hear: the transport's and the automation punch
    // window's, and a control gesture's begin and end.
    static constexpr DWORD kTransportPunch = 1;
    static constexpr DWORD kGesturePunch = 2;

    std::atomic<bool> bRecording{false};
    std::atomic<LONGLONG> rtNow{0};
    // Counts the changes of the document's parameter list and of its parameters'
    // descriptions, so that whoever keeps what it found in them (the mix) knows to look again.
    mutable std::atomic<unsigned> nParamsChanged{0};
};

// A list of counted references, replaced whole when it changes.
template <class Item>
struct CRefList
{
    std::vector<Item*> items;
    CRefList() = default;
    explicit CRefList(std::vector<Item*> list) : items(std::move(list))
    {
        for (Item* pItem : items)
            pItem->AddRef();
    }
    CRefList(const CRefList&) = delete;
    CRefList& operator=(const CRefList&) = delete;
    ~CRefList()
    {
        for (Item* pItem : items)
            pItem->Release();
    }
};

class CAudAutomationParam final
    : public CUnknownImpl<IAutomationParam, IAutomationParamLinks, IAutomationParamTargets>
{
public:
    // A new active parameter with one reference for the caller; null when memory runs out.
    static CAudAutomationParam* Create(REFGUID id);
    // The parameter behind pParam when it is one of ours, else null (no reference added).
    static CAudAutomationParam* From(IUnknown* pParam);

    // IAutomationParam. SetValue notifies every connection (nFlag only tells whether the
    // transport plays). GetValueAt asks an attached envelope connection and falls back to the
    // value when there is none or its envelope is empty. EndEdit without BeginEdit gives
    // E_UNEXPECTED. The outermost BeginEdit and EndEdit of an armed parameter, while the
    // transport records, are a control gesture: its envelope connections hear OnPunchIn and
    // OnPunchOut at the now time with flag bit 1.
    HRESULT BeginEdit() override;
    HRESULT EndEdit() override;
    HRESULT SetValue(LONG nFlag, double dValue) override;
    HRESULT GetValue(double* pValue) override;
    HRESULT GetValueAt(LONGLONG rtTime, double* pValue) override;
    HRESULT GetState(LONG* pnState) override;
    HRESULT SetState(LONG nState) override;

    HRESULT GetId(GUID* pId) override;
    HRESULT Advise(IParamConnection* pConnection) override;
    HRESULT Unadvise(IParamConnection* pConnection) override;
    HRESULT EnumConnections(IEnumParamConnections** ppEnum) override;
    HRESULT SetValueFrom(IParamConnection* pSender, double dValue) override;
    HRESULT SetActive(BOOL bActive) override;
    HRESULT IsActive() override;
    HRESULT GetLimits(double* pLow, double* pHigh) override;
    HRESULT SetLimits(double dLow, double dHigh) override;
    HRESULT GetGang(IAutomationGang** ppGang) override;
    HRESULT SetRecordArm(BOOL bArm) override;
    HRESULT IsRecordArmed() override;
    HRESULT SetPlaybackEnabled(BOOL bOn) override;
    HRESULT IsPlaybackEnabled() override;

    // The one target of a described parameter: its parameter id and number.
    HRESULT GetTarget(int nTarget, GUID* pParamId, int* pIndex) override;

    // The document's side.
    const GUID& Id() const { return m_id; }
    bool GetDescription(CParamDescription* pOut) const;
    void SetDescription(const CParamDescription& description);
    bool HasValue() const { return m_bHasValue.load(std::memory_order_acquire); }
    double Value() const { return m_dValue.load(std::memory_order_acquire); }
    // Stored state put back by the document's loader, without notifying anyone.
    void Restore(bool bHasValue, double dValue, bool bActive, LONG nState, double dLow,
                 double dHigh);
    // The value at rtTime of the first attached envelope that has nodes; false when none.
    bool GetEnvelopeValue(LONGLONG rtTime, double* pValue, IParamConnection** ppEnvelope);
    // The envelope of pEnvelope (an attached envelope connection) between nFrom and nTo changed:
    // every other connection that is not an envelope drops what it held there
    // (OnFlushEnvelope) and gets the envelope's segments of that range (OnAddEnvelope), so that
    // what renders the envelope has it. Nothing when pEnvelope is not attached.
    void HandOverEnvelope(IParamConnection* pEnvelope, LONGLONG nFrom, LONGLONG nTo);
    // The span handed over when an envelope attaches or a connection joins one: a week of
    // 100-nanosecond units, longer than any song plays.
    static constexpr LONGLONG kWholeEnvelopeEnd = 7LL * 24 * 3600 * 10000000;
    // The document's transport state; parameters without one never record gestures.
    void SetTransportState(std::shared_ptr<const CAutomationTransportState> pState);
    // Envelope playback at rtTime: the parameter takes its envelope's value there (false, and
    // nothing changes, when it has no envelope with nodes, its playback is off or a user holds
    // it between BeginEdit and EndEdit). Its connections hear the value at most every
    // kPlayNotifySpacing of song time, and at once after playback jumped back; envelopes and
    // the connections that render the envelope themselves never hear it from here.
    bool PlayEnvelope(LONGLONG rtTime);
    static constexpr LONGLONG kPlayNotifySpacing = 40 * 10000;   // 40 ms
    // The envelope's value at rtTime where playback takes it (as PlayEnvelope does: a node
    // covers the time or lies ahead, no user holds the parameter and its playback is on);
    // false elsewhere.
    bool PlayedEnvelopeValue(LONGLONG rtTime, double* pValue) const;
    // The attached envelope connections, in the order they were advised; null without any.
    // The list is replaced whole when it changes (and the document's change count moves), so
    // whoever keeps it reads envelopes without locking the parameter.
    using CEnvelopeList = CRefList<IParamConnectionEnvelope>;
    std::shared_ptr<const CEnvelopeList> Envelopes() const;
    // The value the first of envelopes that has one gives at rtTime (a node covers the time or
    // lies ahead).
    static bool PlayedValueOf(const CEnvelopeList& envelopes, LONGLONG rtTime, double* pValue);
    // A user holds the parameter (between BeginEdit and EndEdit): playback leaves it alone.
    bool IsHeld() const { return m_nEditDepth.load() > 0; }
    // Envelope playback moves the parameter: nobody holds it and its playback is on.
    bool FollowsEnvelopes() const { return !IsHeld() && m_bPlayback.load(); }
    // Counts the values set by anyone but envelope playback (connections, users, loading), so
    // that the mix knows when a value that playback reached was replaced.
    unsigned SetCount() const { return m_nSetCount.load(std::memory_order_acquire); }
    // Playback starts afresh: the next PlayEnvelope tells the connections at once.
    void RestartPlayback() { m_rtLastPlayNotify.store(kNeverPlayed); }
    // Calls fn(connection) for each attached envelope connection.
    template <class Fn>
    void ForEachEnvelope(Fn&& fn)
    {
        const auto pList = Connections();
        if (!pList)
            return;
        for (IParamConnection* pConnection : pList->items) {
            if (IsEnvelope(pConnection))
                fn(pConnection);
        }
    }
    static bool IsEnvelope(IParamConnection* pConnection);
    // Detaches every connection (SetParam null and OnUnadvise each).
    void UnadviseAll();
    // The group, without a reference (valid while the caller holds the group's document).
    CAudAutomationGang* PeekGang() const;
    // Swaps the group pointer (counted) and returns the old one with its reference.
    CAudAutomationGang* ExchangeGang(CAudAutomationGang* pGang);
    // OnGangAdvise (bJoin) or OnGangUnadvise to every connection.
    void TellConnectionsGang(IAutomationGang* pGang, bool bJoin);
    // Sets the value and notifies the connections but not the group: how group members follow.
    void SetOwnValue(IParamConnection* pSender, double dValue);

private:
    explicit CAudAutomationParam(REFGUID id) : m_id(id) {}
    ~CAudAutomationParam() override;

    std::shared_ptr<const CRefList<IParamConnection>> Connections() const;
    // Puts in a new envelope list; under m_lock.
    void ReplaceEnvelopes(std::vector<IParamConnectionEnvelope*> envelopes);
    // A gesture's begin (bBegin) or end, told to the envelopes while armed and recording.
    void TellGesture(bool bBegin);
    // Hands the segments of pEnvelope between nFrom and nTo to pTarget, or to every attached
    // connection but envelopes when pTarget is null; bFlush tells them to drop that range first.
    void GiveSegments(IParamConnectionEnvelope* pEnvelope, IParamConnection* pTarget, LONGLONG nFrom,
                      LONGLONG nTo, bool bFlush);
    // Tells the attached connections that watch envelopes that pEnvelope joined (bAttached) or
    // left the parameter.
    void TellEnvelopeWatchers(IParamConnection* pEnvelope, bool bAttached);
    // After an envelope left: the other connections drop what they held of it and take the
    // segments of the first envelope still attached, so that nothing renders a gone envelope.
    void GiveRemainingEnvelope();

    const GUID m_id;
    mutable std::mutex m_lock;   // guards the fields below it; never held while calling out
    bool m_bDescribed = false;
    CParamDescription m_description;
    double m_dLow = 0.0;
    double m_dHigh = 1.0;
    CAudAutomationGang* m_pGang = nullptr;   // counted
    std::shared_ptr<const CRefList<IParamConnection>> m_pConnections;
    std::shared_ptr<const CEnvelopeList> m_pEnvelopes;   // those of m_pConnections that are envelopes

    std::atomic<double> m_dValue{0.0};
    std::atomic<bool> m_bHasValue{false};
    std::atomic<unsigned> m_nSetCount{0};
    std::atomic<bool> m_bActive{true};
    std::atomic<LONG> m_nState{0};
    std::atomic<int> m_nEditDepth{0};
    std::atomic<bool> m_bArmed{false};
    std::atomic<bool> m_bPlayback{true};
    static constexpr LONGLONG kNeverPlayed = -1;
    std::atomic<LONGLONG> m_rtLastPlayNotify{kNeverPlayed};
    std::shared_ptr<const CAutomationTransportState> m_pTransport;   // guarded by m_lock
};

class CAudAutomationGang final : public CUnknownImpl<IAutomationGang>
{
public:
    // A new group with one reference for the caller; null when memory runs out.
    static CAudAutomationGang* Create(int nNumber, LPCWSTR pszName);
    static CAudAutomationGang* From(IUnknown* pGang);

    HRESULT GetNumber(int* pnNumber) override;
    HRESULT GetName(LPWSTR* ppszName) override;
    HRESULT SetName(LPCWSTR pszName) override;
    HRESULT GetColor(COLORREF* pColor) override;
    HRESULT SetColor(COLORREF color) override;
    HRESULT GetMode(LONG* pnMode) override;
    HRESULT SetMode(LONG nMode) override;
    HRESULT AddParam(IAutomationParam* pParam) override;
    HRESULT RemoveParam(IAutomationParam* pParam) override;
    HRESULT EnumParams(IEnumAutomationParams** ppEnum) override;

    int Number() const { return m_nNumber; }
    std::u16string Name() const;
    // The other members follow pLeader's move from dOld to dNew as the mode says.
    void Follow(CAudAutomationParam* pLeader, double dOld, double dNew);
    // Drops every member without telling their connections (the document is going away).
    void DropMembers();

private:
    CAudAutomationGang(int nNumber, LPCWSTR pszName);
    ~CAudAutomationGang() override = default;

    std::shared_ptr<const CRefList<CAudAutomationParam>> Members() const;
    // Replaces the member list with one that has pParam added (bAdd) or taken out.
    bool ChangeMembers(CAudAutomationParam* pParam, bool bAdd);

    const int m_nNumber;
    mutable std::mutex m_lock;
    std::u16string m_name;
    COLORREF m_color = 0xFF000000;
    LONG m_nMode = 0;
    std::shared_ptr<const CRefList<CAudAutomationParam>> m_pMembers;
};
