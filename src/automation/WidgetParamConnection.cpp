/*
 * Ties one on-screen control to one automation parameter and scales between the parameter's 0..1
 * value and the control's own range. Values come in through OnNotify or OnReset and reach the
 * control by way of ShowOnControl; user changes go out through SetNormalizedValue. Work on the
 * parameter goes through a short-lived CWidgetAttachedParam. m_lock guards the control pointer,
 * groups, limits and playback flag. DetachControls saves group and playback state for Retarget to
 * put on the next parameter, while BeginEdit and EndEdit step out of the group for one gesture.
 */
#include "automation/WidgetParamConnection.h"

#include <algorithm>
#include <string>

#include "automation/MidiConnection.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"

namespace {

// The parameter a widget connection is attached to and its links, released with the holder.
struct CWidgetAttachedParam
{
    IAutomationParam* pParam = nullptr;
    IAutomationParamLinks* pLinks = nullptr;

    // Both interfaces come back counted and belong to this holder. A failed QueryInterface clears
    // pLinks so that the destructor has nothing to release there.
    explicit CWidgetAttachedParam(IParamConnection* pConnection)
    {
        if (pConnection->GetParam(&pParam) == S_OK && pParam &&
            FAILED(pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))))
            pLinks = nullptr;
    }
    ~CWidgetAttachedParam()
    {
        if (pLinks)
            pLinks->Release();
        if (pParam)
            pParam->Release();
    }
    // A copy would release the same two references a second time.
    CWidgetAttachedParam(const CWidgetAttachedParam&) = delete;
    CWidgetAttachedParam& operator=(const CWidgetAttachedParam&) = delete;
    // True only when the links interface was obtained; pParam can be set while this is false.
    // OnGangAdvise and OnGangUnadvise compare pParam directly and so don't depend on it.
    explicit operator bool() const { return pLinks != nullptr; }
};

// Names and labels a connection keeps are at most this many UTF-16 units.
constexpr size_t kWidgetTextLimit = 255;

// The cut comes after the conversion because the limit counts UTF-16 units, not UTF-8 bytes. A
// text of 300 units keeps the first 255.
std::u16string WidgetText(std::string_view utf8)
{
    std::u16string text = Utf8ToUtf16(utf8);
    if (text.size() > kWidgetTextLimit)
        text.resize(kWidgetTextLimit);
    return text;
}

// Both ends count as inside. A NaN fails both comparisons and is refused like any other value out
// of range.
bool InUnitRange(double d)
{
    return d >= 0.0 && d <= 1.0;
}

// Takes the pointer by reference and leaves it null, so a second call on the same member does
// nothing.
void ReleaseGang(IAutomationGang*& pGang)
{
    if (pGang)
        pGang->Release();
    pGang = nullptr;
}

}   // namespace

// The suspended group is still held here if a BeginEdit was not followed by a successful EndEdit.
CWidgetParamConnection::~CWidgetParamConnection()
{
    m_pControl = nullptr;
    ReleaseGang(m_pGang);
    ReleaseGang(m_pSuspendedGang);
}

// The lock covers reading the pointer; calls made through the result run outside it, unlike those
// in ShowOnControl.
CWidgetAdvise* CWidgetParamConnection::Control()
{
    Guard lock(m_lock);
    return m_pControl;
}

// Maps 0..1 linearly onto the control's range: with a range of -10 to 30, 0.25 gives -10 + 40 *
// 0.25 = 0. OnReset calls this with the lock already held, so m_lock must let the same thread take
// it again.
HRESULT CWidgetParamConnection::ShowOnControl(double dValue)
{
    Guard lock(m_lock);
    // A connection can stay on its parameter after its control has gone, so a missing control
    // counts as success.
    if (!m_pControl)
        return S_OK;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    m_pControl->GetRange(&fLow, &fHigh);
    m_pControl->SetValue(static_cast<float>(fLow + (fHigh - fLow) * dValue));
    return S_OK;
}

