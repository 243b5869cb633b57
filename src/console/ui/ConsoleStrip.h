#pragma once
// One vertical strip of the mixing console: a child window of the console view holding the
// controls of one track, bus or bus group. Window controls (faders, sliders, meters, the effects
// bin) are child windows mapped from their handles to their control ids; painted controls (the
// name box, text boxes that open menus, bitmap buttons) are ControlInfo records that the strip
// draws, hit-tests and gives rectangle tool tips. The strip paints a background tiled in phase
// with its place in the view, so neighbouring strips join without a seam, routes Tab, Shift+Tab
// and Escape between its controls, and asks the view for the strip and control menus.
// The concrete strips derive from it and add their controls in CreateControls.
// Thread: user-interface thread only. The strip owns its ControlInfo records; the view owns the
// strip. Every live strip holds the shared bitmaps (the last one frees them).
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/ConsoleStripValues.h"
#include "console/StripPlan.h"
#include "console/ui/ConsoleControl.h"
#include "platform/ui/CWnd.h"
#include "uikit/ui/FakeEdit.h"
#include "uikit/ui/OurToolTipCtrl.h"

class CBaseConsoleStrip;
class IConsoleModuleItem;
class CBitmap;
class CDC;
class CPeakIndicator;
class CVerticalMeterCtrl;
class CFont;
struct NMHDR;

// The ids of the controls on a strip; the strips beyond the track strips add their own.
enum EStripControlIds : int32_t
{
    kStripNameBox = 500,
    kStripEffectsBin = 501,
    kStripPatchBox = 502,
    // An audio track's aux send i: its level, enable and pre/post at these ids + i (0 to 15).
    kStripSendLevel = 503,
    kStripSendEnable = 519,
    kStripSendPrePost = 575,
    kStripChorusSend = 537,
    kStripReverbSend = 538,
    kStripMute = 539,
    kStripSolo = 540,
    kStripVolume = 541,
    kStripBalance = 542,
    kStripPan = 543,
    kStripLeftPeak = 1200,
    kStripRightPeak = 1201,
    kStripMeter = 1202,
    kStripArm = 1204,
    kStripInputBox = 1205,
    kStripPhase = 1216,
    kStripChannelBox = 1206,
    kStripOutputBox = 1208,
    kStripBankBox = 1209,
    kMainOutputField = 1207,
    kMainInterleaveField = 1222,
    // An aux bus's knobs and balances, and the selector of the main bus it returns to.
    kAuxSendKnob = 600,
    kAuxReturnKnob = 700,
    kAuxSendBalance = 800,
    kAuxReturnBalance = 900,
    kAuxOutputField = kMainOutputField,
    // An audio track's output selector and interleave button.
    kAudioOutputField = kMainOutputField,
    kStripInterleave = kMainInterleaveField,
    // A hardware-mixer channel's controls and value labels: the pan and attenuator, the send
    // bus and the controls of the send to it, and the volume's value.
    kChannelPanValue = 544,
    kChannelAttenuator = 545,
    kChannelAttenuatorValue = 546,
    kChannelBusBox = 1211,
    kChannelSendPrePost = 1212,
    kChannelSendMute = 1213,
    kChannelSendPan = 1214,
    kChannelSendLevel = 1215,
    kChannelSendPanValue = 1217,
    kChannelSendLevelValue = 1218,
    kChannelVolumeValue = 1219,
    // A stereo hardware bus's right volume value.
    kBusRightVolumeValue = 1220,
};

// A painted control: its rectangle in strip client coordinates, its text (none for a bitmap
// button) and whether it holds the strip's keyboard focus.
struct ControlInfo
{
    EStripControlIds id;
    CRect rect;
    std::unique_ptr<CString> pText;
    BOOL bFocused = FALSE;
};

// What a strip needs of the console view that holds it; the console view implements it.
class CConsoleStripHost
{
public:
    // The view's window: it takes the keyboard focus on Escape.
    virtual CWnd* GetConsoleWindow() = 0;
    // The height of one text line in the view's font.
    virtual int GetLineHeight() = 0;
    // The view's font, for window controls that take one; not owned by the strip.
    virtual CFont* GetConsoleFont() = 0;
    // The sum of the widths of the visible strips left of pStrip.
    virtual int GetStripOffset(CBaseConsoleStrip* pStrip) = 0;
    // Screen coordinates.
    virtual void ShowStripMenu(CBaseConsoleStrip* pStrip, int x, int y) = 0;
    // bSecondForm: the form that the painted buttons' menus use.
    virtual void ShowControlMenu(CBaseConsoleControl* pControl, int x, int y, BOOL bSecondForm) = 0;
    // The automation document of the view's project with a reference, or null.
    virtual HRESULT GetAutomationDocument(IUnknown** ppDoc) = 0;
    virtual void MarkDocumentModified() = 0;

protected:
    ~CConsoleStripHost() = default;
};

