#pragma once
// CParamConnection: every operation of a parameter connection but the notifications, for the
// concrete connections (envelope streams, controls, MIDI outputs and inputs) to build on. The
// connection registers with the song's automation document (its host), names the parameter it
// wants in edit phases, and attaches to it with Connect.
// TConcrete is the concrete class; TInterface the interface it hands out (IParamConnection or
// one derived from it). TConcrete supplies Initialize and the notifications.
// Thread: any. One recursive lock per connection guards its fields (a parameter calls back
// during Advise, and a notification can reach the sender on its own thread); the reference
// count is atomic. No lock is held while the registrar, the locator or a parameter is called.
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/base/Guid.h"
#include "platform/base/TaskMem.h"

// Kinds and ids a connection's target and attach steps tell apart.
namespace ParamConnectionIds {
constexpr GUID EngineId(DWORD nData1)
{
    return {nData1, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
}
// The kind of a parameter's own connection (at most one per parameter).
inline constexpr GUID kOwnKind = EngineId(0xB7BDD946);
// Kinds that need a target type: strip and console controls, panels, MIDI input.
inline constexpr GUID kStripKind = EngineId(0xB7BDD956);
inline constexpr GUID kPanelKind = EngineId(0xB7BDD95A);
inline constexpr GUID kMidiInputKind = {0x6FA5C1CD, 0x1C8D, 0x11D4,
                                        {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Lets a parameter's own connection match any category and class id.
inline constexpr GUID kAnyCategory = EngineId(0xB7BDD966);
// Effect parameters: a failed search is never retried without the class id.
inline constexpr GUID kPlugInCategory = {0x934C883E, 0x1D13, 0x11D4,
                                         {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// The parameter id of an effect's parameters (numbered as the effect numbers them).
inline constexpr GUID kPlugInParam = {0xF12EFB40, 0x5389, 0x11D4, {0x8E, 0xCE, 0x00, 0x10, 0x4B, 0xC9, 0x25, 0x03}};
// A track's MIDI controller: number = channel * 2^24 + controller.
inline constexpr GUID kMidiControllerParam = EngineId(0xB7BDD95B);
// The state of a level parameter that holds no level of the track's own.
inline constexpr LONG kOpenLevelState = 1;
}   // namespace ParamConnectionIds

// Whether a parameter already has a connection of the own kind.
inline bool ParamHasOwnConnection(IAutomationParamLinks* pLinks)
{
    IEnumParamConnections* pEnum = nullptr;
    if (FAILED(pLinks->EnumConnections(&pEnum)) || !pEnum)
        return false;
    bool bFound = false;
    IParamConnection* pOther = nullptr;
    while (!bFound && pEnum->Next(1, &pOther, nullptr) == S_OK) {
        GUID otherKind{};
        bFound = SUCCEEDED(pOther->GetKind(&otherKind)) && otherKind == ParamConnectionIds::kOwnKind;
        pOther->Release();
    }
    pEnum->Release();
    return bFound;
}

// A text handed out in task memory, freed; empty for none.
inline std::u16string TakeTaskText(LPWSTR psz)
{
    std::u16string text = psz ? psz : u"";
    CoTaskMemFree(psz);
    return text;
}

template <class TConcrete, class TInterface = IParamConnection>
class CParamConnection : public TInterface
{
public:
    // The factory: a new TConcrete made from args, attached to pHost (the automation document)
    // with the id *pId (a new one when null or GUID_NULL), then initialised; pOuter aggregates
    // it. *ppConnection gets the only reference; on failure the object is gone and the
    // failure returned.
    template <class... Args>
    static HRESULT CreateInstance(IUnknown* pHost, const GUID* pId, IUnknown* pOuter,
                                  TConcrete** ppConnection, Args&&... args)
    {
        if (!ppConnection)
            return E_POINTER;
        *ppConnection = nullptr;
        TConcrete* pConnection = new (std::nothrow) TConcrete(std::forward<Args>(args)...);
        if (!pConnection)
            return E_OUTOFMEMORY;
        pConnection->m_nRef.fetch_add(1);
        pConnection->m_pOuter = pOuter;
        HRESULT hr = pConnection->AttachToHost(pId, pHost);
        if (SUCCEEDED(hr))
            hr = pConnection->Initialize();
        if (FAILED(hr)) {
            pConnection->m_pOuter = nullptr;
            pConnection->Release();
            return hr;
        }
        *ppConnection = pConnection;
        return S_OK;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IParamConnection ||
            (riid == IID_IParamConnectionRendersEnvelope && RendersEnvelope())) {
            *ppv = static_cast<IParamConnection*>(this);
        } else if (m_pOuter) {
            return m_pOuter->QueryInterface(riid, ppv);
        } else if (riid == IID_IUnknown) {
            *ppv = static_cast<IUnknown*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override
    {
        if (m_pOuter)
            return m_pOuter->AddRef();
        return static_cast<ULONG>(m_nRef.fetch_add(1) + 1);
    }

    ULONG Release() override
    {
        if (m_pOuter)
            return m_pOuter->Release();
        const LONG nRef = m_nRef.fetch_sub(1) - 1;
        if (nRef == 0)
            delete this;
        return static_cast<ULONG>(nRef);
    }

    HRESULT GetId(GUID* pId) override { return Copy(pId, m_id); }

    HRESULT SetId(const GUID* pId) override
    {
        if (!pId)
            return E_POINTER;
        Guard lock(m_lock);
        m_id = *pId;
        return S_OK;
    }

    HRESULT GetName(LPWSTR* ppszName) override { return CopyText(ppszName, m_pszName); }
    HRESULT SetName(LPCWSTR pszName) override { return StoreText(pszName, m_pszName); }
    HRESULT GetKind(GUID* pKind) override { return Copy(pKind, m_kind); }

    HRESULT SetKind(const GUID* pKind) override
    {
        Guard lock(m_lock);
        if (!m_bEditing)
            return E_FAIL;
        if (!pKind)
            return E_POINTER;
        m_kind = *pKind;
        return S_OK;
    }

    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        if (!pType || !pIndex)
            return E_POINTER;
        Guard lock(m_lock);
        *pType = m_targetType;
        *pIndex = m_nTargetIndex;
        if (pInstance)
            *pInstance = m_targetInstance;
        return S_OK;
    }

    HRESULT SetTarget(const GUID* pType, int nIndex, const GUID* pInstance) override
    {
        Guard lock(m_lock);
        if (!m_bEditing)
            return E_FAIL;
        if (!pType)
            return E_POINTER;
        m_targetType = *pType;
        m_nTargetIndex = nIndex;
        m_targetInstance = pInstance ? *pInstance : GUID_NULL;
        return S_OK;
    }

    HRESULT GetClass(GUID* pCategory, GUID* pClassId) override
    {
        if (!pCategory || !pClassId)
            return E_POINTER;
        Guard lock(m_lock);
        *pCategory = m_category;
        *pClassId = m_classId;
        return S_OK;
    }

    HRESULT SetClass(const GUID* pCategory, const GUID* pClassId) override
    {
        Guard lock(m_lock);
        if (!m_bEditing)
            return E_FAIL;
        if (!pCategory || !pClassId)
            return E_POINTER;
        m_category = *pCategory;
        m_classId = *pClassId;
        return S_OK;
    }

    HRESULT GetParamId(GUID* pParamId, int* pNumber) override
    {
        if (!pParamId || !pNumber)
            return E_POINTER;
        Guard lock(m_lock);
        *pParamId = m_paramId;
        *pNumber = m_nParamNumber;
        return S_OK;
    }

    HRESULT GetLabel(LPWSTR* ppszLabel) override { return CopyText(ppszLabel, m_pszLabel); }

    HRESULT SetParamId(const GUID* pParamId, int nNumber) override
    {
        Guard lock(m_lock);
        if (!m_bEditing)
            return E_FAIL;
        if (!pParamId)
            return E_POINTER;
        m_paramId = *pParamId;
        m_nParamNumber = nNumber;
        return S_OK;
    }

    HRESULT SetLabel(LPCWSTR pszLabel) override
    {
        {
            Guard lock(m_lock);
            if (!m_bEditing)
                return E_FAIL;
        }
        return StoreText(pszLabel, m_pszLabel);
    }

    HRESULT EnableEdit(BOOL bOn) override
    {
        IParamRegistrar* pRegistrar = nullptr;
        {
            Guard lock(m_lock);
            if (bOn && m_bEditing)
                return E_ACCESSDENIED;
            if (!bOn && !m_bEditing)
                return S_OK;
            pRegistrar = m_pRegistrar;
            if (!pRegistrar)
                return E_FAIL;
            pRegistrar->AddRef();
        }
        const HRESULT hr = bOn ? pRegistrar->RemoveForEdit(this) : pRegistrar->ReinsertAfterEdit(this);
        pRegistrar->Release();
        if (FAILED(hr))
            return E_FAIL;
        Guard lock(m_lock);
        m_bEditing = bOn ? TRUE : FALSE;
        return S_OK;
    }

    HRESULT Connect() override
    {
        double dValue = 0.0;
        if (FAILED(GetValue(&dValue)))
            dValue = 0.0;
        return AttachToParam(dValue);
    }

    HRESULT GetValue(double* pValue) override { return Copy(pValue, m_dValue); }

    HRESULT SetValue(double dValue) override
    {
        Guard lock(m_lock);
        m_dValue = dValue;
        return S_OK;
    }

    HRESULT GetCurrentValue(double* pValue) override
    {
        if (!pValue)
            return E_POINTER;
        const HRESULT hrStored = GetValue(pValue);
        if (FAILED(hrStored))
            return hrStored;
        IAutomationParam* pParam = nullptr;
        if (FAILED(GetParam(&pParam)) || !pParam)
            return S_OK;
        double dCurrent = 0.0;
        const HRESULT hr = pParam->GetValue(&dCurrent);
        pParam->Release();
        if (FAILED(hr))
            return hr;
        if (hr == S_OK)
            *pValue = dCurrent;
        return S_OK;
    }

    HRESULT GetParam(IAutomationParam** ppParam) override
    {
        if (!ppParam)
            return E_POINTER;
        Guard lock(m_lock);
        *ppParam = m_pParam;
        if (!m_pParam)
            return S_FALSE;
        m_pParam->AddRef();
        return S_OK;
    }

    HRESULT SetParam(IAutomationParam* pParam) override
    {
        if (pParam)
            pParam->AddRef();
        IAutomationParam* pOld = nullptr;
        {
            Guard lock(m_lock);
            pOld = std::exchange(m_pParam, pParam);
        }
        if (pOld)
            pOld->Release();
        return S_OK;
    }

    HRESULT GetParamInfo(MP_PARAMINFO* pInfo) override { return pInfo ? E_NOTIMPL : E_POINTER; }

    HRESULT IsInDocument(IUnknown* pDocument) override
    {
        if (!pDocument)
            return E_POINTER;
        IParamLocator* pLocator = TakeLocator();
        if (!pLocator)
            return E_UNEXPECTED;
        IUnknown* pDocumentIdentity = nullptr;
        IUnknown* pLocatorIdentity = nullptr;
        HRESULT hr = pDocument->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pDocumentIdentity));
        if (SUCCEEDED(hr))
            hr = pLocator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pLocatorIdentity));
        if (SUCCEEDED(hr))
            hr = pDocumentIdentity == pLocatorIdentity ? S_OK : S_FALSE;
        if (pDocumentIdentity)
            pDocumentIdentity->Release();
        if (pLocatorIdentity)
            pLocatorIdentity->Release();
        pLocator->Release();
        return hr;
    }

    // Takes the registrar and the locator from pHost unless they are known, sets the id (the
    // given one, or a new one for null or GUID_NULL) and registers. E_FAIL when the host lacks
    // either interface.
    HRESULT AttachToHost(const GUID* pId, IUnknown* pHost)
    {
        bool bAskHost = false;
        {
            Guard lock(m_lock);
            bAskHost = !m_pRegistrar && !m_pLocator;
        }
        if (bAskHost && pHost) {
            IParamRegistrar* pRegistrar = nullptr;
            IParamLocator* pLocator = nullptr;
            HRESULT hr = pHost->QueryInterface(IID_IParamRegistrar, reinterpret_cast<void**>(&pRegistrar));
            if (FAILED(hr))
                return hr;
            hr = pHost->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator));
            if (FAILED(hr)) {
                pRegistrar->Release();
                return hr;
            }
            Guard lock(m_lock);
            m_pRegistrar = pRegistrar;
            m_pLocator = pLocator;
        }
        IParamRegistrar* pRegistrar = GetHost();
        if (!pRegistrar)
            return E_FAIL;
        {
            Guard lock(m_lock);
            if (!m_pLocator) {
                pRegistrar->Release();
                return E_FAIL;
            }
        }
        GUID id = pId ? *pId : GUID_NULL;
        if (id == GUID_NULL && FAILED(CoCreateGuid(&id))) {
            pRegistrar->Release();
            return E_FAIL;
        }
        SetId(&id);
        const HRESULT hr = pRegistrar->Register(this);
        pRegistrar->Release();
        return hr;
    }

    // Finds the parameter the target names (or makes it, with dInitial as its value) and
    // attaches to it.
    HRESULT AttachToParam(double dInitial)
    {
        using namespace ParamConnectionIds;
        GUID kind, type, instance, category, classId, paramId;
        int nIndex = 0;
        int nNumber = 0;
        IParamLocator* pLocator = nullptr;
        {
            Guard lock(m_lock);
            if (!m_pLocator || m_pParam)
                return E_UNEXPECTED;
            pLocator = m_pLocator;
            pLocator->AddRef();
            kind = m_kind;
            type = m_targetType;
            nIndex = m_nTargetIndex;
            instance = m_targetInstance;
            category = m_category;
            classId = m_classId;
            paramId = m_paramId;
            nNumber = m_nParamNumber;
        }
        const HRESULT hr = AttachWith(pLocator, dInitial, kind, type, nIndex, instance, category,
                                      classId, paramId, nNumber);
        pLocator->Release();
        return hr;
    }

    // The registrar this connection is registered with, with a reference; null before
    // AttachToHost.
    IParamRegistrar* GetHost()
    {
        Guard lock(m_lock);
        if (m_pRegistrar)
            m_pRegistrar->AddRef();
        return m_pRegistrar;
    }

