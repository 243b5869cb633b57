#pragma once
// The program's event sink, connected to the Z-9 control component's connection point. Its one
// acting operation sends a system-exclusive message the component hands it to the device's
// MIDI output; the rest answer as the component expects.
// Thread: called by the component on its thread; the send goes through the port's thread-safe
// send. The device state owns the sink: Release never deletes it.
#include <atomic>

#include "automation/Z9Interfaces.h"

class CHalbrekZ9CtrlNotify final : public IHalbrekZ9CtrlNotify
{
public:
    // The largest message the sink sends.
    static constexpr DWORD kMaxSysxBytes = 64 * 1024;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    // The count after the release; the object stays.
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    HRESULT OnLinkOpened() override;
    HRESULT OnLinkClosed() override;
    // Only a whole message goes out: pData non-null, at least 2 and at most kMaxSysxBytes
    // bytes, F0 first and F7 last; anything else is E_INVALIDARG and nothing is sent. S_OK,
    // nothing sent, without a device output.
    HRESULT SendSysx(const BYTE* pData, DWORD dwLength, DWORD dwReserved1, DWORD dwReserved2, DWORD dwReserved3,
                     DWORD dwReserved4) override;
    HRESULT SendBlock(DWORD dwArg1, DWORD dwArg2, DWORD dwArg3, DWORD dwArg4, DWORD dwArg5, const BYTE* pData,
                      DWORD dwLength) override;
    HRESULT QueryByPointer(DWORD dwArg, const void* pArg, int* pnResult) override;
    HRESULT QueryPair(DWORD dwArg1, DWORD dwArg2, int* pnResult) override;
    HRESULT QueryWord(DWORD dwArg, int* pnResult) override;
    HRESULT QueryPairAlt(DWORD dwArg1, DWORD dwArg2, int* pnResult) override;
    HRESULT QueryHostReady(int* pnReady) override;

private:
    std::atomic<ULONG> m_cRef{1};
};
