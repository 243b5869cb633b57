/*
 * Links an on-screen console control to an automation parameter. Connect fetches the automation
 * document from the owning strip and creates a connection that reaches back into the control
 * through m_sink, which reports range and value and takes the group colour. Values travel out
 * through PushValue, scaled by the control's range, and come in through OnParameterValue, marked
 * as parameter changes. Group, arming and touch calls work on that same connection, so they do
 * nothing useful before Connect or after Disconnect. The base class adds a fallback range and a
 * table pairing remote control types with MIDI message types.
 */
#include "console/ui/ConsoleControl.h"

#include <cmath>
#include <utility>

#include "platform/audioengine/ParamConnection.h"

BOOL CBaseConsoleControl::CRemoteSysxBytes::CheckByte(BYTE* pBytes, int& nCount)
{
    // The count is tested first, so once kMaxSysxBytes is reached the byte is refused without the
    // base check running.
    return nCount < kMaxSysxBytes && CPropHexText::CheckByte(pBytes, nCount);
}

float CBaseConsoleControl::SetValue(float fValue, EConsoleChangeSource source)
{
    // Only the source of the change is recorded here; the value itself is handed back unchanged
    // and not stored.
    m_nChangeSource = source;
    return fValue;
}

void CBaseConsoleControl::SetRange(float fLow, float fHigh)
{
    // The first call wins: after SetRange(0, 1), a later SetRange(0, 127) leaves 0..1.
    // SetRangeLimits does not test this flag and can still change the pair.
    if (m_bRangeSet)
        return;
    SetRangeLimits(fLow, fHigh);
    m_bRangeSet = true;
}

HRESULT CBaseConsoleControl::GetRangeLimits(float* pLow, float* pHigh)
{
    if (!pLow || !pHigh)
        return E_POINTER;
    *pLow = m_fLowLimit;
    *pHigh = m_fHighLimit;
    return S_OK;
}

HRESULT CBaseConsoleControl::SetRangeLimits(float fLow, float fHigh)
{
    m_fLowLimit = fLow;
    m_fHighLimit = fHigh;
    return S_OK;
}

namespace {

struct CRemoteKind
{
    CBaseConsoleControl::RemoteType type;
    CBaseMidiConnection::eMsgType msgType;
};

// Searched in both directions, so each type and each message type may appear in one row only; a
// duplicate would make the first row win and break the round trip.
constexpr CRemoteKind kRemoteKinds[] = {
    {CBaseConsoleControl::kRemoteNoteOn, CBaseMidiConnection::kNoteToggle},
    {CBaseConsoleControl::kRemoteNoteOnOff, CBaseMidiConnection::kNoteMomentary},
    {CBaseConsoleControl::kRemoteController, CBaseMidiConnection::kController},
    {CBaseConsoleControl::kRemotePitchWheel, CBaseMidiConnection::kPitchWheel},
    {CBaseConsoleControl::kRemoteRpn, CBaseMidiConnection::kRpn},
    {CBaseConsoleControl::kRemoteNrpn, CBaseMidiConnection::kNrpn},
    {CBaseConsoleControl::kRemoteSysxByte, CBaseMidiConnection::kSysxByte},
    {CBaseConsoleControl::kRemoteSysxMsbFirst, CBaseMidiConnection::kSysxMsbFirst},
    {CBaseConsoleControl::kRemoteSysxLsbFirst, CBaseMidiConnection::kSysxLsbFirst},
};

}   // namespace

bool RemoteTypeToMsgType(CBaseConsoleControl::RemoteType type, CBaseMidiConnection::eMsgType& msgType)
{
    for (const CRemoteKind& kind : kRemoteKinds) {
        if (kind.type == type) {
            msgType = kind.msgType;
            return true;
        }
    }
    // A type without a row leaves msgType untouched, so the caller must test the result before
    // using it.
    return false;
}

