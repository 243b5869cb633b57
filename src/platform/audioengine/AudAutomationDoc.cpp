#include "platform/audioengine/AudAutomationDoc.h"

#include <new>

HRESULT CAudAutomationDoc::Create(IAutomationDoc** ppDoc)
{
    if (!ppDoc)
        return E_POINTER;
    *ppDoc = new (std::nothrow) CAudAutomationDoc;
    return *ppDoc ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAudAutomationDoc::GetRecordMode(LONG* pnMode)
{
    if (!pnMode)
        return E_POINTER;
    *pnMode = m_nRecordMode;
    return S_OK;
}

HRESULT CAudAutomationDoc::SetRecordMode(LONG nMode)
{
    if (nMode < 0 || nMode > 2)
        return E_INVALIDARG;
    m_nRecordMode = nMode;
    return S_OK;
}
