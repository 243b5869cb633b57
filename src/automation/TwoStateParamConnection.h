#pragma once
// The connection that ties a track's mute parameter to track-mute commands: its envelope plays
// as mute and unmute commands in the play queue (its decimator part), and a value set while the
// track's song plays has the transport send the track's state again.
// Thread: notifications arrive on the automation document's threads (the play thread among
// them); the connection's lock guards its fields, the decimator's lock the rendering state.
#include "automation/EnvelopeDecimator.h"
#include "automation/ParamConnectionTemplate.h"

class CMidiEventQueue;
class CTrack;

class CTwoStateParamConnection final : public CParamConnection<CTwoStateParamConnection>,
                                       public CEnvelopeSegmentDecimator
{
public:
    // A new connection registered with pDoc (a new id), aggregated by pOuter when given;
    // *ppConnection gets the only reference. E_POINTER for a null out or document.
    static HRESULT Create(CTwoStateParamConnection** ppConnection, IUnknown* pDoc, IUnknown* pOuter = nullptr);

    void SetBypass(BOOL bBypass);
    CTrack* GetTrack();
    void SetTrack(CTrack* pTrack);
    double GetLastValue();
    // Renders ticks nFrom..nTo-1 of the envelope into pQueue (null: nowhere).
    HRESULT RenderTo(CMidiEventQueue* pQueue, LONG nFrom, LONG nTo);

    HRESULT GetParamInfo(MP_PARAMINFO* pInfo) override;
    HRESULT OnNotify(double dValue) override;
    HRESULT OnReset() override { return OnNotify(0.0); }
    HRESULT OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments, DWORD, DWORD, DWORD, DWORD) override;
    HRESULT OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo) override;
    HRESULT OnTransportStop() override;
    HRESULT OnPunchIn(LONGLONG nTime, DWORD dwFlags) override;
    HRESULT OnPunchOut(LONGLONG nTime, DWORD dwFlags) override;
    HRESULT OnAdvise(IAutomationParam*) override { return S_OK; }
    HRESULT OnUnadvise(IAutomationParam*) override { return S_OK; }
    HRESULT OnEnableGroup(BOOL) override { return S_OK; }
    HRESULT OnEnableRecord(BOOL) override { return S_OK; }
    HRESULT OnTransportStart() override { return S_OK; }
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }

protected:
    // Outside a punch, a value on the other side of 0.5 than the last one becomes a mute or
    // unmute command for the track at nTick.
    void Emit(double dValue, LONG nTick, BOOL bForce) override;

private:
    friend class CParamConnection<CTwoStateParamConnection>;
    CTwoStateParamConnection() = default;
    ~CTwoStateParamConnection() override = default;

    HRESULT Initialize() override { return S_OK; }

    // Guarded by the connection's lock.
    BOOL m_bBypass = FALSE;
    CTrack* m_pTrack = nullptr;   // not owned
    BOOL m_bPunchedIn = FALSE;
    LONG m_nPunchInTick = -1;
    LONG m_nPunchOutTick = -1;
    double m_dLastValue = 0.0;
    // Guarded by the decimator's lock.
    CMidiEventQueue* m_pTargetQueue = nullptr;   // not owned
};
