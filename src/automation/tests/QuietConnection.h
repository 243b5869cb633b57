/*
 * Answers S_OK, with no side effect, to the callbacks a parameter connection receives and to its
 * setup step, so a derived class overrides just the ones it watches. The concrete class passes its
 * own type as TConcrete, which goes on to CParamConnection.
 */
#pragma once
// Test support: a parameter connection whose notifications do nothing, for the tests' probes
// and the benchmarks to override the few they watch.
#include "automation/ParamConnectionTemplate.h"

template <class TConcrete>
class CQuietConnection : public CParamConnection<TConcrete>
{
public:
    // Since the stubs say override, a signature changed in the base stops the build here instead
    // of leaving a stub that is never called.
    HRESULT OnAdvise(IAutomationParam*) override { return S_OK; }
    HRESULT OnUnadvise(IAutomationParam*) override { return S_OK; }
    HRESULT OnNotify(double) override { return S_OK; }
    HRESULT OnReset() override { return S_OK; }
    HRESULT OnAddEnvelope(int, MP_ENVELOPE_SEGMENT*, DWORD, DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT OnFlushEnvelope(LONGLONG, LONGLONG) override { return S_OK; }
    HRESULT OnEnableGroup(BOOL) override { return S_OK; }
    HRESULT OnEnableRecord(BOOL) override { return S_OK; }
    HRESULT OnTransportStart() override { return S_OK; }
    HRESULT OnTransportStop() override { return S_OK; }
    HRESULT OnPunchIn(LONGLONG, DWORD) override { return S_OK; }
    HRESULT OnPunchOut(LONGLONG, DWORD) override { return S_OK; }
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }

protected:
    HRESULT Initialize() override { return S_OK; }
};