bool MsgTypeToRemoteType(CBaseMidiConnection::eMsgType msgType, CBaseConsoleControl::RemoteType& type)
{
    for (const CRemoteKind& kind : kRemoteKinds) {
        if (kind.msgType == msgType) {
            type = kind.type;
            return true;
        }
    }
    return false;
}

CZentConsoleControl::CZentConsoleControl(BOOL bSwitch) : m_bSwitch(bSwitch)
{
}

CZentConsoleControl::~CZentConsoleControl()
{
    // The connection was given the address of m_sink, a member of this object, so it has to be let
    // go before the members are destroyed.
    Disconnect();
}

HRESULT CZentConsoleControl::CSink::GetRange(float* pLow, float* pHigh)
{
    if (!pLow || !pHigh)
        return E_POINTER;
    m_control.GetRange(pLow, pHigh);
    return S_OK;
}

HRESULT CZentConsoleControl::CSink::GetValue(float* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_control.GetValue();
    return S_OK;
}

HRESULT CZentConsoleControl::CSink::SetGroupColor(COLORREF* pColor)
{
    // A null colour pointer means no group colour and restores the default.
    m_control.SetColor(pColor ? *pColor : kConsoleDefaultColor);
    return S_OK;
}

HRESULT CZentConsoleControl::OnParameterValue(float fValue)
{
    // The source tag lets SetValue tell a move made by the parameter from one made by the user.
    SetValue(fValue, kChangeByParameter);
    return 0;
}

IAutomationParam* CZentConsoleControl::AttachedParam()
{
    IAutomationParam* pParam = nullptr;
    // Only S_OK counts; another success code is treated as no parameter. A non-null result carries
    // a reference that the caller must release.
    if (!m_pConnection || m_pConnection->GetParam(&pParam) != S_OK)
        return nullptr;
    return pParam;
}

HRESULT CZentConsoleControl::GetRangeLimits(float* pLow, float* pHigh)
{
    if (!pLow || !pHigh)
        return E_POINTER;
    double dLow = 0.0;
    double dHigh = 0.0;
    // Before the connection reaches its parameter, the control's own pair stands.
    if (!m_pConnection || m_pConnection->GetRangeLimits(&dLow, &dHigh) != S_OK)
        return CBaseConsoleControl::GetRangeLimits(pLow, pHigh);
    *pLow = static_cast<float>(dLow);
    *pHigh = static_cast<float>(dHigh);
    return S_OK;
}

HRESULT CZentConsoleControl::SetRangeLimits(float fLow, float fHigh)
{
    // The control's own pair is stored first because GetRangeLimits falls back on it whenever the
    // connection cannot answer. With a connection, its result is the one returned.
    const HRESULT hr = CBaseConsoleControl::SetRangeLimits(fLow, fHigh);
    if (!m_pConnection)
        return hr;
    return m_pConnection->SetRangeLimits(fLow, fHigh);
}

HRESULT CZentConsoleControl::JoinGroup(int nIndex)
{
    if (!m_pConnection)
        return E_NOINTERFACE;
    IUnknown* pDoc = nullptr;
    CConsoleControlOwner* pStrip = GetStrip();
    HRESULT hr = pStrip ? pStrip->GetAutomationDocument(&pDoc) : E_ACCESSDENIED;
    if (FAILED(hr))
        return hr;
    if (!pDoc)
        return E_NOINTERFACE;
    IAutomationGangList* pList = nullptr;
    hr = pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList));
    // The document was needed only for the query, so its reference is dropped before the result is
    // tested, which covers the failure path too.
    pDoc->Release();
    if (FAILED(hr))
        return hr;
    hr = m_pConnection->JoinGroupByIndex(pList, nIndex);
    if (pList)
        pList->Release();
    return hr;
}

HRESULT CZentConsoleControl::LeaveGroup()
{
    if (!m_pConnection)
        return E_NOINTERFACE;
    const HRESULT hr = m_pConnection->LeaveGroup();
    // The colour is reset whether or not the connection reports success.
    SetColor(kConsoleDefaultColor);
    return hr;
}