class CBaseConsoleStrip : public CWnd, public CConsoleControlOwner
{
public:
    // pView may be null (a strip outside any console); nKind is an EStripKind.
    CBaseConsoleStrip(CConsoleStripHost* pView, int nKind);
    ~CBaseConsoleStrip() override;

    // The overridable operations, in their fixed order. The console view calls them.
    // bWithNameBox: places the name box at the top and marks the strip created.
    virtual BOOL CreateControls(BOOL bWithNameBox);
    virtual void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) = 0;
    // nFlags 3: push the control's value and show it; 2: show it only.
    void ApplyControlValue(int /*nControlId*/, int /*nFlags*/) override {}
    void OnControlStateChanged(int /*nControlId*/) override {}
    void FocusControl(int /*nControlId*/, int /*nOn*/) override {}
    virtual void ResetArmed() { m_nArmed = 0; }
    virtual int IsArmed() { return m_nArmed; }
    virtual BOOL HasFixedSize() { return FALSE; }
    virtual std::pair<int, int> GetFixedSize() { return {0, 0}; }
    virtual void ClearMeters() {}
    virtual void StopMeters() {}
    // What the metered strips' ClearMeters and StopMeters do with their meter and peak lights:
    // clearing empties the meter's clip lights; stopping empties the meter and turns the lights
    // off. Either may be null.
    static void ClearMeterClips(CVerticalMeterCtrl* pMeter);
    static void StopMeterAndLights(CVerticalMeterCtrl* pMeter, std::initializer_list<CPeakIndicator*> lights);
    // A peak light of the console's colours as the strip's control id with the tool tip nTipId;
    // null when its window cannot be made.
    std::unique_ptr<CPeakIndicator> CreatePeakLight(EStripControlIds id, DWORD dwStyle, const CRect& rc, UINT nTipId);
    virtual void UpdateMeters() {}
    virtual int GetMeterRange() { return 24; }
    virtual int GetMeterDivisions() { return 2; }
    virtual void SetMeterRange(int /*nDecibels*/) {}
    virtual void SetMeterFlags(int /*nFlags*/) {}
    virtual void InvalidateMeters() {}
    // User-interface thread, after each meter tick: shows what the tick read for a strip that
    // leaves its windows to this thread. Other strips' readings repaint only what changed.
    virtual void ShowMeterReadings() {}
    virtual void SetMeterStyle(int /*nStyle*/) {}
    virtual void SetMeterTap(int /*nTap*/) {}
    virtual void SetRecordMeterStyle(int /*nStyle*/) {}
    virtual void SetRecordMeterRange(int /*nDecibels*/) {}
    virtual void SetRecordMeterFlags(int /*nFlags*/) {}
    // 0 automatic, 1 mono, 2 stereo.
    virtual int GetInterleave() { return 0; }
    // What automatic resolves to: 1 mono or 2 stereo.
    virtual int GetAutoInterleave() { return 2; }
    virtual void ResetNowTime() { m_nLastNowTime = 0; }
    virtual void OnTransportStopped() {}
    // (x, y) in the view; places the name box when created. Subclasses go on placing their
    // controls below it (bRefit: fit their widths again).
    virtual void Move(int x, int y, BOOL bRefit);
    virtual void SetHeight(int nHeight);
    virtual void FitWidth();
    virtual void SetBackColor(COLORREF crColor) { m_crBack = crColor; }
    COLORREF GetBackColor() const { return m_crBack; }
    virtual void SetRecordMetering(BOOL bOn) { m_bRecordMetering = bOn; }
    virtual void SetPlaybackMetering(BOOL bOn) { m_bPlaybackMetering = bOn; }
    virtual void SetPeaksOnlyMetering(BOOL bOn) { m_bPeaksOnlyMetering = bOn; }
    virtual void Hide();
    virtual void Show();
    // TRUE when the strip's size changed.
    virtual BOOL SetSectionState(int nSection, int nState) = 0;
    // Entered from the left (first focus control) or from the right (last).
    virtual void SetFocused(BOOL bFromLeft);
    // Move the keyboard focus past nControlId; FALSE when it left the strip.
    virtual BOOL FocusNext(int /*nControlId*/) { return TRUE; }
    virtual BOOL FocusPrevious(int /*nControlId*/) { return TRUE; }
    virtual void AddFaderControls(std::vector<CBaseConsoleControl*>& list) = 0;
    virtual void AddControls(std::vector<CBaseConsoleControl*>& list) = 0;
    virtual BOOL CommitState() { return TRUE; }
    virtual void SetTrack(int /*nTrack*/) {}
    virtual int GetTrackNumber() { return -1; }
    virtual int GetStripNumber() = 0;
    virtual CBaseConsoleControl* GetControl(int nControlId) = 0;
    virtual void* GetControlObject(int nControlId) = 0;
    // The item of id nItemId that chooses among entries for other programs; null when the strip
    // has none.
    virtual IConsoleModuleItem* GetModuleItem(int /*nItemId*/) { return nullptr; }
    virtual int GetControlsTop();
    virtual void PaintBackground(CDC* pDC);
    void OnPaint() override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    virtual BOOL OnToolTipText(UINT /*nId*/, NMHDR* /*pNotify*/, LRESULT* /*pResult*/) { return FALSE; }

    // What the painted controls ask of their strip.
    HRESULT GetAutomationDocument(IUnknown** ppDoc) override;
    CWnd* GetStripWindow() override { return GetSafeHwnd() ? this : nullptr; }
    // Marks the view's project modified.
    void MarkDocumentModified() override;

    // Stores the name; the name box, when there is one, shows it and its tool tip follows.
    void SetName(const CString& strName);
    const CString& GetName() const { return m_strName; }
    const CRect& GetStripRect() const { return m_rcStrip; }
    CFont* GetViewFont() const { return m_pViewFont; }
    int GetKind() const { return m_nKind; }
    BOOL IsShown() const { return m_bShown; }
    BOOL IsStripFocused() const { return m_bStripFocused; }
    BOOL IsCreated() const { return m_bCreated; }
    BOOL IsLaidOut() const { return m_bLaidOut; }
    void SetControlRange(CBaseConsoleControl* pControl, float fLow, float fHigh);
    // The tool tip of a window control: its name and, by its role, its value. FALSE, leaving
    // strText unchanged, for an id without a control or a role without a text.
    BOOL FormatControlTip(int nControlId, CString& strText);
    // After a control reported a key: Tab (Shift+Tab) moves the focus on (back), Escape gives
    // it to the view. Nonzero when it was one of those keys.
    BOOL HandleNavigationKey(int nControlId);
    // At the centre of rcControl (screen coordinates): the strip menu with Ctrl down, else the
    // control's menu when there is a control.
    void ShowMenuForControl(const CRect& rcControl, CBaseConsoleControl* pControl, BOOL bSecondForm);
    // 0 for a window that is not one of the strip's controls.
    int ControlIdFromWindow(HWND hWnd) const;
    void PaintNameBox(CDC* pDC);
    void DrawTextBox(CDC* pDC, const ControlInfo& info);
    // pFocusRect null: the button less 2 pixels at top and bottom.
    void DrawBitmapButton(CDC* pDC, const ControlInfo& info, CBitmap* pBitmap, LPCRECT pFocusRect);

    // The painted control with that id, or null.
    ControlInfo* FindControlInfo(int nControlId);
    // The first painted control whose rectangle holds point, or null.
    ControlInfo* ControlFromPoint(CPoint point);
    const std::map<int, std::unique_ptr<ControlInfo>>& GetControlInfos() const { return m_controls; }
    CConsoleStripHost* GetView() const { return m_pView; }

    // Whether the display shows 256 colours or fewer, as the last strip made found it.
    static BOOL IsFewColorDisplay() { return s_bFewColors; }
    // Measures the display again (the colour-depth hint).
    static void RecheckDisplayColors();

