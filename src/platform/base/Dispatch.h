#pragma once
// IDispatch, the base of the event and control interfaces that outside components define. The
// program never calls through it by name: components and sinks answer its operations, mostly
// with E_NOTIMPL, and callers use the interfaces' own operations.
// Thread: as the implementing object says.
#include "platform/base/Unknown.h"
#include "platform/base/Variant.h"

using LCID = DWORD;
using DISPID = LONG;

struct ITypeInfo;
struct DISPPARAMS;
struct EXCEPINFO;

struct IDispatch;
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
template <> inline constexpr IID IidOf<IDispatch> = IID_IDispatch;

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};