HRESULT CWidgetParamConnection::SetNormalizedValue(double dValue, BOOL bEcho)
{
    if (!InUnitRange(dValue))
        return E_INVALIDARG;
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    SetParamActive(TRUE);
    // The sender is the connection left out when the value is passed on. A null sender leaves
    // nobody out, so this control hears its own change.
    return param.pLinks->SetValueFrom(bEcho ? nullptr : this, dValue);
}

HRESULT CWidgetParamConnection::UpdateWidget()
{
    CWidgetAdvise* pControl = Control();
    if (!pControl)
        return E_POINTER;
    double dValue = 0.0;
    const HRESULT hr = GetWidgetValue(&dValue);
    if (FAILED(hr))
        return hr;
    float fShown = 0.0f;
    pControl->GetValue(&fShown);
    // Compared as float because that is what the control takes and returns. Against the double,
    // rounding alone could look like a change and set the control again on every call.
    if (static_cast<float>(dValue) != fShown)
        pControl->SetValue(static_cast<float>(dValue));
    return S_OK;
}

HRESULT CWidgetParamConnection::GetWidgetValue(double* pValue)
{
    CWidgetAdvise* pControl = Control();
    if (!pControl)
        return E_POINTER;
    if (!pValue)
        return E_POINTER;
    double dValue = 0.0;
    const HRESULT hr = GetCurrentValue(&dValue);
    if (FAILED(hr))
        return hr;
    // Scaling such a value would land outside the control's range. UpdateWidget passes the error
    // on and leaves the control as it is.
    if (!InUnitRange(dValue))
        return E_UNEXPECTED;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    pControl->GetRange(&fLow, &fHigh);
    *pValue = fLow + (fHigh - fLow) * dValue;
    return S_OK;
}

HRESULT CWidgetParamConnection::SetParamActive(BOOL bOn)
{
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    // IsActive answers with an HRESULT and bOn may be any nonzero value, so both are reduced to
    // bool before they are compared.
    if ((param.pLinks->IsActive() == S_OK) == (bOn != FALSE))
        return S_FALSE;
    return param.pLinks->SetActive(bOn);
}

HRESULT CWidgetParamConnection::SetPlaybackEnabled(BOOL bOn)
{
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    const HRESULT hr = param.pLinks->SetPlaybackEnabled(bOn);
    Guard lock(m_lock);
    // Kept whatever hr says. If the connection is still attached when Retarget runs, SavePlayback
    // overwrites this with the parameter's real state.
    m_nPlayback = bOn ? 1 : 0;
    return hr;
}

HRESULT CWidgetParamConnection::SetArm(BOOL bArm)
{
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    return param.pLinks->SetRecordArm(bArm);
}

// Taking the lock makes this wait for a control call running under it. The connection itself stays
// on the parameter; NotifySource decides about that.
HRESULT CWidgetParamConnection::ReleaseControl(BOOL bKeepAttached)
{
    Guard lock(m_lock);
    m_pControl = nullptr;
    m_bKeepAttached = bKeepAttached;
    return S_OK;
}

HRESULT CWidgetParamConnection::NotifySource(BOOL bControlGone)
{
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    {
        Guard lock(m_lock);
        // Staying attached takes both: ReleaseControl asked for it and the control is gone. The
        // lock is dropped again before Unadvise is called.
        if (m_bKeepAttached && bControlGone)
            return S_OK;
    }
    return param.pLinks->Unadvise(this);
}

HRESULT CWidgetParamConnection::HasEnvelope()
{
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    IEnumParamConnections* pEnum = nullptr;
    if (FAILED(param.pLinks->EnumConnections(&pEnum)) || !pEnum)
        return S_FALSE;
    HRESULT hr = S_FALSE;
    IParamConnection* pConnection = nullptr;
    // Each connection is released as soon as its kind is read, so leaving the loop early leaves no
    // reference behind.
    while (pEnum->Next(1, &pConnection, nullptr) == S_OK) {
        GUID kind = GUID_NULL;
        pConnection->GetKind(&kind);
        pConnection->Release();
        if (kind == kStreamEnvelopeOwner) {
            hr = S_OK;
            break;
        }
    }
    pEnum->Release();
    return hr;
}

