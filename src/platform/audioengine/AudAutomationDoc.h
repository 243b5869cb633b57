#pragma once
// The automation document of an audio document: where the parameter connections of a song
// (track, clip, bus and effect parameters, controls, envelopes) register, the parameters they
// attach to, the groups those parameters move in, and the record mode that automation
// recording follows. A copy of a song's audio document shares the original's. It saves its
// state into a stream (IPersistStream, IPersistStreamInit), which the work file keeps.
// Thread: any; one lock guards the lists, and no lock is held while a connection, parameter
// or group is called. Reference counted; the audio documents that share it hold one each, and
// every registered connection holds two (its registrar and its locator).
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/DeferredParams.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/audioengine/ParamIndex.h"
#include "platform/base/Persist.h"
#include "platform/base/Unknown.h"

class CAudDocument;
struct IAutomationDoc;
inline constexpr IID IID_IAutomationDoc = {0x6270F4C3, 0x0FC9, 0x11D4,
                                           {0x85, 0x4B, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
template <> inline constexpr IID IidOf<IAutomationDoc> = IID_IAutomationDoc;
// The class of a free-standing automation document (the hardware console keeps its own).
inline constexpr CLSID CLSID_AutomationDoc = {0x6270F4C2, 0x0FC9, 0x11D4,
                                              {0x85, 0x4B, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

struct IAutomationDoc : IUnknown
{
    // Record modes: 0 punch, 1 write from the first touch, 2 keep the last punch window.
    virtual HRESULT GetRecordMode(LONG* pnMode) = 0;
    // E_INVALIDARG, and the mode unchanged, for a mode other than 0, 1 or 2; E_FAIL while the
    // transport records automation.
    virtual HRESULT SetRecordMode(LONG nMode) = 0;
    // The record option the record dialog keeps.
    virtual HRESULT GetRecordOption(LONG* pnOption) = 0;
    virtual HRESULT SetRecordOption(LONG nOption) = 0;
    // The punch window of record mode 2, in 100-nanosecond units.
    virtual HRESULT GetPunchIn(LONGLONG* prtTime) = 0;
    virtual HRESULT SetPunchIn(LONGLONG rtTime) = 0;
    virtual HRESULT GetPunchOut(LONGLONG* prtTime) = 0;
    virtual HRESULT SetPunchOut(LONGLONG rtTime) = 0;
    // Arms (non-zero) or disarms every parameter for recording.
    virtual HRESULT SetAllArm(BOOL bArm) = 0;
    // How many parameters are armed.
    virtual HRESULT GetArmedCount(LONG* pnCount) = 0;
    // Writes every armed parameter's value at the now time into its envelope connections, as
    // a recording of one gesture there. E_FAIL while the transport runs.
    virtual HRESULT Snapshot(LONG nFlag) = 0;
    // 1: envelopes play; 2: parameters keep their own values. E_INVALIDARG for other states.
    virtual HRESULT GetPlaybackState(LONG* pnState) = 0;
    virtual HRESULT SetPlaybackState(LONG nState) = 0;

protected:
    ~IAutomationDoc() = default;
};

struct IAutomationRender;
inline constexpr IID IID_IAutomationRender = {0x2B2EAB00, 0x832E, 0x11D4,
                                              {0x8E, 0xCE, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}};
template <> inline constexpr IID IidOf<IAutomationRender> = IID_IAutomationRender;

// Which kinds of envelopes the mix plays: a flag word of the kinds below, all of them until
// changed (a mixdown leaves kinds out for its render and sets the word back). A kind left out
// mixes at its parameters' own values. The word is not stored with the song.
struct IAutomationRender : IUnknown
{
    enum EFlags : LONG {
        kClips = 0x1,
        kTracks = 0x2,
        kOther = 0x4,
        kBuses = 0x8,
        kEffects = 0x100,
        kFlag200 = 0x200,
        kAll = kClips | kTracks | kOther | kBuses | kEffects | kFlag200
    };
    virtual HRESULT GetFlags(LONG* pnFlags) = 0;
    virtual HRESULT SetFlags(LONG nFlags) = 0;

protected:
    ~IAutomationRender() = default;
};

class CAudAutomationDoc final
    : public CUnknownImpl<IAutomationDoc, IPersistStream, IPersistStreamInit, IParamRegistrar,
                          IParamLocator, IAutomationGangList, IDocParamCollection, IAutomationRender>
{
public:
    // *ppDoc gets a new document with the caller's reference: S_OK, E_POINTER or E_OUTOFMEMORY.
    static HRESULT Create(IAutomationDoc** ppDoc);
    // The automation document of pDoc with a reference for the caller; null without one.
    static CAudAutomationDoc* Of(const CAudDocument* pDoc);

    HRESULT GetRecordMode(LONG* pnMode) override;
    HRESULT SetRecordMode(LONG nMode) override;
    HRESULT GetRecordOption(LONG* pnOption) override;
    HRESULT SetRecordOption(LONG nOption) override;
    HRESULT GetPunchIn(LONGLONG* prtTime) override;
    HRESULT SetPunchIn(LONGLONG rtTime) override;
    HRESULT GetPunchOut(LONGLONG* prtTime) override;
    HRESULT SetPunchOut(LONGLONG rtTime) override;
    HRESULT SetAllArm(BOOL bArm) override;
    HRESULT GetArmedCount(LONG* pnCount) override;
    HRESULT Snapshot(LONG nFlag) override;
    HRESULT GetPlaybackState(LONG* pnState) override;
    HRESULT SetPlaybackState(LONG nState) override;
    HRESULT GetFlags(LONG* pnFlags) override;
    HRESULT SetFlags(LONG nFlags) override;

    // The transport's side, from the thread that runs it. StartTransport: every connection
    // hears OnTransportStart, except envelopes, which hear it (recording begins) only when
    // bRecord and their parameter is armed; each of those then hears, in record mode 2, the
    // punch window (OnPunchIn and OnPunchOut with flag 0), and OnPunchIn at rtStart with the
    // transport's flag. StopTransport: the recording envelopes hear OnPunchOut at rtStop with
    // the transport's flag, then every connection hears OnTransportStop as above.
    HRESULT StartTransport(LONGLONG rtStart, bool bRecord);
    HRESULT StopTransport(LONGLONG rtStop);
    // Every parameter plays its envelope at rtTime (CAudAutomationParam::PlayEnvelope), unless
    // the playback state is 2; rtTime becomes the now time gestures and snapshots use.
    HRESULT PlayEnvelopes(LONGLONG rtTime);
    bool IsRecording() const { return m_pTransport->bRecording.load(); }
    // The parameters, each with a reference for the caller.
    std::vector<CAudAutomationParam*> TakeParams();
    // Changes whenever the parameter list or a parameter's description changes.
    unsigned GetParamsChangeCount() const { return m_pTransport->nParamsChanged.load(); }

    // The stored state, form 2 (the README gives the layout); form 1 held the record mode
    // alone and still loads. A stream of a newer form, cut short or contradicting itself
    // gives E_FAIL and leaves the document empty, as InitNew does.
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;
    // Empties the document: every connection is detached from its parameter, parameters and
    // groups go, the record mode is 0. Registered connections stay registered.
    HRESULT InitNew() override;

    HRESULT Register(IParamConnection* pConnection) override;
    HRESULT Unregister(IParamConnection* pConnection) override;
    HRESULT RemoveForEdit(IParamConnection* pConnection) override;
    HRESULT ReinsertAfterEdit(IParamConnection* pConnection) override;

    HRESULT FindParams(REFGUID id, REFGUID type, int nIndex, REFGUID instance, REFGUID category,
                       REFGUID classId, REFGUID paramId, int nNumber, DWORD dwFlags,
                       IEnumAutomationParams** ppEnum, int* pnCount) override;
    HRESULT CreateParam(REFGUID id, DWORD dwFlags, IAutomationParam** ppParam) override;

    HRESULT EnumGangs(IEnumAutomationGangs** ppEnum) override;
    HRESULT CreateGang(int nNumber, LPCWSTR pszName, IAutomationGang** ppGang) override;

    // The query's owner class is the target type, its owner index the target index (-1: any),
    // its owner kind the category, its index the parameter number.
    HRESULT CountMatches(const CParamQuery& query, int* pnCount) override;
    HRESULT GetMatch(const CParamQuery& query, int nMatch, IAutomationParam** ppParam) override;
    // Every parameter with an envelope that has nodes takes the envelope's value at rtTo and
    // tells its other connections, so controls show the value at the new now time.
    HRESULT OnNowMoved(LONGLONG rtFrom, LONGLONG rtTo) override;
    // The matching parameters leave the document, their connections detached: a bus index is
    // the target index, a referenced bus the parameter number.
    HRESULT RemoveBusConnections(REFGUID ownerKind, REFGUID paramId, int nBusLimit,
                                 DWORD nReferenceLimit) override;

    // The first parameter that matches wanted, else a new one described by description with
    // the value dInitial; with a reference for the caller, null when memory runs out.
    CAudAutomationParam* ProvideParam(const CParamDescription& wanted,
                                      const CParamDescription& description, double dInitial);
    // Takes pParam out of the document: it leaves its group and its connections are detached.
    // S_FALSE when the document does not hold it.
    HRESULT RemoveParam(CAudAutomationParam* pParam);

    // Deferred parameters. Every call that reads, lists, saves, replaces or adds parameters,
    // and the transport's start, first has the deferred holders make theirs, in the order they
    // were deferred, so that everyone sees the parameters as if they had been made at once.
    // Only the thread that deferred them makes them: another thread (the mix, envelope
    // playback) sees the parameters made so far, and the transport's start leaves none
    // deferred while it runs.
    // Defer: S_OK when pHolder is kept to make its parameters later; S_FALSE while the
    // transport runs, when the holder must make them now. Undefer: pHolder leaves the list (a
    // holder that goes before it made them). The holder outlives its entry.
    HRESULT Defer(IDeferredParams* pHolder);
    void Undefer(IDeferredParams* pHolder);
    void MakeDeferredParams();
    // Whether the document holds no parameter; the deferred holders make none for the asking.
    bool HoldsNoParams() const;
    // As InitNew, but the deferred holders stay deferred and make their parameters in the
    // emptied document later: for a caller that knows they made none and has each deferred
    // again in the order it wants them made.
    HRESULT InitNewKeepingDeferred();
    // The songs that share the document close, with their undo steps: nothing can undo a
    // deletion or save them any more, so every deferred holder leaves the list unmade and hears
    // DropDeferredParams. Called before they go, so that freeing them makes nothing only to
    // throw it away. DropDeferredParamsOf does it for the automation document of pDoc.
    void DropDeferredParams();
    static void DropDeferredParamsOf(const CAudDocument* pDoc);

private:
    CAudAutomationDoc() = default;
    ~CAudAutomationDoc() override;

    struct CContent
    {
        LONG nRecordMode = 0;
        LONG nRecordOption = 0;
        LONGLONG rtPunchIn = 0;
        LONGLONG rtPunchOut = 0;
        LONG nPlaybackState = 1;
        LONG nRenderFlags = IAutomationRender::kAll;
        std::vector<CAudAutomationParam*> params;   // counted
        std::vector<CAudAutomationGang*> gangs;     // counted
    };

    std::vector<CAudAutomationParam*> Matching(const CParamDescription& wanted) const;
    // Puts a new parameter (the caller's reference) into the list, under the lock; returns it
    // with a second reference for the caller.
    CAudAutomationParam* Adopt(CAudAutomationParam* pParam);
    // A setting of the content read or written under the lock.
    template <class T>
    HRESULT ReadSetting(T CContent::*pField, T* pOut) const;
    template <class T>
    HRESULT WriteSetting(T CContent::*pField, T value);
    // Tells every connection of every parameter the transport starts (bStart) or stops;
    // envelopes only when they record.
    void TellTransport(const std::vector<CAudAutomationParam*>& params, bool bStart, bool bRecord);
    // Swaps in new content and lets the old go: its parameters lose their connections and
    // groups, then every reference is released (outside the lock).
    void Replace(CContent content);
    static void Discard(CContent& content);
    // Parameters taken out of the list: each leaves its group, loses its connections and is
    // released. Called without the lock.
    static void Detach(const std::vector<CAudAutomationParam*>& removed);
    std::vector<BYTE> Serialize() const;

    mutable std::mutex m_lock;   // guards the fields below, up to the deferral state
    CContent m_content;
    mutable CParamIndex m_index;   // follows m_content.params
    std::map<IParamConnection*, bool> m_registered;   // not counted; true while in an edit phase
    bool m_bDirty = false;
    bool m_bTransportRuns = false;
    std::deque<IDeferredParams*> m_deferred;   // not counted; in the order deferred
    const std::shared_ptr<CAutomationTransportState> m_pTransport =
        std::make_shared<CAutomationTransportState>();
    // Read without the lock, so that a document with nothing deferred costs one load a call.
    std::atomic<bool> m_bAnyDeferred{false};
    std::atomic<std::thread::id> m_deferringThread{};
    bool m_bMakingDeferred = false;   // only the deferring thread reads and writes it
};

// The automation document of a new project, or of a file from before it had one: emptied
// (IPersistStreamInit::InitNew) and given the default groups. A document that answers
// neither the persistence nor the group interface gives E_NOINTERFACE. With bKeepDeferred a
// document of ours empties through CAudAutomationDoc::InitNewKeepingDeferred.
HRESULT InitNewAutomationDocument(IUnknown* pAutomationDoc, bool bKeepDeferred = false);
// When the document has no group yet: groups 1 to 24 named "A" to "X", each with its colour
// (palette-relative). The first failure stops the making and is returned; S_FALSE when
// groups were there.
HRESULT EnsureDefaultAutomationGroups(IUnknown* pAutomationDoc);
// Empties every group, so that groups and parameters no longer hold each other (a document
// going away).
HRESULT DetachAutomationGroups(IUnknown* pAutomationDoc);

// Enters CLSID_AutomationDoc in the class registry, and takes it out; S_FALSE when it already
// is (or is not) there.
HRESULT RegisterAutomationDocClass();
HRESULT RevokeAutomationDocClass();
