#include "platform/base/Com.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

thread_local int t_initCount = 0;

struct CClassEntry
{
    CLSID clsid;
    IUnknown* pClassObject;     // one reference, released on revoke
    DWORD dwCookie;
};

// s_cs guards s_classes and s_nextCookie; held for the list walk and an AddRef, never across
// QueryInterface or Release (a factory may create objects that look up other classes, and a
// released class object may revoke others).
// The class objects still registered when the process ends (by a program that stops before it
// revokes them, or a tool that never does) are let go with the table, so none is left behind.
struct CClassTable : std::vector<CClassEntry>
{
    ~CClassTable()
    {
        // Moved out first: a class object let go may revoke others.
        const std::vector<CClassEntry> left = std::move(*this);
        for (const CClassEntry& entry : left)
            entry.pClassObject->Release();
    }
};

std::mutex s_cs;
CClassTable s_classes;
DWORD s_nextCookie = 1;

} // namespace

HRESULT CoInitialize(LPVOID pvReserved)
{
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD, DWORD, DWORD* lpdwRegister)
{
    if (!pUnk || !lpdwRegister)
        return E_INVALIDARG;
    std::lock_guard lock(s_cs);
    const bool known = std::any_of(s_classes.begin(), s_classes.end(),
                                   [&](const CClassEntry& entry) { return entry.clsid == rclsid; });
    if (known)
        return CO_E_OBJISREG;
    s_classes.push_back({rclsid, pUnk, s_nextCookie});
    pUnk->AddRef();
    *lpdwRegister = s_nextCookie++;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister)
{
    IUnknown* pClassObject = nullptr;
    {
        std::lock_guard lock(s_cs);
        auto it = std::find_if(s_classes.begin(), s_classes.end(),
                               [&](const CClassEntry& entry) { return entry.dwCookie == dwRegister; });
        if (it == s_classes.end())
            return CO_E_OBJNOTREG;
        pClassObject = it->pClassObject;
        s_classes.erase(it);
    }
    pClassObject->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, LPVOID, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IUnknown* pClassObject = nullptr;
    {
        std::lock_guard lock(s_cs);
        auto it = std::find_if(s_classes.begin(), s_classes.end(),
                               [&](const CClassEntry& entry) { return entry.clsid == rclsid; });
        if (it == s_classes.end())
            return REGDB_E_CLASSNOTREG;
        pClassObject = it->pClassObject;
        pClassObject->AddRef();
    }
    const HRESULT hr = pClassObject->QueryInterface(riid, ppv);
    pClassObject->Release();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* pFactory = nullptr;
    const HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                        reinterpret_cast<void**>(&pFactory));
    if (FAILED(hr))
        return hr;
    if (pUnkOuter) {
        pFactory->Release();
        return CLASS_E_NOAGGREGATION;
    }
    const HRESULT hrCreate = pFactory->CreateInstance(nullptr, riid, ppv);
    pFactory->Release();
    return hrCreate;
}
