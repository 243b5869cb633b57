#pragma once
// The connection of an envelope stream: the automation document plays, records and asks the
// envelope through it, and it hands every such call to its stream (CPCEDescendent). The
// stream owns it and makes, binds and detaches it (CStream::GetParamConnection,
// AssignEnvelopeTarget, DetachParamConnection).
// Thread: any; the calls it forwards run under its lock, one at a time.
#include "automation/ParamConnectionTemplate.h"
#include "model/EnvelopeDescendent.h"

class CParamConnectionEnvelope final
    : public CParamConnection<CParamConnectionEnvelope, IParamConnectionEnvelope>
{
public:
    // A connection for pStream registered with pHost (a song's automation document); it keeps
    // the stream unreferenced. *ppConnection gets the only reference.
    static HRESULT Create(IUnknown* pHost, CPCEDescendent* pStream, IParamConnection** ppConnection);

    // Answers IParamConnectionEnvelope beside the template's interfaces.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    HRESULT OnAdvise(IAutomationParam* pParam) override;
    HRESULT OnUnadvise(IAutomationParam* pParam) override;
    HRESULT OnNotify(double dValue) override;
    HRESULT OnReset() override;
    HRESULT OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments, DWORD dw1, DWORD dw2,
                          DWORD dw3, DWORD dw4) override;
    HRESULT OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo) override;
    HRESULT OnEnableGroup(BOOL) override { return S_OK; }
    HRESULT OnEnableRecord(BOOL) override { return S_OK; }
    HRESULT OnTransportStart() override;
    HRESULT OnTransportStop() override;
    HRESULT OnPunchIn(LONGLONG nTime, DWORD dwFlags) override;
    HRESULT OnPunchOut(LONGLONG nTime, DWORD dwFlags) override;
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }

    HRESULT GetSegments(LONGLONG nFrom, LONGLONG nTo, int* pCount,
                        MP_ENVELOPE_SEGMENT** ppSegments, int nExisting) override;
    HRESULT GetValueAt(LONGLONG* pTime, double* pValue) override;

    // From now on the connection serves pStream: two streams that exchange their contents
    // exchange their connections too (CStream::Swap).
    void ServeStream(CPCEDescendent* pStream);
    // When the envelope changed since the parameter's other connections last had it (or was
    // never handed over by this call), hands it to them again (the parameter's
    // HandOverEnvelope over the whole span), so that what renders it plays the edit. Called
    // before rendering, never while the envelope is being edited (edits pause playback).
    void HandOverIfEdited();

private:
    friend class CParamConnection<CParamConnectionEnvelope, IParamConnectionEnvelope>;
    explicit CParamConnectionEnvelope(CPCEDescendent* pStream) : m_pStream(pStream) {}
    ~CParamConnectionEnvelope() override = default;

    // The stream binds the connection itself: nothing to set up here.
    HRESULT Initialize() override { return S_OK; }

    CPCEDescendent* m_pStream;   // not counted: the stream owns this connection; guarded by m_lock
    // The stream's edit count when the envelope was last handed over; kNeverHanded before the
    // first hand-over and after the connection was given another stream.
    static constexpr unsigned long long kNeverHanded = ~0ULL;
    std::atomic<unsigned long long> m_nHandedEdits{kNeverHanded};
};

// Before pRenderer renders its parameter's envelope itself (a track's MIDI output, the mute
// connection): every envelope of that parameter that changed since it was last handed over is
// handed over again. Nothing when pRenderer has no parameter.
void TakeEditedEnvelopes(IParamConnection* pRenderer);
