/*
 * Links the parameters of an audio effect to the song's automation. Create makes one connection
 * for each parameter it can bind, names it by owner, effect instance, class and index, and
 * attaches it to an automation parameter. Values then reach the effect's control in two ways: a
 * notification to the connection, or Follow reading the played envelope; both end in SetControl.
 * The object holds references to the document's automation, the effect's parameter interface and
 * each connection, and gives them up in its destructor.
 */
#include "plugins/EffectAutomation.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "automation/QuietParamConnection.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/base/MediaParams.h"

// The connection of one effect parameter's own: values set on the parameter move the effect's
// control. It holds the effect's parameter interface, so a value that arrives after the effect
// left its chain still has somewhere to go.
class CEffectParamConnection final : public CQuietConnection<CEffectParamConnection>
{
public:
    // The control's value for the parameter's normalised value dValue (0..1).
    void SetControl(double dValue)
    {
        // Maps 0..1 linearly onto the control's range and rounds unless the type is a float. With
        // a range of 0 to 3, a value of 0.5 gives 1.5, which is set as 2.
        MP_DATA value = static_cast<MP_DATA>(m_info.mpdMinValue + dValue * (m_info.mpdMaxValue - m_info.mpdMinValue));
        if (m_info.mpType != MPT_FLOAT)
            value = std::round(value);
        m_pParams->SetParam(m_nParam, value);
    }
    // The normalised value of the control's present value.
    double ControlValue() const
    {
        MP_DATA value = 0;
        const double dRange = m_info.mpdMaxValue - m_info.mpdMinValue;
        // A failed read or an empty range gives 0, which also keeps the division below from
        // dividing by zero.
        if (FAILED(m_pParams->GetParam(m_nParam, &value)) || dRange <= 0)
            return 0.0;
        return std::clamp((value - m_info.mpdMinValue) / dRange, 0.0, 1.0);
    }

    HRESULT GetParamInfo(MP_PARAMINFO* pInfo) override
    {
        if (!pInfo)
            return E_POINTER;
        *pInfo = m_info;
        return S_OK;
    }
    HRESULT OnNotify(double dValue) override
    {
        SetControl(dValue);
        return S_OK;
    }

private:
    // The constructor is private, so the base template needs this to create the object.
    friend class CParamConnection<CEffectParamConnection>;
    CEffectParamConnection(IMediaParams* pParams, DWORD nParam, const MP_PARAMINFO& info)
        : m_pParams(pParams), m_nParam(nParam), m_info(info)
    {
        m_pParams->AddRef();
    }
    ~CEffectParamConnection() override { m_pParams->Release(); }

    IMediaParams* m_pParams;   // one reference
    const DWORD m_nParam;
    const MP_PARAMINFO m_info;
};

namespace {

// Names the parameter the connection stands for and attaches it, with the control's present
// value for a parameter it makes.
HRESULT Bind(CEffectParamConnection* pConnection, const CFxInfo& info, const CFxChainSite& site, int nParam,
             const MP_PARAMINFO& param)
{
    // The search stops at the first null character or at the end of the array, so a label that
    // fills the whole array is not read past its end.
    std::u16string label(param.szLabel, std::find(std::begin(param.szLabel), std::end(param.szLabel), u'\0'));
    // The identity is filled in between the two EnableEdit calls, and the connection is attached
    // only once editing is closed again.
    HRESULT hr = pConnection->EnableEdit(TRUE);
    if (FAILED(hr))
        return hr;
    pConnection->SetKind(&ParamConnectionIds::kOwnKind);
    // FindOwnEffectParam searches by these same values, from the owner down to the parameter
    // index, so a change here has to be made there too.
    pConnection->SetTarget(&site.ownerKind, site.nOwner, &info.instanceId);
    pConnection->SetClass(&ParamConnectionIds::kPlugInCategory, &info.clsid);
    pConnection->SetParamId(&ParamConnectionIds::kPlugInParam, nParam);
    pConnection->SetLabel(reinterpret_cast<LPCWSTR>(label.c_str()));
    hr = pConnection->EnableEdit(FALSE);
    if (FAILED(hr))
        return hr;
    pConnection->SetValue(pConnection->ControlValue());
    return pConnection->Connect();
}

// Whether anything is still attached to the parameter.
bool HasConnections(CAudAutomationParam* pParam)
{
    IEnumParamConnections* pEnum = nullptr;
    if (FAILED(pParam->EnumConnections(&pEnum)) || !pEnum)
        return false;
    IParamConnection* pConnection = nullptr;
    // One connection is enough for the answer, and the reference that comes with it is released at
    // once.
    const bool bAny = pEnum->Next(1, &pConnection, nullptr) == S_OK;
    if (bAny)
        pConnection->Release();
    pEnum->Release();
    return bAny;
}

}   // namespace