bool CWidgetParamConnection::IsUngroupedKind()
{
    GUID kind = GUID_NULL;
    GetKind(&kind);
    return kind == WidgetConnectionIds::kUngroupedKind;
}

// The state is read before playback is switched off. A second call on the same parameter would
// find it off and record 0, so call this once per detach.
void CWidgetParamConnection::SavePlayback(IAutomationParamLinks* pLinks)
{
    const bool bPlaying = pLinks->IsPlaybackEnabled() == S_OK;
    if (bPlaying)
        pLinks->SetPlaybackEnabled(FALSE);
    Guard lock(m_lock);
    m_nPlayback = bPlaying ? 1 : 0;
}

// The order is fixed: read the control, leave the old parameter, change the ids, attach, then
// restore value, playback and group.
HRESULT CWidgetParamConnection::Retarget(int nTargetIndex, int nParamNumber)
{
    CWidgetAdvise* pControl = Control();
    if (!pControl)
        return E_POINTER;
    float fValue = 0.0f;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    HRESULT hr = pControl->GetValue(&fValue);
    if (SUCCEEDED(hr))
        hr = pControl->GetRange(&fLow, &fHigh);
    if (FAILED(hr))
        return hr;
    // Kept as a fraction because parameters work in 0..1: a value of 0 in a range of -10 to 30
    // gives 10 / 40 = 0.25. A range without width would divide by zero and counts as 0.
    const double dNormalized = fHigh != fLow ? (fValue - fLow) / static_cast<double>(fHigh - fLow) : 0.0;

    {
        // If DetachControls has already taken this connection off, there is no parameter here and
        // the playback flag saved then stays untouched.
        CWidgetAttachedParam param(this);
        if (param) {
            SavePlayback(param.pLinks);
            hr = param.pLinks->Unadvise(this);
            if (FAILED(hr))
                return hr;
        }
    }

    hr = EnableEdit(TRUE);
    if (FAILED(hr))
        return hr;
    GUID type = GUID_NULL;
    GUID instance = GUID_NULL;
    int nOldIndex = 0;
    GUID paramId = GUID_NULL;
    int nOldNumber = 0;
    // The current ids are read and written back so that only the target index and the parameter
    // number change.
    GetTarget(&type, &nOldIndex, &instance);
    SetTarget(&type, nTargetIndex, &instance);
    GetParamId(&paramId, &nOldNumber);
    hr = SetParamId(&paramId, nParamNumber);
    // Editing is closed before hr is tested, so a refused id doesn't leave it open.
    EnableEdit(FALSE);
    if (FAILED(hr))
        return hr;

    GUID kind = GUID_NULL;
    GetKind(&kind);
    // This kind gets its new ids but is not attached, so there is no parameter to restore anything
    // on.
    if (kind == kUnboundEnvelopeOwner)
        return hr;
    hr = AttachToParam(dNormalized);
    if (FAILED(hr))
        return hr;

    // Looked up afresh: this is the parameter just attached, not the one left above.
    CWidgetAttachedParam param(this);
    if (param) {
        // The null sender lets the value reach this connection's control too. The clamp covers a
        // control reporting a value beyond its own range: 35 in -10 to 30 gives 1.125 and is sent
        // as 1.
        param.pLinks->SetValueFrom(nullptr, std::clamp(dNormalized, 0.0, 1.0));
        LONG nPlayback = 0;
        {
            Guard lock(m_lock);
            nPlayback = m_nPlayback;
        }
        param.pLinks->SetPlaybackEnabled(nPlayback != 0);
    }
    IAutomationGang* pGang = nullptr;
    double dLow = 0.0;
    double dHigh = 0.0;
    {
        // The extra reference keeps the group alive after the lock is dropped, when OnGangAdvise
        // or LeaveGroup on another thread may release the one in m_pGang.
        Guard lock(m_lock);
        pGang = m_pGang;
        if (pGang)
            pGang->AddRef();
        dLow = m_dLowLimit;
        dHigh = m_dHighLimit;
    }
    if (pGang) {
        JoinGroup(pGang);
        LONG nMode = 0;
        // The saved limits are applied after joining, and only when the group's mode gives each
        // member its own.
        if (param && SUCCEEDED(pGang->GetMode(&nMode)) && nMode == WidgetConnectionIds::kLimitsGangMode)
            param.pLinks->SetLimits(dLow, dHigh);
        pGang->Release();
    }
    return hr;
}

