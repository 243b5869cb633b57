/*
 * Takes calls from the Z-9 control component and passes a checked system-exclusive message on to
 * the device's MIDI output. The IDispatch methods answer E_NOTIMPL, so calls have to come through
 * the interface's own methods. The link notifications and the block send accept their call and do
 * nothing, and the queries give fixed answers: 0 for the value queries, 1 for host readiness. The
 * reference count is the one piece of state, and reaching zero does not end the object's life.
 */
#include "automation/HalbrekZ9CtrlNotify.h"

#include "automation/Z9Device.h"
#include "engine/MidiOutDev.h"

HRESULT CHalbrekZ9CtrlNotify::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // One pointer serves these three ids, because the sink's interface also carries the IUnknown
    // and IDispatch methods.
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IHalbrekZ9CtrlNotify)
        return E_NOINTERFACE;
    *ppvObject = static_cast<IHalbrekZ9CtrlNotify*>(this);
    AddRef();
    return S_OK;
}

ULONG CHalbrekZ9CtrlNotify::AddRef()
{
    return m_cRef.fetch_add(1) + 1;
}

ULONG CHalbrekZ9CtrlNotify::Release()
{
    return m_cRef.fetch_sub(1) - 1;
}

HRESULT CHalbrekZ9CtrlNotify::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT CHalbrekZ9CtrlNotify::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CHalbrekZ9CtrlNotify::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT CHalbrekZ9CtrlNotify::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

HRESULT CHalbrekZ9CtrlNotify::OnLinkOpened()
{
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::OnLinkClosed()
{
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::SendSysx(const BYTE* pData, DWORD dwLength, DWORD, DWORD, DWORD, DWORD)
{
    // The component's buffer goes to the device unread otherwise: a broken frame would leave
    // the device's receiver inside a message.
    if (!pData || dwLength < 2 || dwLength > kMaxSysxBytes || pData[0] != 0xF0 || pData[dwLength - 1] != 0xF7)
        return E_INVALIDARG;
    if (CMidiOutDev* pOutput = GetZ9OutputPort())
        pOutput->SendSysx(pData, dwLength);
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::SendBlock(DWORD, DWORD, DWORD, DWORD, DWORD, const BYTE*, DWORD)
{
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::QueryByPointer(DWORD, const void*, int* pnResult)
{
    // The out pointer is optional: a null one is skipped and the call still succeeds.
    if (pnResult)
        *pnResult = 0;
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::QueryPair(DWORD, DWORD, int* pnResult)
{
    if (pnResult)
        *pnResult = 0;
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::QueryWord(DWORD, int* pnResult)
{
    if (pnResult)
        *pnResult = 0;
    return S_OK;
}

HRESULT CHalbrekZ9CtrlNotify::QueryPairAlt(DWORD dwArg1, DWORD dwArg2, int* pnResult)
{
    return QueryPair(dwArg1, dwArg2, pnResult);
}

HRESULT CHalbrekZ9CtrlNotify::QueryHostReady(int* pnReady)
{
    if (pnReady)
        *pnReady = 1;
    return S_OK;
}
