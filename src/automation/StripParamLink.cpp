/*
 * Implements the strip controls' parameter link on top of a widget connection.
 * CreateWidgetStripLink binds the connection and wraps it; from then on most requests pass
 * straight through, while edit gestures go to the parameter itself. The link holds one reference
 * to the connection, and Disconnect must cut the control off before the link is deleted.
 */
#include "automation/StripParamLink.h"

#include <new>

#include "automation/EnvelopeManager.h"
#include "automation/WidgetParamConnection.h"
#include "platform/audioengine/AutomationParam.h"

namespace {

class CWidgetStripLink final : public CStripParamLink
{
public:
    // Takes over the caller's reference without adding one; the destructor gives it back.
    explicit CWidgetStripLink(CWidgetParamConnection* pConnection) : m_pConnection(pConnection) {}
    ~CWidgetStripLink() override { m_pConnection->Release(); }
    CWidgetStripLink(const CWidgetStripLink&) = delete;
    CWidgetStripLink& operator=(const CWidgetStripLink&) = delete;

    HRESULT Activate() override { return m_pConnection->Connect(); }
    HRESULT SetNormalizedValue(double dValue) override { return m_pConnection->SetNormalizedValue(dValue, FALSE); }
    HRESULT BeginGesture() override { return Gesture(true); }
    HRESULT EndGesture() override { return Gesture(false); }
    // This bracket belongs to the connection, whereas BeginGesture and EndGesture bracket the
    // parameter, so the two pairs are closed separately.
    HRESULT SuspendGroup() override { return m_pConnection->BeginEdit(); }
    HRESULT ResumeGroup() override { return m_pConnection->EndEdit(); }
    HRESULT SetArm(BOOL bArm) override { return m_pConnection->SetArm(bArm); }
    HRESULT SetEnabled(BOOL bEnabled) override { return m_pConnection->SetParamActive(bEnabled); }
    bool IsArmable() override { return !m_pConnection->IsUngroupedKind(); }
    HRESULT JoinGroupAt(IAutomationGangList* pGroups, int nIndex) override
    {
        return m_pConnection->JoinGroupByIndex(pGroups, nIndex);
    }
    HRESULT LeaveGroup() override { return m_pConnection->LeaveGroup(); }
    HRESULT ListGroups(const CGroupItemSink& append, UINT nFirstCommand, IAutomationGangList* pGroups) override
    {
        return m_pConnection->BuildGroupMenu(append, nFirstCommand, pGroups);
    }
    HRESULT GetGroupRange(double* pLow, double* pHigh) override { return m_pConnection->GetRangeLimits(pLow, pHigh); }
    HRESULT SetGroupRange(double dLow, double dHigh) override { return m_pConnection->SetRangeLimits(dLow, dHigh); }
    int GetParamIndex() override
    {
        // The number stays 0 when the connection cannot supply an id, because the result of the
        // call is not passed on.
        GUID paramId{};
        int nNumber = 0;
        m_pConnection->GetParamId(&paramId, &nNumber);
        return nNumber;
    }
    HRESULT Retarget(int nOwner, int nIndex) override { return m_pConnection->Retarget(nOwner, nIndex); }
    HRESULT ResetLinks() override { return m_pConnection->DetachControls(); }
    HRESULT SyncWidget() override { return m_pConnection->UpdateWidget(); }
    IParamConnection* GetConnection() override
    {
        // The added reference is the caller's to release.
        m_pConnection->AddRef();
        return m_pConnection;
    }
    void Disconnect() override
    {
        // Under the connection's lock: once it returns no notification reaches the control.
        m_pConnection->ReleaseControl(FALSE);
        // Comes after the control has been let go, so nothing this call sets off can reach the
        // control.
        m_pConnection->NotifySource(TRUE);
    }

private:
    // The parameter counts nested gestures; S_OK when it took the bracket.
    HRESULT Gesture(bool bBegin)
    {
        IAutomationParam* pParam = nullptr;
        // S_FALSE is a success code: callers that need to know whether the gesture was taken must
        // compare with S_OK and not use SUCCEEDED.
        if (m_pConnection->GetParam(&pParam) != S_OK || !pParam)
            return S_FALSE;
        const HRESULT hr = bBegin ? pParam->BeginEdit() : pParam->EndEdit();
        pParam->Release();
        return hr;
    }

    CWidgetParamConnection* m_pConnection;   // counted
};

}   // namespace

HRESULT CreateWidgetStripLink(const CStripBinding& binding, CWidgetAdvise* pControl, IUnknown* pAutomationDoc,
                              CStripParamLink** ppLink)
{
    if (!ppLink)
        return E_POINTER;
    *ppLink = nullptr;
    CWidgetParamConnection* pConnection = nullptr;
    // On success pConnection carries a reference that passes to the new link, and pControl is
    // already attached to it.
    const HRESULT hr = BindWidgetParamConnection(
        static_cast<LPCSTR>(binding.strName), binding.dDefault, binding.connectionClass, binding.ownerClass,
        binding.nOwner, GUID_NULL, ParamConnectionIds::kAnyCategory, GUID_NULL, binding.paramKind,
        static_cast<LPCSTR>(binding.strKindName), binding.nIndex, pControl, pAutomationDoc, &pConnection);
    if (FAILED(hr))
        return hr;
    *ppLink = new (std::nothrow) CWidgetStripLink(pConnection);
    if (!*ppLink) {
        // No link exists to do the clean-up, so the control is detached here first; a connection
        // kept alive elsewhere would otherwise still point to it.
        pConnection->ReleaseControl(FALSE);
        pConnection->Release();
        return E_OUTOFMEMORY;
    }
    // Passes on the binding's own success code, which need not be S_OK.
    return hr;
}

CString GetParamKindName(const GUID* pKind)
{
    return pKind ? GetParamServiceName(*pKind) : CString();
}
