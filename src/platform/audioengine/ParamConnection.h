#pragma once
// A parameter connection: whatever shows, drives or follows one automation parameter of the
// audio engine's automation document (a control on screen, an envelope stream, a MIDI output or
// input, a remote-control binding) implements this interface and registers with that document.
// The connection names the parameter it wants (its target), attaches to it, and is then told of
// every change. Values travel normalised to 0..1.
// The audio engine calls the notifications and the getters, so the slot order, the argument
// lists and the results are fixed; add no slot.
// Declared with the engine, whose automation document calls it; the model and the automation
// subsystem implement it.
// Thread: notifications arrive on the automation document's threads (the play thread among
// them); implementations guard their fields with their own lock and count references with
// interlocked operations.
#include "platform/base/Unknown.h"

struct IAutomationParam;      // a parameter of the automation document
struct IAutomationGang;       // a group (gang) of parameters of the automation document
struct MP_ENVELOPE_SEGMENT;   // an envelope segment in the media-parameter layout
struct MP_PARAMINFO;

struct IParamConnection;
inline constexpr IID IID_IParamConnection = {0x803E1229, 0xF850, 0x11D3,
                                             {0xAD, 0x35, 0x97, 0xFB, 0x22, 0x63, 0x31, 0x63}};
template <> inline constexpr IID IidOf<IParamConnection> = IID_IParamConnection;

struct IParamConnection : IUnknown
{
    virtual HRESULT GetId(GUID* pId) = 0;
    virtual HRESULT SetId(const GUID* pId) = 0;
    // Strings handed out are allocated with the task allocator; the caller frees them.
    virtual HRESULT GetName(LPWSTR* ppszName) = 0;
    virtual HRESULT SetName(LPCWSTR pszName) = 0;
    virtual HRESULT GetKind(GUID* pKind) = 0;
    virtual HRESULT SetKind(const GUID* pKind) = 0;
    // pInstance may be null.
    virtual HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) = 0;
    virtual HRESULT SetTarget(const GUID* pType, int nIndex, const GUID* pInstance) = 0;
    virtual HRESULT GetClass(GUID* pCategory, GUID* pClassId) = 0;
    virtual HRESULT SetClass(const GUID* pCategory, const GUID* pClassId) = 0;
    virtual HRESULT GetParamId(GUID* pParamId, int* pNumber) = 0;
    virtual HRESULT GetLabel(LPWSTR* ppszLabel) = 0;
    virtual HRESULT SetParamId(const GUID* pParamId, int nNumber) = 0;
    virtual HRESULT SetLabel(LPCWSTR pszLabel) = 0;
    virtual HRESULT EnableEdit(BOOL bOn) = 0;
    virtual HRESULT Connect() = 0;
    virtual HRESULT GetValue(double* pValue) = 0;
    virtual HRESULT SetValue(double dValue) = 0;
    virtual HRESULT GetCurrentValue(double* pValue) = 0;
    virtual HRESULT GetParam(IAutomationParam** ppParam) = 0;
    virtual HRESULT SetParam(IAutomationParam* pParam) = 0;
    virtual HRESULT GetParamInfo(MP_PARAMINFO* pInfo) = 0;

    // Notifications.
    virtual HRESULT OnAdvise(IAutomationParam* pParam) = 0;
    virtual HRESULT OnUnadvise(IAutomationParam* pParam) = 0;
    // dValue normalised to 0..1.
    virtual HRESULT OnNotify(double dValue) = 0;
    virtual HRESULT OnReset() = 0;
    virtual HRESULT OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments, DWORD dw1, DWORD dw2,
                                  DWORD dw3, DWORD dw4) = 0;
    virtual HRESULT OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo) = 0;
    virtual HRESULT OnEnableGroup(BOOL bOn) = 0;
    virtual HRESULT OnEnableRecord(BOOL bOn) = 0;
    virtual HRESULT OnTransportStart() = 0;
    virtual HRESULT OnTransportStop() = 0;
    // Times in 100-nanosecond units.
    virtual HRESULT OnPunchIn(LONGLONG nTime, DWORD dwFlags) = 0;
    virtual HRESULT OnPunchOut(LONGLONG nTime, DWORD dwFlags) = 0;
    virtual HRESULT OnGangAdvise(IAutomationParam* pParam, IAutomationGang* pGang) = 0;
    virtual HRESULT OnGangUnadvise(IAutomationParam* pParam, IAutomationGang* pGang) = 0;

    // S_OK when pDocument is the automation document this connection is registered with,
    // S_FALSE when it is another.
    virtual HRESULT IsInDocument(IUnknown* pDocument) = 0;

protected:
    ~IParamConnection() = default;
};

// An envelope stream's connection: the 40 operations above, then the envelope's segments and
// its value at a time, which the automation document asks while it plays.
struct IParamConnectionEnvelope;
inline constexpr IID IID_IParamConnectionEnvelope = {0xDA8CFB52, 0xFAA7, 0x11D3,
                                                     {0x85, 0x43, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
template <> inline constexpr IID IidOf<IParamConnectionEnvelope> = IID_IParamConnectionEnvelope;

struct IParamConnectionEnvelope : IParamConnection
{
    // The segments between two times (100-nanosecond units) appended behind the nExisting
    // records of *ppSegments, which is reallocated with the task allocator when too small;
    // *pCount receives the new total.
    virtual HRESULT GetSegments(LONGLONG nFrom, LONGLONG nTo, int* pCount,
                                MP_ENVELOPE_SEGMENT** ppSegments, int nExisting) = 0;
    // The envelope's value at *pTime (100-nanosecond units).
    virtual HRESULT GetValueAt(LONGLONG* pTime, double* pValue) = 0;

protected:
    ~IParamConnectionEnvelope() = default;
};

// A connection that follows envelopes coming and going on its parameter: after an envelope
// stream's connection joined the parameter or left it, the parameter tells its other
// connections that answer this interface, on the thread that attached or detached it.
struct IParamConnectionEnvelopeWatch;
inline constexpr IID IID_IParamConnectionEnvelopeWatch = {0x2C4F8E61, 0x7B13, 0x4A9D,
                                                          {0x8E, 0x25, 0x61, 0xF0, 0x3B, 0xC7, 0x94, 0xD2}};
template <> inline constexpr IID IidOf<IParamConnectionEnvelopeWatch> = IID_IParamConnectionEnvelopeWatch;

struct IParamConnectionEnvelopeWatch : IParamConnection
{
    virtual HRESULT OnEnvelopeAttached(IParamConnection* pSource) = 0;
    virtual HRESULT OnEnvelopeDetached(IParamConnection* pSource) = 0;

protected:
    ~IParamConnectionEnvelopeWatch() = default;
};

// Answered (with the connection's IParamConnection) by a connection that renders its
// parameter's envelope itself from the segments it is handed (OnAddEnvelope), a track's MIDI
// output or a mute connection: envelope playback never tells it values through OnNotify, so
// nothing reaches its output twice.
inline constexpr IID IID_IParamConnectionRendersEnvelope = {
    0x5E0B7C21, 0x9A4D, 0x4F36, {0xB1, 0x8E, 0x2C, 0x6F, 0x40, 0xD3, 0x95, 0x17}};

// Kinds (GetKind, SetKind) of an envelope stream's connection: the one it has before any binding,
// and the one a stream gives it when it binds it to a parameter.
inline constexpr GUID kUnboundEnvelopeOwner = {0xF35A36A3, 0x276D, 0x11D4,
                                               {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID kStreamEnvelopeOwner = {0xB7BDD95F, 0x001C, 0x11D4,
                                              {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