HRESULT CWidgetParamConnection::DetachControls()
{
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    IAutomationGang* pGang = nullptr;
    {
        Guard lock(m_lock);
        pGang = m_pGang;
        if (pGang)
            pGang->AddRef();
    }
    // The limits are read while the parameter is still a member. m_pGang stays set after
    // RemoveParam, and that is how Retarget knows which group to join again.
    if (pGang) {
        double dLow = 0.0;
        double dHigh = 0.0;
        param.pLinks->GetLimits(&dLow, &dHigh);
        {
            Guard lock(m_lock);
            m_dLowLimit = dLow;
            m_dHighLimit = dHigh;
        }
        pGang->RemoveParam(param.pParam);
        pGang->Release();
    }
    SavePlayback(param.pLinks);

    // Unadvising changes the parameter's list; collect the control connections first.
    std::vector<IParamConnection*> controls;
    IEnumParamConnections* pEnum = nullptr;
    if (SUCCEEDED(param.pLinks->EnumConnections(&pEnum)) && pEnum) {
        IParamConnection* pConnection = nullptr;
        while (pEnum->Next(1, &pConnection, nullptr) == S_OK) {
            GUID kind = GUID_NULL;
            pConnection->GetKind(&kind);
            // A match keeps the reference from Next until after its Unadvise. Other kinds, such as
            // envelopes, stay on the parameter.
            if (kind == ParamConnectionIds::kStripKind || kind == WidgetConnectionIds::kUngroupedKind)
                controls.push_back(pConnection);
            else
                pConnection->Release();
        }
        pEnum->Release();
    }
    for (IParamConnection* pConnection : controls) {
        param.pLinks->Unadvise(pConnection);
        pConnection->Release();
    }
    return S_OK;
}

// The out pointer is nulled before anything can fail, so BeginEdit and BuildGroupMenu can ignore
// the result and test the pointer.
HRESULT CWidgetParamConnection::GetEnvelope(IAutomationGang** ppGang)
{
    if (!ppGang)
        return E_POINTER;
    *ppGang = nullptr;
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    return param.pLinks->GetGang(ppGang);
}

HRESULT CWidgetParamConnection::JoinGroup(IAutomationGang* pGang)
{
    if (!pGang)
        return E_INVALIDARG;
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    SetParamActive(TRUE);
    return pGang->AddParam(param.pParam);
}

// Counts in the enumerator's order, as BuildGroupMenu does, so a menu command minus nFirstCommand
// is the index to pass. An index that matches nothing, negative ones included, gives S_FALSE.
HRESULT CWidgetParamConnection::JoinGroupByIndex(IAutomationGangList* pList, int nIndex)
{
    if (!pList)
        return E_INVALIDARG;
    IEnumAutomationGangs* pEnum = nullptr;
    HRESULT hr = pList->EnumGangs(&pEnum);
    if (FAILED(hr) || !pEnum)
        return hr;
    IAutomationGang* pGang = nullptr;
    hr = S_FALSE;
    for (int i = 0; pEnum->Next(1, &pGang, nullptr) == S_OK; ++i) {
        if (i == nIndex)
            hr = JoinGroup(pGang);
        pGang->Release();
        if (i == nIndex)
            break;
    }
    pEnum->Release();
    return hr;
}

