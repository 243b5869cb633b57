#pragma once
// The two halves every movable thing on a console strip shares. CBaseConsoleControl keeps what
// the console needs of any control whatever its kind (remote-control settings, range and range
// limits, name, place on its strip, the source of its last value); CZentConsoleControl binds the
// control to one automatable parameter through a widget connection: it pushes its value there,
// shows the parameter's value, holds an edit gesture while the user drags it, and reaches the
// parameter's group and arm state.
// Operations on the parameter answer E_NOINTERFACE (or 0 or 1 where said) while unconnected, so
// strips may call them on controls that failed to connect.
// Thread: user-interface thread. Only the arm switch's sink may be called on other threads (it
// defers its apply; see ConsolePaintedControls.h).
// The strip owns its controls; a control owns one reference on its connection.
#include <array>
#include <cstdint>

#include "automation/MidiConnection.h"
#include "automation/WidgetParamConnection.h"
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"

// What a console control needs of the strip that owns it: CBaseConsoleStrip (ConsoleStrip.h)
// implements it, and the controls' tests stand in for a strip through it.
class CConsoleControlOwner
{
public:
    // The automation document of the console's project, with a reference, or null when the
    // project has none. E_ACCESSDENIED when the strip belongs to no console view.
    virtual HRESULT GetAutomationDocument(IUnknown** ppDoc) = 0;
    // A painted control's value changed: nHow 2 when its parameter moved it, 3 for a user's
    // (or the strip's own) change.
    virtual void ApplyControlValue(int nControlId, int nHow) = 0;
    // A painted control's lock state changed.
    virtual void OnControlStateChanged(int nControlId) = 0;
    // Gives the keyboard focus to the painted control nControlId (nHow 1: asked by the control).
    virtual void FocusControl(int nControlId, int nHow) = 0;
    // The window the painted controls are drawn in; null before it exists.
    virtual CWnd* GetStripWindow() = 0;
    virtual void MarkDocumentModified() = 0;

protected:
    ~CConsoleControlOwner() = default;
};

// Source codes that SetValue carries and GetChangeSource returns.
enum EConsoleChangeSource
{
    kChangeByStripPushed = 0,   // the strip pushed the value to the parameter itself
    kChangeToPush = 1,          // the strip pushes it once the control reports the change
    kChangeSilent = 2,          // painted controls tell their strip nothing
    kChangeByParameter = 3,     // from the connection; never pushed back
};

// How a painted control reports to its strip (CConsoleControlOwner::ApplyControlValue).
constexpr int kControlChangedByParameter = 2;
constexpr int kControlChangedByUser = 3;

// Colour that stands for the control's own default colour.
constexpr COLORREF kConsoleDefaultColor = 0xFF000000;

class CBaseConsoleControl
{
public:
    // Which incoming MIDI message remote-controls the control.
    enum RemoteType
    {
        kRemoteNone = 0,
        kRemoteNoteOn = 1,
        kRemoteNoteOnOff = 2,
        kRemoteController = 3,
        kRemotePitchWheel = 4,
        kRemoteRpn = 5,
        kRemoteNrpn = 6,
        kRemoteSysxByte = 7,
        kRemoteSysxMsbFirst = 8,
        kRemoteSysxLsbFirst = 9,
    };

