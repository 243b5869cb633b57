#include "automation/ParamLinks.h"

IAutomationParamLinks* LinksOfParam(IParamConnection* pConnection)
{
    IAutomationParam* pParam = nullptr;
    if (pConnection->GetParam(&pParam) != S_OK || !pParam)
        return nullptr;
    IAutomationParamLinks* pLinks = nullptr;
    if (FAILED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))))
        pLinks = nullptr;
    pParam->Release();
    return pLinks;
}

HRESULT DetachFromParam(IParamConnection* pConnection)
{
    IAutomationParamLinks* pLinks = LinksOfParam(pConnection);
    if (!pLinks)
        return S_OK;
    const HRESULT hr = pLinks->Unadvise(pConnection);
    pLinks->Release();
    return hr;
}