IFxAutomation* CEffectAutomation::Create(IUnknown* pEffect, const CFxInfo& info, const CFxChainSite& site)
{
    if (!pEffect || !site.pDocument)
        return nullptr;
    IMediaParamInfo* pInfo = nullptr;
    IMediaParams* pParams = nullptr;
    DWORD dwCount = 0;
    // The order matters for the clean-up: the parameter interface is asked for last, so on a
    // failure only pInfo can be left to release. An effect without parameters also ends here.
    if (FAILED(pEffect->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&pInfo))) ||
        FAILED(pInfo->GetParamCount(&dwCount)) || dwCount == 0 ||
        FAILED(pEffect->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pParams)))) {
        if (pInfo)
            pInfo->Release();
        return nullptr;
    }
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(site.pDocument);
    if (!pAutomation) {
        pInfo->Release();
        pParams->Release();
        return nullptr;
    }
    // The new object takes over the references to the automation and the parameter interface; they
    // are released here only if it could not be made.
    auto* pObject = new (std::nothrow) CEffectAutomation(pAutomation, pParams);
    if (!pObject) {
        pAutomation->Release();
        pInfo->Release();
        pParams->Release();
        return nullptr;
    }
    for (DWORD i = 0; i < dwCount; ++i) {
        MP_PARAMINFO param;
        CEffectParamConnection* pConnection = nullptr;
        // A parameter that cannot be described or connected is skipped, and the others are still
        // bound.
        if (FAILED(pInfo->GetParamInfo(i, &param)) ||
            FAILED(CEffectParamConnection::CreateInstance(static_cast<IAutomationDoc*>(pAutomation), nullptr, nullptr,
                                                          &pConnection, pParams, i, param)))
            continue;
        // A parameter that has its own connection already (the same effect's copy in another
        // sequence of the song) stays with that one.
        if (FAILED(Bind(pConnection, info, site, static_cast<int>(i), param))) {
            pConnection->Release();
            continue;
        }
        // The list takes over the connection's reference. The automation parameter beside it may
        // be null, which the destructor and Follow both check.
        pObject->m_params.push_back({pConnection, pObject->ParamOf(pConnection)});
    }
    pInfo->Release();
    // With nothing bound there is nothing to follow; releasing the object also gives back the two
    // references it took over.
    if (pObject->m_params.empty()) {
        pObject->Release();
        return nullptr;
    }
    return pObject;
}

CAudAutomationParam* CEffectAutomation::ParamOf(CEffectParamConnection* pConnection)
{
    IAutomationParam* pParam = nullptr;
    if (pConnection->GetParam(&pParam) != S_OK || !pParam)
        return nullptr;
    CAudAutomationParam* pOurs = CAudAutomationParam::From(pParam);
    // The caller gets a reference of its own, taken before the interface pointer is released, so
    // the object cannot go away in between.
    if (pOurs)
        pOurs->AddRef();
    pParam->Release();
    return pOurs;
}

CEffectAutomation::~CEffectAutomation()
{
    for (CParam& param : m_params) {
        // The parameter holds what is attached to it: the connection lets go of it first.
        if (param.pParam)
            param.pParam->Unadvise(param.pConnection);
        param.pConnection->Release();
        if (param.pParam) {
            // The parameter leaves the document only if nothing else is attached to it. The list's
            // reference is released last, so it is still valid during the removal.
            if (!HasConnections(param.pParam))
                m_pAutomation->RemoveParam(param.pParam);
            param.pParam->Release();
        }
    }
    // These come after the loop, which still needs the automation object to remove parameters.
    m_pParams->Release();
    m_pAutomation->Release();
}

void CEffectAutomation::Follow(LONGLONG rtTime)
{
    // If the state cannot be read, following goes on; only a successful answer of 2 stops it.
    LONG nState = 1;
    if (SUCCEEDED(m_pAutomation->GetPlaybackState(&nState)) && nState == 2)
        return;
    for (CParam& param : m_params) {
        double dValue = 0;
        // A value equal to the last one followed is not set again, so a control moved by other
        // means stays where it is until the envelope's value changes.
        if (!param.pParam || !param.pParam->PlayedEnvelopeValue(rtTime, &dValue) || dValue == param.dFollowed)
            continue;
        param.dFollowed = dValue;
        param.pConnection->SetControl(dValue);
    }
}

// Looks up the automation parameter of one effect control by the identity that Bind gives it. The
// caller owns the returned reference; null means there is no match or the match has no connection
// of its own.
IAutomationParamLinks* FindOwnEffectParam(IParamLocator* pLocator, REFGUID ownerKind, int nOwner, const CFxInfo& info,
                                          int nParam)
{
    IEnumAutomationParams* pEnum = nullptr;
    int nFound = 0;
    if (pLocator->FindParams(GUID_NULL, ownerKind, nOwner, info.instanceId, ParamConnectionIds::kPlugInCategory,
                             info.clsid, ParamConnectionIds::kPlugInParam, nParam, 0, &pEnum, &nFound) != S_OK ||
        !pEnum)
        return nullptr;
    IAutomationParam* pParam = nullptr;
    IAutomationParamLinks* pLinks = nullptr;
    // Only the first match is looked at.
    if (pEnum->Next(1, &pParam, nullptr) == S_OK) {
        pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
        pParam->Release();
    }
    pEnum->Release();
    if (pLinks && !ParamHasOwnConnection(pLinks)) {
        pLinks->Release();
        pLinks = nullptr;
    }
    return pLinks;
}

void InstallEffectAutomation()
{
    // The audio engine gets Create as a function pointer and so can make these objects without
    // knowing their class.
    AudSetFxAutomationFactory(&CEffectAutomation::Create);
}
