/*
 * Reaches from a connection to the parameter it is attached to, and changes what a connection
 * names. DetachFromParam builds on LinksOfParam and gives back the reference it gets there;
 * BindConnection works on the connection alone and does not attach it.
 */
#include "automation/ParamLinks.h"

IAutomationParamLinks* LinksOfParam(IParamConnection* pConnection)
{
    IAutomationParam* pParam = nullptr;
    if (pConnection->GetParam(&pParam) != S_OK || !pParam)
        return nullptr;
    IAutomationParamLinks* pLinks = nullptr;
    if (FAILED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))))
        pLinks = nullptr;
    // The links interface carries its own reference, so the parameter's can go here.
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

HRESULT BindConnection(IParamConnection* pConnection, REFGUID kind, REFGUID paramId, int nNumber, REFGUID ownerType,
                       int nOwner, const GUID* pInstance, REFGUID category, REFGUID classId)
{
    HRESULT hr = pConnection->EnableEdit(TRUE);
    if (FAILED(hr))
        return hr;
    // A braced list runs its calls left to right, and a failed step does not stop the later ones.
    const HRESULT hrSteps[] = {pConnection->SetKind(&kind), pConnection->SetParamId(&paramId, nNumber),
                               pConnection->SetTarget(&ownerType, nOwner, pInstance),
                               pConnection->SetClass(&category, &classId)};
    // The phase ends whatever a step answered.
    hr = pConnection->EnableEdit(FALSE);
    for (HRESULT hrStep : hrSteps)
        if (FAILED(hrStep))
            return hrStep;
    return hr;
}
