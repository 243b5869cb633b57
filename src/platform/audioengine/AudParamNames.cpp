/*
 * Looks GUIDs up in a constant table of names and serves the result both as a plain function and
 * through a COM object. The registered class factory makes the service, whose Describe wraps a
 * table entry in a descriptor, and the descriptor copies the name out on request. The registration
 * cookie is the one piece of state that changes; no lock guards it.
 */
#include "platform/audioengine/AudParamNames.h"

#include <new>

#include "platform/base/Com.h"
#include "platform/base/TaskMem.h"

namespace {

// Ids made here differ in their first 32 bits alone; an id with any other tail is spelled out in
// the table.
constexpr GUID EngineId(DWORD nData1)
{
    return {nData1, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
}

struct CNamedId
{
    GUID id;
    const char16_t* pszName;
};

// The search takes the first match from the top. An entry must not have an empty name, as Describe
// takes that for an unknown id.
const CNamedId kNames[] = {
    // Target types.
    {EngineId(0xB7BDD963), u"Track"},
    {EngineId(0xB7BDD964), u"Aux Bus"},
    {EngineId(0xB7BDD965), u"Main Bus"},
    {{0x6FA5C1CC, 0x1C8D, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, u"Clip"},
    // Categories.
    {EngineId(0xB7BDD966), u"Mixer"},
    {{0x934C883E, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, u"Plug-in"},
    // Parameter ids.
    {EngineId(0xB7BDD94F), u"Volume"},
    {EngineId(0xB7BDD950), u"Pan"},
    {EngineId(0xB7BDD95B), u"MIDI Controller"},
    {EngineId(0xB7BDD95C), u"RPN"},
    {EngineId(0xB7BDD95D), u"NRPN"},
    {{0x6E8D8B0F, 0x627B, 0x4CA0, {0x81, 0xDE, 0xF6, 0x71, 0x2F, 0x34, 0x5D, 0x54}}, u"Pitch Wheel"},
    {{0xB05FF56C, 0xC049, 0x4665, {0x8A, 0xDC, 0x57, 0x0B, 0xA3, 0x47, 0xD4, 0x9F}},
     u"Channel Aftertouch"},
    {{0x27C8CB6B, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}}, u"Velocity"},
    {{0x934C883C, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, u"Aux Bus Level"},
    {{0xE7C35994, 0x2A89, 0x11D4, {0x85, 0x52, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, u"Aux Bus Balance"},
    {{0xE86E49D7, 0x898C, 0x462F, {0x98, 0x80, 0x66, 0xDB, 0xD3, 0x95, 0xA0, 0xAD}}, u"Aux Send Enable"},
    {{0xF2E61C62, 0x284F, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, u"Aux Send Master"},
    {{0xF70B12D4, 0x284F, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}}, u"Aux Send Master Balance"},
};

// The registration of the class; 0 when not registered here. Registered and revoked on the
// user-interface thread.
DWORD g_dwServiceCookie = 0;

// Keeps a bare pointer, which holds because the names are string literals.
class CParamDescriptor final : public CUnknownImpl<IParamDescriptor>
{
public:
    explicit CParamDescriptor(const char16_t* pszName) : m_pszName(pszName) {}

    HRESULT GetName(LPWSTR* ppszName) override
    {
        if (!ppszName)
            return E_POINTER;
        *ppszName = CoTaskMemDupString(m_pszName);
        // A null copy counts as lack of memory, and *ppszName is then null too.
        return *ppszName ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~CParamDescriptor() override = default;
    const char16_t* m_pszName;
};

class CParamNameService final : public CUnknownImpl<IParamNameService>
{
public:
    HRESULT Describe(REFGUID id, IParamDescriptor** ppDescriptor) override
    {
        if (!ppDescriptor)
            return E_POINTER;
        *ppDescriptor = nullptr;
        const char16_t* pszName = FindParamServiceName(id);
        // S_FALSE passes SUCCEEDED, so a caller must test for S_OK or a null descriptor.
        if (!*pszName)
            return S_FALSE;
        *ppDescriptor = new (std::nothrow) CParamDescriptor(pszName);
        return *ppDescriptor ? S_OK : E_OUTOFMEMORY;
    }

private:
    // The factory needs this to reach the private constructor.
    friend class CClassFactory<CParamNameService>;
    CParamNameService() = default;
    ~CParamNameService() override = default;
};

}   // namespace

const char16_t* FindParamServiceName(REFGUID id)
{
    for (const CNamedId& named : kNames) {
        if (named.id == id)
            return named.pszName;
    }
    return u"";
}

HRESULT RegisterParamNameService()
{
    if (g_dwServiceCookie != 0)
        return S_FALSE;
    IClassFactory* pFactory = new (std::nothrow) CClassFactory<CParamNameService>;
    if (!pFactory)
        return E_OUTOFMEMORY;
    DWORD dwCookie = 0;
    const HRESULT hr = CoRegisterClassObject(CLSID_ParamNameService, pFactory, 0, 0, &dwCookie);
    // The class registry holds its own reference while the class is registered, so this one goes
    // either way.
    pFactory->Release();
    // The class was registered elsewhere: the cookie stays 0, so that RevokeParamNameService
    // leaves that registration alone.
    if (hr == CO_E_OBJISREG)
        return S_FALSE;
    if (SUCCEEDED(hr))
        g_dwServiceCookie = dwCookie;
    return hr;
}

HRESULT RevokeParamNameService()
{
    if (g_dwServiceCookie == 0)
        return S_FALSE;
    const HRESULT hr = CoRevokeClassObject(g_dwServiceCookie);
    // Cleared even when revoking failed, so a later registration is tried anew.
    g_dwServiceCookie = 0;
    return hr;
}
