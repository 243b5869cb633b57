#pragma once
// The COM-style runtime: per-thread initialisation, and the registry of the program's
// built-in classes. Each class is registered at start-up with a class factory under its CLSID;
// CoCreateInstance creates objects by CLSID through it. There are no out-of-process or DLL
// servers: every class lives in the program, so context flags are accepted and ignored.
// Thread: all functions may be called from any thread.
#include <new>

#include "platform/base/Unknown.h"

constexpr HRESULT CO_E_OBJISREG = static_cast<HRESULT>(0x800401FB);
constexpr HRESULT CO_E_OBJNOTREG = static_cast<HRESULT>(0x800401FC);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Nothing needs setting up; the calls keep the per-thread count that callers test by the
// result: S_OK for the thread's first call, S_FALSE for a nested one.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();

struct IClassFactory;
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
template <> inline constexpr IID IidOf<IClassFactory> = IID_IClassFactory;

struct IClassFactory : IUnknown
{
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};

// Registers pUnk (normally an IClassFactory) as the class object of rclsid and keeps a
// reference to it until revoked. *lpdwRegister gets the cookie for CoRevokeClassObject.
// CO_E_OBJISREG, nothing changed, when the class is already registered.
HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                              DWORD* lpdwRegister);
// CO_E_OBJNOTREG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD dwRegister);
// The registered class object asked for riid; REGDB_E_CLASSNOTREG when none is registered.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                         void** ppv);
// A new object of a registered class, asked for riid. *ppv is null on failure:
// REGDB_E_CLASSNOTREG for an unknown class, CLASS_E_NOAGGREGATION when pUnkOuter is given
// (no class supports aggregation), else the factory's or QueryInterface's result.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv);

// The class factory of a built-in class T: T is default-constructible, derives from
// CUnknownImpl and answers the interfaces callers ask for.
template <class T>
class CClassFactory : public CUnknownImpl<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        T* pObject = new (std::nothrow) T();
        if (!pObject)
            return E_OUTOFMEMORY;
        const HRESULT hr = pObject->QueryInterface(riid, ppvObject);
        pObject->Release();
        return hr;
    }

    // The classes live in the program itself, which no lock can keep loaded.
    HRESULT LockServer(BOOL) override { return S_OK; }
};
