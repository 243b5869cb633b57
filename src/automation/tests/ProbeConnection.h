#pragma once
// Test support: a parameter connection that records what its parameter tells it, on a new
// automation document.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automation/QuietParamConnection.h"
#include "platform/audioengine/AudAutomationDoc.h"

// The text, freed from task memory; empty for none.
inline std::u16string TakeText(LPWSTR psz)
{
    std::u16string text = psz ? psz : u"";
    CoTaskMemFree(psz);
    return text;
}

// Target types and parameter ids the tests name.
namespace ProbeIds {
inline constexpr GUID kTrackType = ParamConnectionIds::EngineId(0xB7BDD963);
inline constexpr GUID kAuxBusType = ParamConnectionIds::EngineId(0xB7BDD964);
inline constexpr GUID kMainBusType = ParamConnectionIds::EngineId(0xB7BDD965);
inline constexpr GUID kVolume = ParamConnectionIds::EngineId(0xB7BDD94F);
inline constexpr GUID kPan = ParamConnectionIds::EngineId(0xB7BDD950);
inline constexpr GUID kEffectA = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr GUID kEffectB = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
}   // namespace ProbeIds

class CProbeConnection final : public CQuietConnection<CProbeConnection>
{
public:
    // A connection registered with pHost; null when that fails.
    static CProbeConnection* Make(IUnknown* pHost)
    {
        CProbeConnection* pConnection = nullptr;
        return SUCCEEDED(CreateInstance(pHost, nullptr, nullptr, &pConnection)) ? pConnection : nullptr;
    }

    // Fills the target in one edit phase.
    HRESULT Target(REFGUID kind, REFGUID type, int nIndex, REFGUID category, REFGUID classId,
                   REFGUID paramId, int nNumber, REFGUID instance = GUID_NULL)
    {
        HRESULT hr = EnableEdit(TRUE);
        if (SUCCEEDED(hr))
            hr = SetKind(&kind);
        if (SUCCEEDED(hr))
            hr = SetTarget(&type, nIndex, &instance);
        if (SUCCEEDED(hr))
            hr = SetClass(&category, &classId);
        if (SUCCEEDED(hr))
            hr = SetParamId(&paramId, nNumber);
        EnableEdit(FALSE);
        return hr;
    }

    // The attached parameter's links, with a reference; null when detached.
    IAutomationParamLinks* Links()
    {
        IAutomationParam* pParam = nullptr;
        IAutomationParamLinks* pLinks = nullptr;
        if (GetParam(&pParam) == S_OK) {
            pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
            pParam->Release();
        }
        return pLinks;
    }

    std::vector<double> Heard()
    {
        std::lock_guard lock(m_heardLock);
        return m_heard;
    }

    HRESULT OnAdvise(IAutomationParam*) override { ++m_nAdvised; return S_OK; }
    HRESULT OnUnadvise(IAutomationParam*) override { ++m_nUnadvised; return S_OK; }
    HRESULT OnNotify(double dValue) override
    {
        {
            std::lock_guard lock(m_heardLock);
            m_heard.push_back(dValue);
        }
        if (m_onNotify)
            m_onNotify();
        return S_OK;
    }
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { ++m_nGangAdvised; return S_OK; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { ++m_nGangUnadvised; return S_OK; }

    int m_nAdvised = 0;
    int m_nUnadvised = 0;
    int m_nGangAdvised = 0;
    int m_nGangUnadvised = 0;
    std::function<void()> m_onNotify;

private:
    friend class CParamConnection<CProbeConnection>;
    CProbeConnection() = default;
    ~CProbeConnection() override = default;

    std::mutex m_heardLock;
    std::vector<double> m_heard;
};

// A new automation document, released when the holder goes.
struct CAutomationDocHolder
{
    IAutomationDoc* pDoc = nullptr;
    CAutomationDocHolder() { CAudAutomationDoc::Create(&pDoc); }
    ~CAutomationDocHolder() { pDoc->Release(); }
    template <class I>
    I* As()
    {
        I* p = nullptr;
        pDoc->QueryInterface(IidOf<I>, reinterpret_cast<void**>(&p));
        p->Release();   // the holder keeps the document alive
        return p;
    }
};

// Owns a connection as its owners do: it is unregistered (and so leaves its parameter) before
// the reference goes.
struct CProbeDeleter
{
    void operator()(CProbeConnection* p) const
    {
        if (IParamRegistrar* pHost = p->GetHost()) {
            pHost->Unregister(p);
            pHost->Release();
        }
        p->Release();
    }
};
using ProbePtr = std::unique_ptr<CProbeConnection, CProbeDeleter>;
