/*
 * Supplies a do-nothing body for the notifications of a parameter connection, on top of the shared
 * connection template. Each body ignores its arguments and returns S_OK, so the caller sees
 * success for an event that was dropped.
 */
#pragma once
// A parameter connection whose notifications do nothing, for the connections that heed only a
// few of them (and the tests' probes) to override those.
#include "automation/ParamConnectionTemplate.h"

template <class TConcrete, class TInterface = IParamConnection>
class CQuietConnection : public CParamConnection<TConcrete, TInterface>
{
public:
    // A derived class must repeat a signature exactly to replace one of these; marking its version
    // override makes the compiler reject a mismatch.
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
    // Set-up succeeds with nothing done; a class with state to prepare overrides this as well.
    HRESULT Initialize() override { return S_OK; }
};
