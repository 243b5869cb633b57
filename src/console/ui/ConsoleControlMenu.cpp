// The console view's control-menu commands on the context control: range limits and default
// from the current value, the automation arm and one-control snapshot, and remote control.
#include "console/ui/ZentConsoleView.h"

#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/ParamLinks.h"
#include "automation/RemoteControlBinding.h"
#include "automation/ui/RemoteControlDlg.h"
#include "console/ui/ConsoleRemoteSettings.h"
#include "editing/BaseDocument.h"
#include "editing/UndoAutomationRecord.h"
#include "foundation/WComPtr.h"
#include "model/Seq.h"
#include "platform/audioengine/AutomationInterfaces.h"

namespace {

// A null document, a document without a sequence and a host of another class all give null, so
// callers test once, at the end.
CMidiAutomationHost* AutomationHostOf(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq ? dynamic_cast<CMidiAutomationHost*>(pSeq->GetMidiAutomationHost()) : nullptr;
}

// The control's parameter connection with a reference, or null.
CWComPtr<CWidgetParamConnection> ConnectionOf(CZentConsoleControl* pControl)
{
    CWidgetParamConnection* pConnection = nullptr;
    // A null control and an unconnected one look the same to callers: both give null.
    if (!pControl || FAILED(pControl->GetConnection(&pConnection)))
        return nullptr;
    // Adopt takes over the reference that GetConnection handed out, so none is added and none
    // leaks.
    return Adopt(pConnection);
}

// Range limit from the current value: bLow sets the low end, else the high end. A grouped
// parameter's group then keeps its members' own ranges (mode 2).
HRESULT SetRangeEndToCurrent(CZentConsoleControl* pControl, bool bLow)
{
    // The connection only proves that the control is bound. Unconnected, SetRangeLimits would just
    // store the pair in the control; E_FAIL also keeps RunBindingCommand from marking the
    // document.
    const CWComPtr<CWidgetParamConnection> pConnection = ConnectionOf(pControl);
    if (!pConnection)
        return E_FAIL;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    // SetRangeLimits takes both ends, so the pair is read first and one end replaced. With limits
    // 0 to 1 and a value of 0.25, the low command gives 0.25 to 1 and the high one 0 to 0.25.
    pControl->GetRangeLimits(&fLow, &fHigh);
    (bLow ? fLow : fHigh) = pControl->GetValue();
    pControl->SetRangeLimits(fLow, fHigh);
    IAutomationGang* pGang = nullptr;
    // An ungrouped control answers S_FALSE, which SUCCEEDED would let through; hence the exact
    // test.
    if (pControl->GetGroup(&pGang) == S_OK && pGang) {
        pGang->SetMode(2);
        pGang->Release();
    }
    return S_OK;
}

} // namespace

bool IsOnSwitchParameter(CZentConsoleControl* pControl)
{
    const CWComPtr<CWidgetParamConnection> pConnection = ConnectionOf(pControl);
    return pConnection && pConnection->IsUngroupedKind();
}

void CZentConsoleView::SetContextControl(CBaseConsoleStrip* pStrip, int nControlId)
{
    // The cast leaves null for a control that has no parameter binding, and a null strip clears
    // the context control.
    m_pContextControl = pStrip ? dynamic_cast<CZentConsoleControl*>(pStrip->GetControl(nControlId)) : nullptr;
}

