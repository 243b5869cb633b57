#pragma once
// CTVControl: one control of a track-view or console strip (button, drop-down, slider, number
// box, name field, effects chain). A control is not a window but a rectangle inside its strip,
// painted by the strip and fed with the strip's mouse and keys; it reaches the strip through
// CTVControlSite. It may be bound to one automation parameter: it is the sink of a widget
// connection (through CStripParamLink) and values cross the binding normalised to 0..1.
// This is the windowless part: value model, binding, gestures, groups, arming, the control
// record and the geometry of the focus and arm frames. Drawing objects and the frames' pixels
// live in uikit/ui (StripControlDrawing.h).
//
// Thread: user-interface thread, except the sink's SetValue and GetValue/GetRange, which the
// connection may call on the play thread under its own lock. Such a value is stored in an
// atomic and the repaint is asked through CDeferredNotify, coalesced by m_bRepaintAsked: no
// site or window is touched off the user-interface thread. DisconnectFromParameter ends the
// notifications; the site calls it before it deletes a control, because by the time the base
// destructor runs a derived control's parts are gone while the play thread might still call it.
// The destructor disconnects too and leaves the deferred set (a queued repaint is dropped).
// Ownership: the control owns its link; the site is not owned.
#include <atomic>
#include <memory>

#include "automation/StripParamLink.h"
#include "automation/WidgetParamConnection.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CDC;
class CFile;
class COleDataObject;
class CTVControlSite;
struct IAutomationGangList;

namespace StripControlIds {
// The switch class: mute and solo buttons are bound with it, and it cannot be armed.
inline constexpr GUID kSwitchClass = WidgetConnectionIds::kUngroupedKind;
// The record a control writes into the strip's view data.
inline constexpr GUID kControlRecord = {0x3699B8A1, 0x3BCF, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
inline constexpr int kControlRecordBytes = 40;
}   // namespace StripControlIds

// Where a value comes from (SetValue, SetArmed).
enum EStripValueSource
{
    kFromUser = 0,
    kFromParameter = 2,
};

// Strip layouts: bit n - 1 of a control's layout mask says whether layout n shows it.
enum EStripLayout
{
    kLayoutAll = 0,
    kLayoutMix = 1,
    kLayoutFx = 2,
    kLayoutIo = 3,
};

// The character metrics of the shared control font, which the window layer measures when it
// makes the font; the layout manager sizes its columns by them.
struct CTVControlMetrics
{
    int nCharHeight = 0;
    int nAveCharWidth = 0;
    int WideColumn() const { return 8 * nAveCharWidth; }
};

// The window layer's shared drawing objects of the controls (font, pens, arrow images) exist
// exactly while a control exists: the first control constructed calls pfnCreate, the last
// destroyed pfnDestroy. Installed once by the window layer before the first control.
struct CTVControlResourceHooks
{
    void (*pfnCreate)() = nullptr;
    void (*pfnDestroy)() = nullptr;
};
void SetTVControlResourceHooks(const CTVControlResourceHooks& hooks);

// The button face, highlight, shadow and frame colours every control draws with; read when the
// first control comes to exist and again on every OnSysColorChange.
struct CTVControlColors
{
    COLORREF face = 0;
    COLORREF highlight = 0;
    COLORREF shadow = 0;
    COLORREF frame = 0;
};

class CTVControl : public CWidgetAdvise
{
public:
    explicit CTVControl(CTVControlSite* pSite);
    CTVControl(const CTVControl&) = delete;
    CTVControl& operator=(const CTVControl&) = delete;

    // The sink, in its slot order.
    HRESULT GetRange(float* pLow, float* pHigh) override;
    // Any thread: a value from the parameter.
    HRESULT SetValue(float fValue) override;
    HRESULT GetValue(float* pValue) override;
    // The parameter's write arm changed.
    HRESULT EnableRecord(BOOL bArmed) override;
    HRESULT SetGroupColor(COLORREF* pColor) override;
    BOOL IsContinuous() override;
    // The parameter's enable state changed.
    HRESULT EnableGroup(BOOL bEnabled) override;
    // User-interface thread: the repaint a value from another thread asked for.
    HRESULT DeferredUpdate() override;
    // A gesture on the parameter began (TRUE) or ended.
    HRESULT SetPunch(BOOL bInGesture) override;