protected:
    // A painted control of the subclass: pText null for a bitmap button. The record gets a
    // rectangle tool tip (strTip). Null, and nothing added, when the id is taken.
    ControlInfo* AddControlInfo(EStripControlIds id, const CRect& rect, const CString* pText, const CString& strTip);
    // Enters a window control in the window map.
    void MapControlWindow(CWnd* pWnd, EStripControlIds id);
    // Enters it in the window map and gives it a tool tip whose text OnToolTipText supplies
    // when it shows (the notification's idFrom is the control's window).
    void AddWindowControl(CWnd* pWnd, EStripControlIds id);
    // Tool tips asking for their text reach OnToolTipText.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The rectangle tool tip of a painted control follows its record.
    void UpdateControlTip(const ControlInfo& info, const CString* pText = nullptr);

    CRect m_rcLayout{0, 0, 0, 0};   // the running rectangle while controls are placed
    int m_nWidth = 0;               // set by the subclass before CreateControls
    int m_nArmed = 0;
    BOOL m_bStripFocused = FALSE;
    int m_nLastNowTime = 0;
    BOOL m_bRecordMetering = TRUE;
    BOOL m_bPlaybackMetering = FALSE;
    BOOL m_bPeaksOnlyMetering = FALSE;
    COurToolTipCtrl m_toolTip;
    CFakeEdit m_fakeEdit;                    // its window is made by strips that edit in place
    CWnd* m_pFirstFocusControl = nullptr;    // not owned
    CWnd* m_pLastFocusControl = nullptr;     // not owned
    CRect m_rcStrip{0, 0, 0, 0};

private:
    std::map<int, std::unique_ptr<ControlInfo>> m_controls;   // by id
    BOOL m_bCreated = FALSE;
    BOOL m_bLaidOut = FALSE;
    int m_nKind;
    CString m_strName;
    BOOL m_bShown = TRUE;
    COLORREF m_crBack;
    CConsoleStripHost* m_pView;   // not owned
    CFont* m_pViewFont;           // not owned
    std::unordered_map<HWND, int> m_windowIds;

    static inline BOOL s_bFewColors = FALSE;
};