protected:
    using Guard = std::lock_guard<std::recursive_mutex>;

    CParamConnection() = default;

    virtual ~CParamConnection()
    {
        SetParam(nullptr);
        CoTaskMemFree(m_pszName);
        CoTaskMemFree(m_pszLabel);
        if (m_pRegistrar) {
            m_pRegistrar->Unregister(this);
            m_pRegistrar->Release();
        }
        if (m_pLocator)
            m_pLocator->Release();
    }

    // The outer unknown of an aggregate (not counted); null: none.
    void SetOuter(IUnknown* pOuter) { m_pOuter = pOuter; }

    // The concrete class's set-up, run once after the connection registered.
    virtual HRESULT Initialize() = 0;
    // True for a connection that renders its parameter's envelope itself from the segments
    // it is handed; it then answers IID_IParamConnectionRendersEnvelope.
    virtual bool RendersEnvelope() const { return false; }

    std::recursive_mutex m_lock;

private:
    template <class T>
    HRESULT Copy(T* pOut, const T& field)
    {
        if (!pOut)
            return E_POINTER;
        Guard lock(m_lock);
        *pOut = field;
        return S_OK;
    }

    HRESULT CopyText(LPWSTR* ppszOut, LPCWSTR pszField)
    {
        if (!ppszOut)
            return E_POINTER;
        Guard lock(m_lock);
        *ppszOut = CoTaskMemDupString(pszField ? pszField : u"");
        return *ppszOut ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT StoreText(LPCWSTR pszText, LPWSTR& pszField)
    {
        if (!pszText)
            return E_POINTER;
        LPWSTR pszCopy = CoTaskMemDupString(pszText);
        if (!pszCopy)
            return E_OUTOFMEMORY;
        Guard lock(m_lock);
        CoTaskMemFree(std::exchange(pszField, pszCopy));
        return S_OK;
    }

    IParamLocator* TakeLocator()
    {
        Guard lock(m_lock);
        if (m_pLocator)
            m_pLocator->AddRef();
        return m_pLocator;
    }

    HRESULT AttachWith(IParamLocator* pLocator, double dInitial, REFGUID kind, REFGUID type,
                       int nIndex, REFGUID instance, GUID category, GUID classId,
                       REFGUID paramId, int nNumber)
    {
        using namespace ParamConnectionIds;
        const bool bOwn = kind == kOwnKind;
        const GUID ownCategory = category;
        if (bOwn && category == kAnyCategory)
            category = classId = GUID_NULL;
        if (!bOwn) {
            const bool bNeedsType = kind == kStripKind || kind == kPanelKind ||
                                    kind == kMidiInputKind || kind == kStreamEnvelopeOwner;
            if (bNeedsType && type == GUID_NULL)
                return E_FAIL;
            if (kind == kUnboundEnvelopeOwner)
                return E_UNEXPECTED;
        }
        IAutomationParam* pParam = nullptr;
        for (;;) {
            IEnumAutomationParams* pEnum = nullptr;
            int nFound = 0;
            const HRESULT hr = pLocator->FindParams(GUID_NULL, type, nIndex, instance, category,
                                                    classId, paramId, nNumber, 0, &pEnum, &nFound);
            if (FAILED(hr))
                return hr;
            if (hr == S_OK && pEnum) {
                const HRESULT hrNext = pEnum->Next(1, &pParam, nullptr);
                pEnum->Release();
                if (hrNext != S_OK)
                    return FAILED(hrNext) ? hrNext : E_FAIL;
                break;
            }
            if (pEnum)
                pEnum->Release();
            if (bOwn && ownCategory != kPlugInCategory && classId != GUID_NULL) {
                classId = GUID_NULL;
                continue;
            }
            HRESULT hrNew = pLocator->CreateParam(GUID_NULL, 0, &pParam);
            if (FAILED(hrNew))
                return hrNew;
            IAutomationParamLinks* pLinks = nullptr;
            hrNew = pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
            if (SUCCEEDED(hrNew)) {
                // Volume, pan, reverb and chorus of the first channel (whose number is the
                // controller's) start inactive and open: a track's own connections make them,
                // and the track has no level of its own until one is set.
                if (paramId == kMidiControllerParam &&
                    (nNumber == 7 || nNumber == 10 || nNumber == 91 || nNumber == 93)) {
                    pLinks->SetActive(FALSE);
                    pParam->SetState(kOpenLevelState);
                }
                hrNew = pLinks->SetValueFrom(nullptr, dInitial);
                pLinks->Release();
            }
            if (FAILED(hrNew)) {
                pParam->Release();
                return hrNew;
            }
            break;
        }
        IAutomationParamLinks* pLinks = nullptr;
        HRESULT hr = pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
        pParam->Release();
        if (FAILED(hr))
            return hr;
        if (bOwn && ownCategory != kAnyCategory && ParamHasOwnConnection(pLinks))
            hr = E_UNEXPECTED;
        else
            hr = pLinks->Advise(this);
        pLinks->Release();
        return hr;
    }

    std::atomic<LONG> m_nRef{0};
    GUID m_id = GUID_NULL;
    LPWSTR m_pszName = nullptr;
    double m_dValue = 0.5;
    GUID m_kind = kUnboundEnvelopeOwner;
    GUID m_targetType = GUID_NULL;
    int m_nTargetIndex = static_cast<int>(0x80000000);
    GUID m_targetInstance = GUID_NULL;
    GUID m_category = GUID_NULL;
    GUID m_classId = GUID_NULL;
    GUID m_paramId = GUID_NULL;
    int m_nParamNumber = -1;
    LPWSTR m_pszLabel = nullptr;
    BOOL m_bEditing = FALSE;
    IUnknown* m_pOuter = nullptr;             // not counted
    IParamRegistrar* m_pRegistrar = nullptr;  // counted
    IAutomationParam* m_pParam = nullptr;     // counted
    IParamLocator* m_pLocator = nullptr;      // counted
};