HRESULT CWidgetParamConnection::LeaveGroup()
{
    IAutomationGang* pGang = nullptr;
    {
        Guard lock(m_lock);
        // Swapped out under the lock so that one caller alone gets the old reference, and a later
        // Retarget finds no group to rejoin.
        std::swap(pGang, m_pGang);
        m_dLowLimit = 0.0;
        m_dHighLimit = 0.0;
    }
    HRESULT hr = S_FALSE;
    if (pGang) {
        CWidgetAttachedParam param(this);
        if (param)
            hr = pGang->RemoveParam(param.pParam);
        pGang->Release();
    }
    return hr;
}

HRESULT CWidgetParamConnection::BeginEdit()
{
    {
        Guard lock(m_lock);
        // A gesture is already under way; going on would overwrite the reference it holds.
        if (m_pSuspendedGang)
            return S_FALSE;
    }
    IAutomationGang* pGang = nullptr;
    GetEnvelope(&pGang);
    if (!pGang)
        return S_FALSE;
    {
        Guard lock(m_lock);
        // The reference from GetEnvelope passes to the member, which EndEdit uses to find the way
        // back after LeaveGroup has cleared m_pGang.
        m_pSuspendedGang = pGang;
    }
    return LeaveGroup();
}

HRESULT CWidgetParamConnection::EndEdit()
{
    IAutomationGang* pGang = nullptr;
    {
        Guard lock(m_lock);
        pGang = m_pSuspendedGang;
    }
    if (!pGang)
        return S_FALSE;
    // After a failure the suspended group is kept, so EndEdit can be called again. S_FALSE,
    // returned when no parameter is attached, is not a failure and lets the group go.
    const HRESULT hr = JoinGroup(pGang);
    if (FAILED(hr))
        return hr;
    Guard lock(m_lock);
    ReleaseGang(m_pSuspendedGang);
    return S_OK;
}

HRESULT CWidgetParamConnection::BuildGroupMenu(const GroupItemSink& append, UINT nFirstCommand,
                                               IAutomationGangList* pList)
{
    if (!pList)
        return E_INVALIDARG;
    IAutomationGang* pCurrent = nullptr;
    GetEnvelope(&pCurrent);
    IEnumAutomationGangs* pEnum = nullptr;
    HRESULT hr = pList->EnumGangs(&pEnum);
    if (SUCCEEDED(hr) && pEnum) {
        IAutomationGang* pGang = nullptr;
        for (UINT nPosition = 0; pEnum->Next(1, &pGang, nullptr) == S_OK; ++nPosition) {
            COLORREF color = 0;
            pGang->GetColor(&color);
            LPWSTR pszName = nullptr;
            pGang->GetName(&pszName);
            const CString strName(Utf16ToUtf8(TakeTaskText(pszName)).c_str());
            // With nFirstCommand 100, the third group gets command 102. The current group is
            // recognised by its pointer, so pCurrent is held until the loop is done.
            append(nFirstCommand + nPosition, color, strName, pGang == pCurrent);
            pGang->Release();
        }
        pEnum->Release();
        hr = S_OK;
    }
    if (pCurrent)
        pCurrent->Release();
    return hr;
}

// The limits are scaled by the width of the range without adding its low end: in a range of -10 to
// 30, 0.25 comes out as 10. SetRangeLimits divides by the same width. Without a parameter the
// outputs are not written.
HRESULT CWidgetParamConnection::GetRangeLimits(double* pLow, double* pHigh)
{
    CWidgetAdvise* pControl = Control();
    if (!pControl || !pLow || !pHigh)
        return E_POINTER;
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    pControl->GetRange(&fLow, &fHigh);
    const HRESULT hr = param.pLinks->GetLimits(pLow, pHigh);
    *pLow *= fHigh - fLow;
    *pHigh *= fHigh - fLow;
    return hr;
}