    // System-exclusive bytes around the value: at most ten.
    class CRemoteSysxBytes : public CPropHexText
    {
    public:
        static constexpr int kMaxSysxBytes = 10;
        CRemoteSysxBytes() : CPropHexText(0, nullptr) {}
        std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CRemoteSysxBytes>(*this); }
        BOOL CheckByte(BYTE* pBytes, int& nCount) override;
    };

    // The remote-control settings the console view, the remote-control dialog and the saved
    // control records read and write.
    struct CRemoteSettings
    {
        CPropEnum<RemoteType> type{kRemoteNoteOn, kRemoteNone, kRemoteSysxLsbFirst};
        CPropPitch noteOnPitch{0, 0};
        CPropPitch noteOnOffPitch{0, 0};
        CPropInt controller{0, 0, 119};
        CPropInt rpn{0, 0, 16383};
        CPropInt nrpn{0, 0, 16383};
        CPropInt feedbackPort{-1, INT32_MIN, INT32_MAX};   // -1: no echo to the controller
        CPropInt channel{0, 0, 15};
        CRemoteSysxBytes sysxStart;
        CRemoteSysxBytes sysxEnd;
    };

    CBaseConsoleControl() = default;
    CBaseConsoleControl(const CBaseConsoleControl&) = delete;
    CBaseConsoleControl& operator=(const CBaseConsoleControl&) = delete;

    // The overridable operations, in their fixed order.
    virtual ~CBaseConsoleControl() = default;
    virtual int GetChangeSource() const { return m_nChangeSource; }
    // Called from outside the console; no console control does anything with it.
    virtual void ReservedSlot(int) {}
    // Stores the source (EConsoleChangeSource) and returns the value the control now holds.
    virtual float SetValue(float fValue, EConsoleChangeSource source);
    virtual float GetValue() { return 0.0f; }
    // The first call also sets the range limits to the range; later calls leave them alone.
    virtual void SetRange(float fLow, float fHigh);
    virtual void GetRange(float* pLow, float* pHigh) = 0;
    virtual HRESULT GetRangeLimits(float* pLow, float* pHigh);
    virtual HRESULT SetRangeLimits(float fLow, float fHigh);
    virtual void SetDefaultValue(float fValue) = 0;
    virtual float GetDefaultValue() = 0;
    virtual void SetName(const CString& strName) { m_strName = strName; }
    virtual CString GetName() const { return m_strName; }
    // kConsoleDefaultColor: the control's own colour.
    virtual void SetColor(COLORREF) {}
    virtual void SetFocus() {}
    virtual HRESULT JoinGroup(int) { return E_NOTIMPL; }
    virtual HRESULT LeaveGroup() { return E_NOTIMPL; }
    virtual HRESULT GetGroup(IAutomationGang**) { return E_NOTIMPL; }
    virtual HRESULT IsUngrouped() { return E_NOTIMPL; }
    // Asked from outside the console; every console control answers 63.
    virtual int ReservedQuery() const { return 63; }

    CRemoteSettings& GetRemoteSettings() { return m_remote; }
    // Filled by the strip: [1] the strip's number, [2] and [3] the control on the strip.
    std::array<int32_t, 4>& GetControlAddress() { return m_address; }
    void SetStrip(CConsoleControlOwner* pStrip) { m_pStrip = pStrip; }
    CConsoleControlOwner* GetBaseStrip() const { return m_pStrip; }
    void SetControlId(int nId) { m_nControlId = nId; }
    int GetControlId() const { return m_nControlId; }
    // What the control is on its strip (the main strip: 1 volume, 2 pan, 5 interleave).
    void SetRole(int nRole) { m_nRole = nRole; }
    int GetRole() const { return m_nRole; }
    // Set by the strip while a painted control holds the keyboard focus.
    void SetFocused(bool bFocused) { m_bFocused = bFocused; }
    bool IsFocused() const { return m_bFocused; }
    bool IsRangeSet() const { return m_bRangeSet; }

protected:
    void RecordChangeSource(EConsoleChangeSource source) { m_nChangeSource = source; }

private:
    CRemoteSettings m_remote;
    std::array<int32_t, 4> m_address{};
    float m_fLowLimit = 0.0f;
    float m_fHighLimit = 0.0f;
    int m_nChangeSource = kChangeByStripPushed;
    CConsoleControlOwner* m_pStrip = nullptr;   // not owned: the strip owns the control
    int m_nControlId = 0;
    CString m_strName;
    bool m_bRangeSet = false;
    int m_nRole = 0;
    bool m_bFocused = false;
};

// The MIDI message kind of a remote type, and back. Type 0 (no remote control) and kinds that
// no remote type stands for leave the output unchanged and answer false.
bool RemoteTypeToMsgType(CBaseConsoleControl::RemoteType type, CBaseMidiConnection::eMsgType& msgType);
bool MsgTypeToRemoteType(CBaseMidiConnection::eMsgType msgType, CBaseConsoleControl::RemoteType& type);

class CZentConsoleControl : public CBaseConsoleControl
{
public:
    // bSwitch: a two-state control (a painted button) rather than a continuous one.
    explicit CZentConsoleControl(BOOL bSwitch = FALSE);
    ~CZentConsoleControl() override;

    virtual void SetLocked(BOOL) {}
    virtual BOOL IsLocked() { return FALSE; }

