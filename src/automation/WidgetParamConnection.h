#pragma once
// A control on screen (strip fader, knob, button, combo, console control) shows and moves one
// automation parameter through a CWidgetParamConnection. The control implements CWidgetAdvise;
// the connection scales the parameter's normalised value (0..1) into the control's range and
// back, forwards punch, record and group state, and offers the control's owner the group
// operations and the parameter's range limits.
// Thread: notifications arrive on the automation document's threads. OnAdvise, OnUnadvise,
// OnNotify and OnReset call the control under the connection's lock, so a control released
// with ReleaseControl is never called by them afterwards. A control redraws itself on the
// user-interface thread through CDeferredNotify.
#include <functional>
#include <string_view>

#include "automation/ParamConnectionTemplate.h"
#include "platform/base/CString.h"

// What a control implements to be driven by a CWidgetParamConnection. The slot order is fixed.
// A control that needs an operation it does not implement gets the default: 0 and nothing.
class CWidgetAdvise
{
public:
    // The control's value range, in its own units.
    virtual HRESULT GetRange(float* pLow, float* pHigh) = 0;
    // Shows a value in the control's units (any thread: the control defers its redraw).
    virtual HRESULT SetValue(float fValue) = 0;
    virtual HRESULT GetValue(float* pValue) = 0;
    virtual HRESULT EnableRecord(BOOL) { return 0; }
    // The colour of the parameter's group; null for none.
    virtual HRESULT SetGroupColor(COLORREF*) { return 0; }
    // Nonzero for a continuous control (fader, knob), zero for an on/off one (button).
    virtual BOOL IsContinuous() { return 0; }
    virtual HRESULT EnableGroup(BOOL) { return 0; }
    // Redraws from the pending value; user-interface thread.
    virtual HRESULT DeferredUpdate() { return 0; }
    virtual HRESULT OnUnadvise(IAutomationParam*) { return 0; }
    virtual HRESULT OnAdvise(IAutomationParam*) { return 0; }
    // An envelope stream's connection (pSource) joined or left the parameter.
    virtual HRESULT OnEnvelopeDetached(IParamConnection* /*pSource*/) { return 0; }
    virtual HRESULT OnEnvelopeAttached(IParamConnection* /*pSource*/) { return 0; }
    // Automation writing punched in (TRUE) or out.
    virtual HRESULT SetPunch(BOOL) { return 0; }

protected:
    ~CWidgetAdvise() = default;
};

struct IAutomationGangList;

namespace WidgetConnectionIds {
// Controls that take no part in groups; they and strip controls are a parameter's control
// connections.
inline constexpr GUID kUngroupedKind = {0x86FB67FF, 0x6838, 0x415D, {0xAA, 0xDE, 0xE4, 0x8E, 0x4E, 0x03, 0xE5, 0xF7}};
// Parameters whose value the parameter information gives in decibels.
inline constexpr GUID kDecibelParams[] = {
    ParamConnectionIds::EngineId(0xB7BDD94F),
    {0x934C883C, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}},
    {0xF2E61C62, 0x284F, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}},
};
// The group mode in which every member keeps its own range limits.
inline constexpr LONG kLimitsGangMode = 2;
}   // namespace WidgetConnectionIds

class CWidgetParamConnection final : public CParamConnection<CWidgetParamConnection, IParamConnectionEnvelopeWatch>
{
public:
    // SetNormalizedValue and the group operations below work on the attached parameter;
    // without one they do nothing (S_FALSE) unless said otherwise.