    virtual void OnSysColorChange();
    virtual ~CTVControl();
    virtual void Draw(CDC* pDC) = 0;
    // When the control is dirty and now focused, the status text goes to the strip's parent.
    virtual void SetFocus(bool bFocused, bool bRepaint);
    virtual void Refresh() {}
    // Returns 1 when a user change could not reach the parameter (unbound or inside a gesture),
    // else the connection's answer; 0 for a change from the parameter.
    virtual int SetArmed(bool bArmed, int nSource, bool bRepaint);
    virtual BOOL IsArmed() const { return m_bArmed; }
    virtual BOOL HasArmableConnection() const;
    virtual void SetSize(int cx, int cy, bool bRepaint);
    virtual void MoveTo(const POINT* pPoint, bool bRepaint);
    virtual void GetToolTipText(CString* pText) const;
    virtual BOOL CanDisable() const { return m_bCanDisable; }
    virtual void SetCanDisable(bool bCanDisable) { m_bCanDisable = bCanDisable; }
    virtual HRESULT SetDisabled(bool bDisabled);
    virtual BOOL IsDisabled() const { return m_bDisabled; }
    virtual HRESULT Rebind(int nOwner);
    virtual HRESULT Rebind(int nOwner, int nIndex);
    virtual HRESULT ResetAutomation();
    virtual HRESULT SyncFromParameter();
    // 1 when nothing was open; otherwise the parameter's answer.
    virtual HRESULT EndGesture();
    virtual HRESULT BeginGesture();
    virtual BOOL IsPinned() const { return m_bPinned; }
    virtual void SetPinned(bool bPinned) { m_bPinned = bPinned; }
    virtual BOOL IsTracking() const { return m_bTracking; }
    virtual BOOL HitTest(int x, int y) const;
    virtual BOOL QueryFlag(int) const { return 0; }
    // nFlags carries MK_CONTROL (0x0008) when Ctrl was down at the press.
    virtual void OnButtonDown(UINT nFlags, int x, int y);
    virtual void OnButtonUp(UINT nFlags, int x, int y);
    virtual POINT OnRightButtonDown(UINT nFlags, int x, int y);
    virtual void OnRightButtonUp(UINT, int, int) {}
    virtual void OnDoubleClick(UINT nFlags, int x, int y);
    virtual void OnMouseMove(UINT nFlags, int x, int y);
    // The strip lost the mouse capture, so no release will come for a press.
    virtual void OnCaptureLost() {}
    // 1 for the six value keys (+, -, [ and ] in both places), which the derived controls act
    // on; 0 for every other key, which is left to the strip.
    virtual BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual BOOL OnKeyUp(UINT nKey, UINT nRepeat, UINT nFlags);
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual BOOL OnDrop(int, int, COleDataObject*, DWORD) { return 0; }
    virtual BOOL CanAcceptData(int, int, COleDataObject*) { return 0; }
    virtual BOOL CanDropAt(int, int, COleDataObject*) { return 0; }
    virtual void GetLabel(CString* pLabel) const;
    virtual void SetLabel(const CString& strLabel);
    // Clamps (NaN and below to the minimum, above to the maximum) and stores; a user change of
    // a bound control goes to the parameter. Returns the stored value. A value from the
    // parameter may arrive on the play thread: an override stores it for the user-interface
    // thread and repaints through RequestRepaint only.
    virtual double SetValue(double dValue, int nSource);
    virtual double GetValue() const;
    virtual void SetDefaultValue(double dValue) { m_dDefault = dValue; }
    virtual double GetDefaultValue() const { return m_dDefault; }
    virtual void SetRange(double dMin, double dMax);
    virtual void GetRangeF(float* pMin, float* pMax) const;
    virtual void GetDisplayRange(double* pMin, double* pMax) const;
    // A foreign record leaves the file where it was and the control unchanged.
    virtual void Load(CFile* pFile);
    virtual void Save(CFile* pFile) const;
    virtual double GetFineStep() const;
    virtual double GetCoarseStep() const;
    virtual void ResetHover() { m_bHover = false; }
    virtual double FromDisplay(double d) const;
    virtual double ToDisplay(double v) const;
    virtual void GetStatusText(CString* pText) const;

    // The binding: 0 (first binding kept) when already bound; E_ACCESSDENIED when the site's
    // song has no audio engine document; otherwise the connection's code. While the site defers
    // binding the control takes the parameter's identity at once and makes its connection when
    // the site binds it or when anything first asks the connection for something.
    HRESULT Bind(const CStripBinding& binding);
    // Makes the connection of a deferred binding; 0 when none waits, else the connection's code.
    HRESULT BindDeferred();
    bool HasDeferredBinding() const { return m_pDeferred != nullptr; }
    // Binds through a link made elsewhere (a fake in tests); the control owns it.
    HRESULT Bind(const CStripBinding& binding, std::unique_ptr<CStripParamLink> pLink);
    // Once it returns, the connection never calls this control again; it stays bound.
    void DisconnectFromParameter();
    HRESULT GetConnection(IParamConnection** ppConnection) const;
    HRESULT SetNormalized(double dValue);
    HRESULT JoinGroup(int nIndex);
    HRESULT LeaveGroup();
    // Hands append each group of the song, with commands from nFirstCommand up, the control's
    // checked.
    HRESULT ListGroups(const CGroupItemSink& append, UINT nFirstCommand);
    HRESULT SetGroupStartToCurrent();
    HRESULT SetGroupEndToCurrent();
    void SetVisible(bool bVisible, bool bSync);
    BOOL IsVisible() const { return m_bVisible; }
    BOOL IsInLayout(int nLayout) const;
    BOOL IsBoundTo(const GUID* pKind) const;
    void UpdateToolRect();
    SIZE GetSize() const;

