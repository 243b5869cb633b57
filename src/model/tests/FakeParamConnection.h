#pragma once
// A parameter connection that answers every operation with E_NOTIMPL, for tests that need only
// some of them: derive and override those. Reference counted; made with new.
#include "model/ParamConnection.h"

class CNullParamConnection : public CUnknownImpl<IParamConnection>
{
public:
    HRESULT GetId(GUID*) override { return E_NOTIMPL; }
    HRESULT SetId(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT SetName(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetKind(GUID*) override { return E_NOTIMPL; }
    HRESULT SetKind(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetTarget(GUID*, int*, GUID*) override { return E_NOTIMPL; }
    HRESULT SetTarget(const GUID*, int, const GUID*) override { return E_NOTIMPL; }
    HRESULT GetClass(GUID*, GUID*) override { return E_NOTIMPL; }
    HRESULT SetClass(const GUID*, const GUID*) override { return E_NOTIMPL; }
    HRESULT GetParamId(GUID*, int*) override { return E_NOTIMPL; }
    HRESULT GetLabel(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT SetParamId(const GUID*, int) override { return E_NOTIMPL; }
    HRESULT SetLabel(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT EnableEdit(BOOL) override { return E_NOTIMPL; }
    HRESULT Connect() override { return E_NOTIMPL; }
    HRESULT GetValue(double*) override { return E_NOTIMPL; }
    HRESULT SetValue(double) override { return E_NOTIMPL; }
    HRESULT GetCurrentValue(double*) override { return E_NOTIMPL; }
    HRESULT GetParam(IAutomationParam**) override { return E_NOTIMPL; }
    HRESULT SetParam(IAutomationParam*) override { return E_NOTIMPL; }
    HRESULT GetParamInfo(MP_PARAMINFO*) override { return E_NOTIMPL; }
    HRESULT OnAdvise(IAutomationParam*) override { return E_NOTIMPL; }
    HRESULT OnUnadvise(IAutomationParam*) override { return E_NOTIMPL; }
    HRESULT OnNotify(double) override { return E_NOTIMPL; }
    HRESULT OnReset() override { return E_NOTIMPL; }
    HRESULT OnAddEnvelope(int, MP_ENVELOPE_SEGMENT*, DWORD, DWORD, DWORD, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnFlushEnvelope(LONGLONG, LONGLONG) override { return E_NOTIMPL; }
    HRESULT OnEnableGroup(BOOL) override { return E_NOTIMPL; }
    HRESULT OnEnableRecord(BOOL) override { return E_NOTIMPL; }
    HRESULT OnTransportStart() override { return E_NOTIMPL; }
    HRESULT OnTransportStop() override { return E_NOTIMPL; }
    HRESULT OnPunchIn(LONGLONG, DWORD) override { return E_NOTIMPL; }
    HRESULT OnPunchOut(LONGLONG, DWORD) override { return E_NOTIMPL; }
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { return E_NOTIMPL; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { return E_NOTIMPL; }
    HRESULT IsInDocument(IUnknown*) override { return E_NOTIMPL; }
};
