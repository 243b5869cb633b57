#pragma once
// MIDI parameter connections: CBaseMidiConnection binds one automation parameter to one kind of
// MIDI message (its curve, the event a normalised value becomes, the stored record every MIDI
// connection is saved and copied in); CMidiOutConnection sends that event whenever the
// parameter changes; CTrackMidiOutConnection does the same for a track's automation through the
// track's port and channel, only while the track's song plays, records punch positions, and
// renders the parameter's envelope during playback (its decimator part).
// Thread: notifications arrive on the automation document's threads (the play thread among
// them). The connection's lock guards its fields; no lock is held across a send. The plain
// setters, the transport and punch notifications take no lock beyond the field they write.
#include <vector>

#include "automation/EnvelopeDecimator.h"
#include "automation/MidiConnectionRecord.h"
#include "automation/QuietParamConnection.h"

class CEvent;
class CFile;
class CMidiEventQueue;
class CTrack;
struct ISmfEventSink;

// A track's MIDI connections: their connection kind.
inline constexpr GUID kTrackMidiConnectionKind = ParamConnectionIds::EngineId(0xB7BDD95A);

// A connection's parameter description: a switch (MPT_BOOL, unit "%") or a level (MPT_FLOAT,
// unit "#"), range 0..1, neutral value the stored value, label the name.
HRESULT FillParamInfo(IParamConnection* pConnection, bool bTwoState, MP_PARAMINFO* pInfo);

class CBaseMidiConnection : public CQuietConnection<CBaseMidiConnection>
{
public:
    enum eMsgType
    {
        kController = 0,
        kRpn = 1,
        kNrpn = 2,
        kSysxByte = 3,         // prefix, one value byte, suffix
        kSysxMsbFirst = 4,     // prefix, value >> 7, value & 0x7F, suffix
        kSysxLsbFirst = 5,     // prefix, value & 0x7F, value >> 7, suffix
        kPitchWheel = 6,
        kNoteToggle = 7,       // input only
        kNoteMomentary = 8,
        kChannelAftertouch = 9,
    };
    // Curves a parameter value passes before it becomes a MIDI value.
    enum eCurve
    {
        kDecibelCurve = 0,
        kLinearCurve = 1,
        kFaderTaper = 2,
    };

    // Plain setters; each returns S_OK. An input connection re-registers around the virtual
    // ones, so its manager files it under the message it now listens to.
    virtual HRESULT SetMsgType(WORD nType);
    virtual HRESULT SetControllerNum(WORD nNumber);
    virtual HRESULT SetNoteKey(WORD nKey);
    virtual HRESULT SetRpnNum(WORD nNumber);
    virtual HRESULT SetNrpnNum(WORD nNumber);
    virtual HRESULT SetChannel(WORD nChannel);
    HRESULT GetChannel(WORD* pChannel);
    // A copy of the message, curve and class fields (the remote-control dialog shows them).
    CMidiConnectionRecord GetMessageRecord();
    virtual HRESULT SetPort(WORD nPort);
    HRESULT SetTriggerValue(LONG nValue);
    // Replace the bytes around a system-exclusive value; E_OUTOFMEMORY when they cannot be
    // copied, E_POINTER for null bytes of a positive length.
    virtual HRESULT SetSysxPrefix(const BYTE* pBytes, int nLength);
    HRESULT SetSysxSuffix(const BYTE* pBytes, int nLength);
    std::vector<BYTE> GetSysxPrefix();
    std::vector<BYTE> GetSysxSuffix();
    HRESULT GetLastValue(double* pValue);
    HRESULT SetLastValue(double dValue);
    LONG GetRemoteMark();
    void SetRemoteMark(LONG bMark);
    void SetSuspended(BOOL bSuspended);
    BOOL IsSuspended();
    // The margin that maps the parameter range onto inset..1-inset of the MIDI range.
    void SetInset(double dInset);

    // Writes the record; a failed write sets *pStatus to the work file's write failure. The
    // result is that of GetValue.
    HRESULT Save(CFile* pFile, int* pStatus);
    // Reads the record (a short read sets *pStatus to 4 and gives E_FAIL) and takes its
    // parameter fields in one edit phase; the result is SetValue's.
    virtual HRESULT Load(CFile* pFile, int* pStatus);
    // Copies this connection into pTarget, which gets the track connections' kind.
    virtual HRESULT CopyTo(CBaseMidiConnection* pTarget);
    // Message kind, number and channel from the parameter id and number; E_UNEXPECTED when the
    // parameter id cannot be read.
    HRESULT SetFromParamType();
    // 1 when the message is the one the parameter id and number name, else 0.
    int MatchesParamType();

    // The output curve; the result is 0..1 (0 for -infinity, NaN, an unknown curve).
    double MapOutputValue(double x);
    // The input curve, from a MIDI value m (0..1) back to a parameter value; 0 for an unknown
    // curve. Not clamped: callers clamp what they hand on.
    double MapInputValue(double m);
    // A parameter value x placed on the MIDI range inside the inset margin, clamped to 0..1.
    static double ApplyInset(double x, double dInset);
    // The event for value x (at time 0, on the connection's channel); *pMapped (may be null)
    // gets the curve's result. E_NOTIMPL, the event untouched, for kind 7 and unknown kinds.
    HRESULT BuildEvent(double x, CEvent* pEvent, double* pMapped);