    // In control units: the parameter's stored pair once the connection reached it.
    HRESULT GetRangeLimits(float* pLow, float* pHigh) override;
    // Stores the pair and, while connected, gives it to the parameter (the connection's result).
    HRESULT SetRangeLimits(float fLow, float fHigh) override;
    // The group at nIndex of the automation document's group list.
    HRESULT JoinGroup(int nIndex) override;
    // Out of the group; the colour goes back to the control's own.
    HRESULT LeaveGroup() override;
    // The parameter's group with a reference, or null (S_FALSE).
    HRESULT GetGroup(IAutomationGang** ppGang) override;
    // 0 in a group, 1 in none.
    HRESULT IsUngrouped() override;

    // Creates and binds the connection. Arguments as the strips pass them: the connection kind
    // (paramClass), the owner's target type, index and instance, the parameter id, its display
    // name and number (nFlags: a MIDI track's controller number, else -1). The two ignored
    // arguments are kept so that callers pass what they always pass. 0 when already connected;
    // E_ACCESSDENIED when the strip has no console view; a failure leaves the control unconnected.
    HRESULT Connect(const CString& strName, double dDefault, REFGUID paramClass, REFGUID ownerClass,
                    int nOwnerIndex, REFGUID ownerSubIndex, REFGUID ignored1, REFGUID ignored2, REFGUID paramId,
                    const CString& strDisplayName, int nFlags);
    // Takes the connection off its parameter and releases it; nothing when unconnected.
    void Disconnect();
    // Binds to another owner (bus or track) keeping the control's value; 0 when unconnected.
    HRESULT Retarget(int nOwnerIndex, int nSecond);
    // bApply: shows the parameter's value (the sink hears it only when it differs); otherwise
    // reads it into the cached value. 0 when unconnected.
    HRESULT RefreshFromParameter(BOOL bApply);
    // Normalises fValue against GetRange and sets the parameter (not echoed to this control).
    HRESULT PushValue(float fValue);
    HRESULT GetConnection(CWidgetParamConnection** ppConnection);
    // bAll: every control connection leaves the parameter (group settings and arm state kept);
    // otherwise this connection leaves it unless grouped. 0 when unconnected.
    HRESULT DetachFromParameter(BOOL bAll);
    CConsoleControlOwner* GetStrip() const { return GetBaseStrip(); }
    // 1 armed for automation writing; 0 otherwise and when unconnected.
    int IsAutomationArmed();
    // 1, and nothing changes, while unconnected or touching.
    HRESULT SetAutomationArmed(BOOL bArm);
    // The edit gesture around a drag or a held key: 1 when unconnected, already touching
    // (begin) or not touching (end).
    HRESULT BeginTouch();
    HRESULT EndTouch();
    bool IsTouching() const { return m_bTouching; }
    // 0, nothing written, without a group.
    HRESULT GetGroupColor(COLORREF* pColor);
    // Out of the group and back in, remembered by the connection (1 when nothing to do).
    HRESULT SuspendGroup();
    HRESULT ResumeGroup();
    bool IsConnected() const { return m_pConnection != nullptr; }
    // The parameter's value in control units as last read by RefreshFromParameter(FALSE).
    float GetCachedValue() const { return m_fCachedValue; }
    CWidgetAdvise* GetAdviseSink() { return &m_sink; }

protected:
    // The sink's operations the arm switch changes: set value (any thread) and the deferred
    // apply (user-interface thread).
    virtual HRESULT OnParameterValue(float fValue);
    virtual HRESULT OnDeferredUpdate() { return 0; }

private:
    // What the connection calls; forwards to the control.
    class CSink final : public CWidgetAdvise
    {
    public:
        explicit CSink(CZentConsoleControl& control) : m_control(control) {}
        HRESULT GetRange(float* pLow, float* pHigh) override;
        HRESULT SetValue(float fValue) override { return m_control.OnParameterValue(fValue); }
        HRESULT GetValue(float* pValue) override;
        HRESULT SetGroupColor(COLORREF* pColor) override;
        BOOL IsContinuous() override { return m_control.m_bSwitch ? FALSE : TRUE; }
        HRESULT DeferredUpdate() override { return m_control.OnDeferredUpdate(); }

    private:
        CZentConsoleControl& m_control;
    };

    // The attached parameter with a reference, or null.
    IAutomationParam* AttachedParam();

    float m_fCachedValue = 0.0f;
    CSink m_sink{*this};
    BOOL m_bSwitch;
    CWidgetParamConnection* m_pConnection = nullptr;   // one reference; null while unconnected
    bool m_bTouching = false;
};