HRESULT CZentConsoleControl::GetGroup(IAutomationGang** ppGang)
{
    if (!ppGang)
        return E_POINTER;
    *ppGang = nullptr;
    if (!m_pConnection)
        return E_NOINTERFACE;
    // Success with a null gang means the control is in no group; otherwise the caller owns a
    // reference.
    return m_pConnection->GetEnvelope(ppGang);
}

HRESULT CZentConsoleControl::IsUngrouped()
{
    IAutomationGang* pGang = nullptr;
    const HRESULT hr = GetGroup(&pGang);
    if (FAILED(hr))
        return hr;
    // Both 1 (no group) and 0 (grouped) pass SUCCEEDED, so callers must compare the value itself.
    if (!pGang)
        return 1;
    pGang->Release();
    return 0;
}

HRESULT CZentConsoleControl::Connect(const CString& strName, double dDefault, REFGUID paramClass, REFGUID ownerClass,
                                     int nOwnerIndex, REFGUID ownerSubIndex, REFGUID, REFGUID, REFGUID paramId,
                                     const CString& strDisplayName, int nFlags)
{
    // An existing connection is kept and the new arguments are ignored; call Disconnect first to
    // bind elsewhere.
    if (m_pConnection)
        return 0;
    CConsoleControlOwner* pStrip = GetStrip();
    IUnknown* pDoc = nullptr;
    HRESULT hr = pStrip ? pStrip->GetAutomationDocument(&pDoc) : E_ACCESSDENIED;
    if (FAILED(hr))
        return hr;
    hr = BindWidgetParamConnection(strName.str(), dDefault, paramClass, ownerClass, nOwnerIndex, ownerSubIndex,
                                   ParamConnectionIds::kAnyCategory, GUID_NULL, paramId, strDisplayName.str(),
                                   nFlags, &m_sink, pDoc, &m_pConnection);
    if (pDoc)
        pDoc->Release();
    if (FAILED(hr))
        return hr;
    // For this class the connection object is made but not connected to a parameter.
    if (paramClass == kUnboundEnvelopeOwner)
        return hr;
    return m_pConnection->Connect();
}

void CZentConsoleControl::Disconnect()
{
    // The member is cleared before the teardown calls, so a call back into the control during them
    // finds no connection, and a second Disconnect returns at once.
    CWidgetParamConnection* pConnection = std::exchange(m_pConnection, nullptr);
    if (!pConnection)
        return;
    m_bTouching = false;
    pConnection->ReleaseControl(FALSE);
    pConnection->NotifySource(TRUE);
    pConnection->Release();
}

HRESULT CZentConsoleControl::Retarget(int nOwnerIndex, int nSecond)
{
    if (!m_pConnection)
        return 0;
    return m_pConnection->Retarget(nOwnerIndex, nSecond);
}

HRESULT CZentConsoleControl::RefreshFromParameter(BOOL bApply)
{
    if (!m_pConnection)
        return 0;
    // With bApply the connection updates the control; without it only m_fCachedValue changes, and
    // only when the read succeeds.
    if (bApply)
        return m_pConnection->UpdateWidget();
    double dValue = 0.0;
    const HRESULT hr = m_pConnection->GetWidgetValue(&dValue);
    if (SUCCEEDED(hr))
        m_fCachedValue = static_cast<float>(dValue);
    return hr;
}

HRESULT CZentConsoleControl::PushValue(float fValue)
{
    if (!m_pConnection)
        return E_NOINTERFACE;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    GetRange(&fLow, &fHigh);
    // An empty range gives no value in 0..1; the connection refuses it.
    const double dSpan = std::fabs(static_cast<double>(fHigh) - fLow);
    // Scales to 0..1 over the range: in -12..12 a value of 6 gives (6 + 12) / 24 = 0.75.
    const double dNormalized = dSpan > 0.0 ? (fValue - fLow) / dSpan : -1.0;
    return m_pConnection->SetNormalizedValue(dNormalized, FALSE);
}