HRESULT CWidgetParamConnection::SetRangeLimits(double dLow, double dHigh)
{
    CWidgetAdvise* pControl = Control();
    if (!pControl)
        return E_POINTER;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    pControl->GetRange(&fLow, &fHigh);
    const double dRange = fHigh - fLow;
    if (dRange == 0.0)
        return E_INVALIDARG;
    CWidgetAttachedParam param(this);
    if (!param)
        return S_FALSE;
    IAutomationGang* pGang = nullptr;
    // This changes the mode of the whole group, not just of this parameter, and comes before the
    // limits are set.
    if (param.pLinks->GetGang(&pGang) == S_OK && pGang) {
        pGang->SetMode(WidgetConnectionIds::kLimitsGangMode);
        pGang->Release();
    }
    return param.pLinks->SetLimits(dLow / dRange, dHigh / dRange);
}

HRESULT CWidgetParamConnection::GetParamInfo(MP_PARAMINFO* pInfo)
{
    if (!pInfo)
        return E_INVALIDARG;
    CWidgetAdvise* pControl = Control();
    if (!pControl)
        return E_POINTER;
    FillParamInfo(this, !pControl->IsContinuous(), pInfo);
    GUID paramId = GUID_NULL;
    int nNumber = 0;
    GetParamId(&paramId, &nNumber);
    const bool bDecibel = std::ranges::find(WidgetConnectionIds::kDecibelParams, paramId) !=
                          std::end(WidgetConnectionIds::kDecibelParams);
    // The unit is copied without a terminator, so the zeros written here end the string.
    std::ranges::fill(pInfo->szUnitText, u'\0');
    std::u16string_view unit = bDecibel ? u"dB" : u"%";
    std::ranges::copy(unit, pInfo->szUnitText);
    LPWSTR pszName = nullptr;
    // Only the result matters; the returned text is freed at once, and CoTaskMemFree accepts null.
    const HRESULT hr = GetName(&pszName);
    CoTaskMemFree(pszName);
    return hr;
}

HRESULT CWidgetParamConnection::OnAdvise(IAutomationParam* pParam)
{
    Guard lock(m_lock);
    return m_pControl ? m_pControl->OnAdvise(pParam) : S_OK;
}

HRESULT CWidgetParamConnection::OnUnadvise(IAutomationParam* pParam)
{
    Guard lock(m_lock);
    return m_pControl ? m_pControl->OnUnadvise(pParam) : S_OK;
}

// The cast is needed because ppv must point at that interface's part of the object. Everything
// else is answered by the base class.
HRESULT CWidgetParamConnection::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv && riid == IID_IParamConnectionEnvelopeWatch) {
        *ppv = static_cast<IParamConnectionEnvelopeWatch*>(this);
        AddRef();
        return S_OK;
    }
    return CParamConnection::QueryInterface(riid, ppv);
}

HRESULT CWidgetParamConnection::OnEnvelopeAttached(IParamConnection* pSource)
{
    Guard lock(m_lock);
    return m_pControl ? m_pControl->OnEnvelopeAttached(pSource) : S_OK;
}

HRESULT CWidgetParamConnection::OnEnvelopeDetached(IParamConnection* pSource)
{
    Guard lock(m_lock);
    return m_pControl ? m_pControl->OnEnvelopeDetached(pSource) : S_OK;
}

HRESULT CWidgetParamConnection::OnNotify(double dValue)
{
    if (!InUnitRange(dValue))
        return E_INVALIDARG;
    return ShowOnControl(dValue);
}

// The lock spans reading and showing, so OnNotify can't show a newer value in between and have it
// overwritten by the older one.
HRESULT CWidgetParamConnection::OnReset()
{
    Guard lock(m_lock);
    double dValue = 0.0;
    const HRESULT hr = GetValue(&dValue);
    if (FAILED(hr))
        return hr;
    ShowOnControl(dValue);
    return hr;
}

HRESULT CWidgetParamConnection::OnEnableGroup(BOOL bOn)
{
    if (CWidgetAdvise* pControl = Control())
        pControl->EnableGroup(bOn);
    return S_OK;
}

HRESULT CWidgetParamConnection::OnEnableRecord(BOOL bOn)
{
    if (CWidgetAdvise* pControl = Control())
        pControl->EnableRecord(bOn);
    return S_OK;
}