    // value outside 0..1: E_INVALIDARG. Makes the parameter active and sets it with this
    // connection as the sender; bEcho tells this connection's control too.
    HRESULT SetNormalizedValue(double dValue, BOOL bEcho);
    // Sets the control to the parameter's value when they differ. E_POINTER without control.
    HRESULT UpdateWidget();
    // The parameter's current value in the control's units; E_UNEXPECTED outside 0..1.
    HRESULT GetWidgetValue(double* pValue);
    HRESULT SetParamActive(BOOL bOn);
    // Envelope playback of the parameter on or off; remembered for a retarget.
    HRESULT SetPlaybackEnabled(BOOL bOn);
    // Arms the parameter for automation writing (or disarms it).
    HRESULT SetArm(BOOL bArm);
    // The control goes away: it is never called again. bKeepAttached lets the connection
    // stay on its parameter when NotifySource is told the control is gone.
    HRESULT ReleaseControl(BOOL bKeepAttached);
    HRESULT NotifySource(BOOL bControlGone);
    // S_OK when an envelope drives the parameter, else S_FALSE.
    HRESULT HasEnvelope();
    bool IsUngroupedKind();
    // Moves the connection to another target index and parameter number (a strip or console
    // control shown for another track or channel), carrying its value, playback and group.
    HRESULT Retarget(int nTargetIndex, int nParamNumber);
    // Takes every control connection off the parameter, saving its group limits and playback.
    HRESULT DetachControls();
    // The parameter's group (with a reference; null for none).
    HRESULT GetEnvelope(IAutomationGang** ppGang);
    HRESULT JoinGroup(IAutomationGang* pGang);
    // The group at nIndex (from 0) of pList; past the end nothing happens.
    HRESULT JoinGroupByIndex(IAutomationGangList* pList, int nIndex);
    HRESULT LeaveGroup();
    // Around a gesture made with Ctrl held: out of the group and back in. S_FALSE when there
    // is nothing to do.
    HRESULT BeginEdit();
    HRESULT EndEdit();
    // Calls append(command, colour, name, checked) for each group of pList, command ids from
    // nFirstCommand on; the parameter's group is checked. The window layer fills a CColorMenu
    // with it.
    using GroupItemSink = std::function<void(UINT nCommand, COLORREF color, const CString& strName, BOOL bChecked)>;
    HRESULT BuildGroupMenu(const GroupItemSink& append, UINT nFirstCommand, IAutomationGangList* pList);
    // The parameter's limits in the control's units, and back.
    HRESULT GetRangeLimits(double* pLow, double* pHigh);
    HRESULT SetRangeLimits(double dLow, double dHigh);

    HRESULT GetParamInfo(MP_PARAMINFO* pInfo) override;
    HRESULT OnAdvise(IAutomationParam* pParam) override;
    HRESULT OnUnadvise(IAutomationParam* pParam) override;
    // Envelopes coming and going on the parameter reach the control.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT OnEnvelopeAttached(IParamConnection* pSource) override;
    HRESULT OnEnvelopeDetached(IParamConnection* pSource) override;
    HRESULT OnNotify(double dValue) override;
    HRESULT OnReset() override;
    HRESULT OnAddEnvelope(int, MP_ENVELOPE_SEGMENT*, DWORD, DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT OnFlushEnvelope(LONGLONG, LONGLONG) override { return S_OK; }
    HRESULT OnEnableGroup(BOOL bOn) override;
    HRESULT OnEnableRecord(BOOL bOn) override;
    HRESULT OnTransportStart() override { return S_OK; }
    HRESULT OnTransportStop() override { return S_OK; }
    HRESULT OnPunchIn(LONGLONG, DWORD) override;
    HRESULT OnPunchOut(LONGLONG, DWORD) override;
    HRESULT OnGangAdvise(IAutomationParam* pParam, IAutomationGang* pGang) override;
    HRESULT OnGangUnadvise(IAutomationParam* pParam, IAutomationGang* pGang) override;

private:
    friend class CParamConnection<CWidgetParamConnection, IParamConnectionEnvelopeWatch>;
    friend HRESULT BindWidgetParamConnection(std::string_view, double, REFGUID, REFGUID, int, REFGUID, REFGUID,
                                             REFGUID, REFGUID, std::string_view, int, CWidgetAdvise*, IUnknown*,
                                             CWidgetParamConnection**);
    CWidgetParamConnection() = default;
    ~CWidgetParamConnection() override;

    HRESULT Initialize() override { return S_OK; }
    CWidgetAdvise* Control();
    // The playback flag is saved (1 when playback was on) and playback switched off.
    void SavePlayback(IAutomationParamLinks* pLinks);
    // Shows the normalised dValue on the control, scaled to its range; under the lock.
    HRESULT ShowOnControl(double dValue);

    CWidgetAdvise* m_pControl = nullptr;          // not owned
    IAutomationGang* m_pGang = nullptr;           // counted
    IAutomationGang* m_pSuspendedGang = nullptr;  // counted
    double m_dLowLimit = 0.0;
    double m_dHighLimit = 0.0;
    LONG m_nPlayback = 0;
    BOOL m_bKeepAttached = FALSE;
};

// A new widget connection registered with pHost (a new id), aggregated by pOuter when given.
// E_POINTER for a null out or host.
HRESULT CreateWidgetParamConnection(CWidgetParamConnection** ppConnection, IUnknown* pHost, IUnknown* pOuter = nullptr);

// A connection for pControl with the given name (UTF-8), initial value and target, showing the
// initial value on the control. E_INVALIDARG for a null out or control. The caller connects it
// unless the kind is the unassigned one.
HRESULT BindWidgetParamConnection(std::string_view name, double dInitial, REFGUID kind, REFGUID targetType,
                                  int nTargetIndex, REFGUID targetInstance, REFGUID category, REFGUID classId,
                                  REFGUID paramId, std::string_view label, int nParamNumber,
                                  CWidgetAdvise* pControl, IUnknown* pHost, CWidgetParamConnection** ppConnection);