    HRESULT GetParamInfo(MP_PARAMINFO* pInfo) override;

protected:
    CBaseMidiConnection() = default;
    ~CBaseMidiConnection() override = default;

    HRESULT Initialize() override;
    // The record's class: which fields follow the parameter's.
    virtual EMidiConnectionClass GetRecordClass() const = 0;
    // Sets up a connection its class's Create made: registered with pDoc under a new id,
    // aggregated by pOuter when given, initialised. On failure the object is destroyed.
    static HRESULT Attach(CBaseMidiConnection* pConnection, IUnknown* pDoc, IUnknown* pOuter);

    // The message, curve and class fields; the parameter fields (name ... stored value) are
    // the template's. Guarded by m_lock.
    CMidiConnectionRecord m_record;
    LONG m_bRemoteMark = 0;

private:
    template <class T>
    HRESULT SetField(T CMidiConnectionRecord::*pField, T value)
    {
        Guard lock(m_lock);
        m_record.*pField = value;
        return S_OK;
    }
    HRESULT StoreBytes(std::vector<BYTE> CMidiConnectionRecord::*pField, const BYTE* pBytes, int nLength);
    struct CCurve
    {
        LONG nCurve;
        LONG nFloor;
        LONG nCeiling;
    };
    CCurve GetCurve();
    // The record with the parameter fields read through the getters.
    HRESULT FillParamFields(CMidiConnectionRecord& record);
};

class CMidiOutConnection : public CBaseMidiConnection
{
public:
    // Sends the event for dValue to the connection's port unless suspended; the result is the
    // build's.
    HRESULT OnNotify(double dValue) override;
    // Sends the stored value.
    HRESULT OnReset() override;

protected:
    CMidiOutConnection() = default;
    ~CMidiOutConnection() override = default;

    // Keeps the stored value as the last value.
    HRESULT Initialize() override;
    EMidiConnectionClass GetRecordClass() const override { return EMidiConnectionClass::kBase; }
};

class CTrackMidiOutConnection : public CMidiOutConnection, public CEnvelopeSegmentDecimator
{
public:
    // A new connection registered with pDoc (a new id), initialised; *ppConnection gets the
    // only reference. E_POINTER for a null out or document.
    static HRESULT Create(CTrackMidiOutConnection** ppConnection, IUnknown* pDoc, IUnknown* pOuter = nullptr);

    void SetTrack(CTrack* pTrack);
    void SetSurface(BOOL bSurface);
    void SetBuiltIn(BOOL bBuiltIn);
    BOOL IsBuiltIn();
    void SetTimeOffset(LONG nTicks);
    // Where rendered events go; null: nowhere.
    void SetTargetQueue(CMidiEventQueue* pQueue);
    // Renders ticks nFrom..nTo-1 of the envelope into the targets given, moved by nShift ticks
    // besides the connection's own time offset: S_FALSE while suspended, E_FAIL without a
    // target, else the render's result.
    HRESULT RenderTo(CMidiEventQueue* pQueue, ISmfEventSink* pSink, LONG nShift, LONG nFrom, LONG nTo);
    LONG GetPunchInTick();
    LONG GetPunchOutTick();

    // Only while the track's song is the one playing is the event sent (through that song's
    // output ports); the last value is kept either way.
    HRESULT OnNotify(double dValue) override;
    HRESULT OnTransportStop() override;
    HRESULT OnPunchIn(LONGLONG nTime, DWORD dwFlags) override;
    HRESULT OnPunchOut(LONGLONG nTime, DWORD dwFlags) override;
    HRESULT OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments, DWORD, DWORD, DWORD, DWORD) override;
    HRESULT OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo) override;
    HRESULT CopyTo(CBaseMidiConnection* pTarget) override;
    // A new connection on pDoc with this one copied into it; null on failure.
    CTrackMidiOutConnection* CloneAsTrackOutput(IUnknown* pDoc);

protected:
    CTrackMidiOutConnection() = default;
    ~CTrackMidiOutConnection() override = default;

    EMidiConnectionClass GetRecordClass() const override { return EMidiConnectionClass::kTrackOutput; }
    bool RendersEnvelope() const override { return true; }
    // Outside a punch, values that moved by a MIDI step (or forced ones) go to the target
    // queue as events at nTick plus the time offset.
    void Emit(double dValue, LONG nTick, BOOL bForce) override;

private:
    // The track's channel, else the connection's; 0 when that is no MIDI channel.
    int OutputChannel();

    CTrack* m_pTrack = nullptr;            // not owned
    BOOL m_bSurface = FALSE;
    LONG m_nPunchInTick = -1;
    LONG m_nPunchOutTick = -1;
    CMidiEventQueue* m_pTargetQueue = nullptr;   // not owned
    ISmfEventSink* m_pTargetSink = nullptr;      // not owned
    LONG m_nRenderShift = 0;
    double m_dEmittedValue = 0.0;          // the last value Emit handled
};