    // The focus outline: the rectangle less one pixel at the right and bottom, as a closed
    // five-point line. False when the control has no focus.
    bool GetFocusOutline(POINT points[5]) const;
    // The arm frame: the rectangle less 1 pixel at the left and top and 2 at the right and
    // bottom, and the pen width (2 inside a gesture, else 1). False when not armed.
    bool GetArmFrame(RECT* pFrame, int* pnPenWidth) const;

    int GetId() const { return m_nId; }
    const RECT& GetRect() const { return m_rect; }
    CTVControlSite* GetSite() const { return m_pSite; }
    bool IsBound() const { return m_pLink != nullptr || m_pDeferred != nullptr; }
    BOOL IsFocused() const { return m_bFocused; }
    BOOL IsHover() const { return m_bHover; }
    void SetHover(bool bHover) { m_bHover = bHover; }
    BOOL IsDirty() const { return m_bDirty.load(); }
    void SetDirty(bool bDirty) { m_bDirty.store(bDirty); }
    BOOL IsInGesture() const { return m_bInGesture; }
    BOOL IsGrouped() const { return m_bGrouped; }
    COLORREF GetGroupColor() const { return m_groupColor; }
    BOOL IsSwitch() const { return m_bSwitch; }
    void SetSwitch(bool bSwitch) { m_bSwitch = bSwitch; }
    const GUID& GetIdentity() const { return m_identity; }
    void SetIdentity(const GUID& identity) { m_identity = identity; }
    int GetLayoutMask() const { return m_nLayoutMask; }
    void SetLayoutMask(int nMask) { m_nLayoutMask = nMask & 7; }
    int GetParamIndex() const { return m_nParamIndex; }
    // The bound parameter's identity; the null GUID while unbound.
    const GUID& GetParamKind() const { return m_paramKind; }
    void SetDisplayRange(double dMin, double dMax);
    POINT GetPressPoint() const { return m_pressPoint; }
    POINT GetLastPoint() const { return m_lastPoint; }
    double GetPendingValue() const { return m_dPending.load(); }
    void SetPendingValue(double dValue) { m_dPending.store(dValue); }

    // Controls alive in the process.
    static int GetLiveCount();
    static const CTVControlMetrics& GetMetrics();
    // Set by the window layer when it makes the shared font.
    static void SetMetrics(const CTVControlMetrics& metrics);
    static const CTVControlColors& GetColors();

protected:
    // Asks the site to repaint the control: at once on the user-interface thread, else through
    // one queued request until it is served.
    void RequestRepaint();
    // The clamp of SetValue, without storing.
    double Clamp(double dValue) const;
    // The link, made first when the binding was deferred.
    CStripParamLink* GetLink() const;

private:
    void ShowStatusText() const;
    // The parameter's identity, which the control answers by before its connection is made.
    void TakeIdentity(const CStripBinding& binding);
    // Makes the binding's connection and link now.
    HRESULT Connect(const CStripBinding& binding);
    // Step 3 of a user change: enable, bracket in a gesture unless one is open, send.
    void SendUserValue(double dValue);
    // The group list of the site's song with a reference: E_ACCESSDENIED without an audio
    // engine document, E_FAIL when it offers none.
    HRESULT GetGroupList(IAutomationGangList** ppGroups) const;
    // The low (bStart) or high end of the parameter's range in its group becomes the value.
    HRESULT SetGroupBoundToCurrent(bool bStart);

    int m_nId = 0;
    bool m_bPinned = false;
    bool m_bTracking = false;
    bool m_bVisible = true;
    bool m_bFocused = false;
    bool m_bHover = false;
    std::atomic<bool> m_bDirty{true};
    RECT m_rect{};
    POINT m_pressPoint{};
    POINT m_lastPoint{};
    CTVControlSite* m_pSite;                        // not owned
    std::atomic<double> m_dValue{-1.0};             // -1.0 until first set
    double m_dDefault = 0.0;
    std::atomic<double> m_dMin{0.0};
    std::atomic<double> m_dMax{1.0};
    double m_dDisplayMin = 0.0;
    double m_dDisplayMax = 127.0;
    bool m_bSwitch = false;
    CString m_strLabel;
    std::unique_ptr<CStripParamLink> m_pLink;
    std::unique_ptr<CStripBinding> m_pDeferred;    // a binding whose connection waits
    bool m_bInGesture = false;
    GUID m_connectionClass{};
    GUID m_ownerClass{};
    GUID m_paramKind{};
    GUID m_identity{};
    int m_nLayoutMask = 7;
    int m_nParamIndex = 0;
    bool m_bGrouped = false;
    bool m_bArmed = false;
    bool m_bCanDisable = false;
    bool m_bDisabled = false;
    COLORREF m_groupColor = 0;
    std::atomic<double> m_dPending{0.0};
    std::atomic<bool> m_bRepaintAsked{false};
    bool m_bDisconnected = false;
};