// The remote-control commands act on the context control, the others on pControl, which must not
// be null for the default and arm commands.
void CZentConsoleView::RunBindingCommand(CZentConsoleControl* pControl, UINT nCommand)
{
    switch (nCommand) {
    case ID_CONTROL_GROUP_START:
    case ID_CONTROL_GROUP_END:
        if (SUCCEEDED(SetRangeEndToCurrent(pControl, nCommand == ID_CONTROL_GROUP_START)))
            MarkDocumentModified();
        break;
    case ID_CONTROL_DEFAULT:
        pControl->SetDefaultValue(pControl->GetValue());
        MarkDocumentModified();
        break;
    case ID_CONTROL_ARM:
        pControl->SetAutomationArmed(pControl->IsAutomationArmed() ? FALSE : TRUE);
        break;
    case ID_CONTROL_SNAPSHOT:
        if (const CWComPtr<CWidgetParamConnection> pConnection = ConnectionOf(pControl)) {
            if (const CWComPtr<IAutomationParamLinks> pLinks = Adopt(LinksOfParam(pConnection)))
                SnapshotOneParam(GetBaseDocument(), pLinks);
        }
        break;
    case ID_CONTROL_REMOTE:
        EditRemoteControl();
        break;
    case ID_CONTROL_CANCEL_REMOTE:
        CancelRemoteControl();
        break;
    default:
        break;
    }
}

HRESULT CZentConsoleView::FindRemoteConnection(CMidiInConnection** ppConnection)
{
    *ppConnection = nullptr;
    if (!m_pContextControl)
        return E_POINTER;
    const CWComPtr<CWidgetParamConnection> pConnection = ConnectionOf(m_pContextControl);
    if (!pConnection)
        return E_FAIL;
    // The :: is needed: inside the class the plain name finds this two-argument member and hides
    // the free function.
    return ::FindRemoteConnection(pConnection, ppConnection);
}

void CZentConsoleView::EditRemoteControl()
{
    CZentConsoleControl* pControl = m_pContextControl;
    CMidiInConnection* pFound = nullptr;
    // Success with a null pFound means that the parameter has no remote connection yet; the dialog
    // still opens and a connection is made after OK.
    if (!pControl || FAILED(FindRemoteConnection(&pFound)))
        return;
    CWComPtr<CMidiInConnection> pConnection = Adopt(pFound);
    CBaseConsoleControl::CRemoteSettings& settings = pControl->GetRemoteSettings();
    if (pConnection) {
        // An existing connection is the authority: its present settings overwrite those the
        // control remembers before the dialog shows them.
        if (!ReadRemoteSettings(pConnection, settings))
            return;
    } else {
        // Starting from fresh defaults keeps leftovers of an earlier remote control out of the
        // dialog. The default feedback port of -1 means no echo, so port 0 is set separately.
        settings = CBaseConsoleControl::CRemoteSettings();
        settings.feedbackPort.Set(0);
    }
    RemoteControlData data;
    ExchangeRemoteSettings(settings, data, true);
    CMidiAutomationHost* pHost = AutomationHostOf(GetBaseDocument());
    CConsoleRemoteControlDlg dlg(&data, pHost ? pHost->GetMidiInConnectionMgr() : nullptr, this);
    // No connection has been made or changed up to here, so leaving the dialog without OK needs no
    // undoing.
    if (dlg.DoModal() != IDOK)
        return;
    ExchangeRemoteSettings(settings, data, false);
    if (!pConnection) {
        const CWComPtr<CWidgetParamConnection> pOwn = ConnectionOf(pControl);
        pConnection = Adopt(MakeRemoteConnection(pHost, pOwn));
        if (!pConnection)
            return;
    }
    // Both a found and a newly made connection are programmed here, from the settings just copied
    // back out of the dialog's data.
    ProgramRemoteConnection(pConnection, settings, true, true);
    MarkDocumentModified();
}

void CZentConsoleView::CancelRemoteControl()
{
    CMidiInConnection* pFound = nullptr;
    // Compared with 0 rather than tested with FAILED, so that a success code other than S_OK also
    // counts as nothing to cancel.
    if (FindRemoteConnection(&pFound) != 0)
        return;
    const CWComPtr<CMidiInConnection> pConnection = Adopt(pFound);
    RemoveRemoteConnection(AutomationHostOf(GetBaseDocument()), pConnection);
    MarkDocumentModified();
}