HRESULT CWidgetParamConnection::OnPunchIn(LONGLONG, DWORD)
{
    if (CWidgetAdvise* pControl = Control())
        pControl->SetPunch(TRUE);
    return S_OK;
}

HRESULT CWidgetParamConnection::OnPunchOut(LONGLONG, DWORD)
{
    if (CWidgetAdvise* pControl = Control())
        pControl->SetPunch(FALSE);
    return S_OK;
}

HRESULT CWidgetParamConnection::OnGangAdvise(IAutomationParam* pParam, IAutomationGang* pGang)
{
    if (!pParam || !pGang)
        return E_INVALIDARG;
    CWidgetAttachedParam param(this);
    if (param.pParam != pParam)
        return S_OK;
    // Counted before the old group is released: if the same group is announced again, both
    // pointers are equal and the release could otherwise destroy it.
    pGang->AddRef();
    IAutomationGang* pOld = nullptr;
    {
        Guard lock(m_lock);
        pOld = std::exchange(m_pGang, pGang);
    }
    ReleaseGang(pOld);
    COLORREF color = 0;
    pGang->GetColor(&color);
    if (CWidgetAdvise* pControl = Control())
        pControl->SetGroupColor(&color);
    return S_OK;
}

HRESULT CWidgetParamConnection::OnGangUnadvise(IAutomationParam* pParam, IAutomationGang*)
{
    CWidgetAttachedParam param(this);
    // An unattached connection has a null pParam, so a null argument must be ruled out or it would
    // match.
    if (!pParam || param.pParam != pParam)
        return S_OK;
    if (CWidgetAdvise* pControl = Control())
        pControl->SetGroupColor(nullptr);
    return S_OK;
}

HRESULT CreateWidgetParamConnection(CWidgetParamConnection** ppConnection, IUnknown* pHost, IUnknown* pOuter)
{
    if (!ppConnection || !pHost)
        return E_POINTER;
    return CWidgetParamConnection::CreateInstance(pHost, nullptr, pOuter, ppConnection);
}

HRESULT BindWidgetParamConnection(std::string_view name, double dInitial, REFGUID kind, REFGUID targetType,
                                  int nTargetIndex, REFGUID targetInstance, REFGUID category, REFGUID classId,
                                  REFGUID paramId, std::string_view label, int nParamNumber,
                                  CWidgetAdvise* pControl, IUnknown* pHost, CWidgetParamConnection** ppConnection)
{
    if (!ppConnection || !pControl)
        return E_INVALIDARG;
    *ppConnection = nullptr;
    CWidgetParamConnection* pConnection = nullptr;
    HRESULT hr = CreateWidgetParamConnection(&pConnection, pHost);
    if (FAILED(hr))
        return hr;
    hr = pConnection->SetName(WidgetText(name).c_str());
    if (SUCCEEDED(hr))
        hr = pConnection->SetValue(dInitial);
    if (SUCCEEDED(hr)) {
        hr = pConnection->EnableEdit(TRUE);
        if (SUCCEEDED(hr))
            hr = pConnection->SetKind(&kind);
        if (SUCCEEDED(hr))
            hr = pConnection->SetTarget(&targetType, nTargetIndex, &targetInstance);
        if (SUCCEEDED(hr))
            hr = pConnection->SetClass(&category, &classId);
        if (SUCCEEDED(hr))
            hr = pConnection->SetParamId(&paramId, nParamNumber);
        if (SUCCEEDED(hr))
            hr = pConnection->SetLabel(WidgetText(label).c_str());
        // Runs after a failed setter too, so editing is closed on every path.
        pConnection->EnableEdit(FALSE);
    }
    if (FAILED(hr)) {
        pConnection->Release();   // unregisters it
        return hr;
    }
    {
        std::lock_guard lock(pConnection->m_lock);
        // Handed over last, so the control is not called while the connection is half set up.
        pConnection->m_pControl = pControl;
    }
    *ppConnection = pConnection;
    // Shows the initial value, which SetValue stored before there was a control.
    pConnection->OnReset();
    return S_OK;
}
