/*
 * Ties a clip's automation parameters to the lifetime of one collection object. Create takes a
 * counted automation document, AddTarget finds or makes a parameter in it and keeps the reference,
 * and Close removes and releases them all. The destructor closes too, so an owner that just
 * releases the collection leaves nothing behind in it.
 */
#include "platform/audioengine/AudClipParams.h"

#include <new>

#include "platform/audioengine/AudAutomationDoc.h"

HRESULT CAudClipParams::Create(IUnknown* pOuter, CAudDocument* pDocument,
                               IAudParamCollection** ppCollection)
{
    if (!ppCollection)
        return E_POINTER;
    *ppCollection = nullptr;
    if (pOuter)
        return CLASS_E_NOAGGREGATION;
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pDocument);
    if (!pAutomation)
        return E_INVALIDARG;
    // The collection takes over the reference that Of returned; if the allocation fails, it has to
    // be released here.
    auto* pCollection = new (std::nothrow) CAudClipParams(pAutomation);
    if (!pCollection) {
        pAutomation->Release();
        return E_OUTOFMEMORY;
    }
    *ppCollection = pCollection;
    return S_OK;
}

CAudClipParams::~CAudClipParams()
{
    Close();
}

HRESULT CAudClipParams::AddTarget(const char* /*pszName*/, double dDefault, REFGUID paramClass,
                                  REFGUID ownerClass, DWORD dwOwnerIndex, REFGUID ownerId,
                                  REFGUID kind, const GUID* /*pId*/, REFGUID paramId,
                                  DWORD /*dwValue*/, LONG nValue)
{
    if (!m_pAutomation)
        return E_UNEXPECTED;
    const CParamDescription description{ownerClass, static_cast<int>(dwOwnerIndex), ownerId, kind,
                                        paramClass, paramId, static_cast<int>(nValue)};
    // An envelope that made the parameter first named no class.
    CParamDescription wanted = description;
    // The search description has no class while the full one does, so both are passed on.
    wanted.classId = GUID_NULL;
    CAudAutomationParam* pParam = m_pAutomation->ProvideParam(wanted, description, dDefault);
    if (!pParam)
        return E_OUTOFMEMORY;
    m_params.push_back(pParam);
    return S_OK;
}

HRESULT CAudClipParams::Close()
{
    // A second Close finds null and does nothing, which lets the destructor call it after an
    // explicit one.
    if (!m_pAutomation)
        return S_FALSE;
    for (CAudAutomationParam* pParam : m_params) {
        // Removal comes before Release, while our reference still keeps the parameter alive.
        m_pAutomation->RemoveParam(pParam);
        pParam->Release();
    }
    m_params.clear();
    m_pAutomation->Release();
    m_pAutomation = nullptr;
    return S_OK;
}