HRESULT CZentConsoleControl::GetConnection(CWidgetParamConnection** ppConnection)
{
    if (!ppConnection)
        return E_POINTER;
    *ppConnection = nullptr;
    if (!m_pConnection)
        return E_NOINTERFACE;
    // This reference belongs to the caller, who must release it.
    m_pConnection->AddRef();
    *ppConnection = m_pConnection;
    return S_OK;
}

HRESULT CZentConsoleControl::DetachFromParameter(BOOL bAll)
{
    if (!m_pConnection)
        return 0;
    if (bAll)
        return m_pConnection->DetachControls();
    IAutomationGang* pGang = nullptr;
    m_pConnection->GetEnvelope(&pGang);
    // Only the gang's presence matters, so it is released unused. A grouped control is left as it
    // is and reports S_OK.
    if (pGang) {
        pGang->Release();
        return S_OK;
    }
    return m_pConnection->NotifySource(FALSE);
}

int CZentConsoleControl::IsAutomationArmed()
{
    IAutomationParam* pParam = AttachedParam();
    if (!pParam)
        return 0;
    IAutomationParamLinks* pLinks = nullptr;
    int nArmed = 0;
    if (SUCCEEDED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))) && pLinks) {
        // Compared with S_OK because S_FALSE would also pass SUCCEEDED. A missing parameter or
        // interface reads as not armed.
        nArmed = pLinks->IsRecordArmed() == S_OK ? 1 : 0;
        pLinks->Release();
    }
    pParam->Release();
    return nArmed;
}

HRESULT CZentConsoleControl::SetAutomationArmed(BOOL bArm)
{
    // Arming is refused during a touch. The 1 returned is S_FALSE, which passes SUCCEEDED.
    if (!m_pConnection || m_bTouching)
        return 1;
    if (CConsoleControlOwner* pStrip = GetStrip())
        pStrip->MarkDocumentModified();
    return m_pConnection->SetArm(bArm);
}

HRESULT CZentConsoleControl::BeginTouch()
{
    if (m_bTouching)
        return 1;
    IAutomationParam* pParam = AttachedParam();
    if (!pParam)
        return 1;
    const HRESULT hr = pParam->BeginEdit();
    pParam->Release();
    // Set only after BeginEdit succeeds, so EndTouch never ends an edit that was not begun; the
    // test at the top keeps repeated calls from nesting edits.
    if (SUCCEEDED(hr))
        m_bTouching = true;
    return hr;
}

HRESULT CZentConsoleControl::EndTouch()
{
    if (!m_bTouching)
        return 1;
    IAutomationParam* pParam = AttachedParam();
    if (!pParam)
        return 1;
    const HRESULT hr = pParam->EndEdit();
    pParam->Release();
    // A failed EndEdit leaves the flag set, so EndTouch can be called again.
    if (SUCCEEDED(hr))
        m_bTouching = false;
    return hr;
}

HRESULT CZentConsoleControl::GetGroupColor(COLORREF* pColor)
{
    if (!pColor)
        return E_POINTER;
    IAutomationGang* pGang = nullptr;
    const HRESULT hr = GetGroup(&pGang);
    if (FAILED(hr))
        return hr;
    // Without a group the call succeeds but pColor is not written, so the caller should fill in a
    // default beforehand.
    if (!pGang)
        return 0;
    const HRESULT hrColor = pGang->GetColor(pColor);
    pGang->Release();
    return hrColor;
}

HRESULT CZentConsoleControl::SuspendGroup()
{
    if (!m_pConnection)
        return E_NOINTERFACE;
    const HRESULT hr = m_pConnection->BeginEdit();
    // The default colour is shown only on exactly S_OK; other success codes leave the colour
    // alone. ResumeGroup sets no colour itself.
    if (hr == S_OK)
        SetColor(kConsoleDefaultColor);
    return hr;
}

HRESULT CZentConsoleControl::ResumeGroup()
{
    if (!m_pConnection)
        return E_NOINTERFACE;
    return m_pConnection->EndEdit();
}
